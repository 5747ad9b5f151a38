/*
 * Reads one bundle file once per object and keeps its bytes; bytes() runs load() under
 * std::call_once, so concurrent first calls wait for a single read.
 */
#include "core/BundleFile.h"

#include <QDir>
#include <QFile>

BundleFile::BundleFile(QString fileName, BundleFolderFinder folder)
    : m_fileName(std::move(fileName)), m_folder(std::move(folder))
{
}

const QByteArray &BundleFile::bytes()
{
    // Whatever the first call finds, the file is not looked for again.
    std::call_once(m_loaded, [this] { load(); });
    return m_permaText;
}

void BundleFile::load()
{
    const QString folder = m_folder ? m_folder() : QString();
    if (folder.isEmpty())
        return;
    QFile file(QDir(folder).filePath(m_fileName));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray content = file.readAll();
    // A read error leaves the cache empty rather than keeping partial content.
    if (file.error() == QFileDevice::NoError)
        m_permaText = content;
}
