#include "core/BundleFile.h"

#include <QDir>
#include <QFile>

BundleFile::BundleFile(QString fileName, BundleFolderFinder folder)
    : m_fileName(std::move(fileName)), m_folder(std::move(folder))
{
}

const QByteArray &BundleFile::bytes()
{
    if (m_loaded)
        return m_permaText;
    // Marked first: whatever follows finds, the file is not looked for again.
    m_loaded = true;

    const QString folder = m_folder ? m_folder() : QString();
    if (folder.isEmpty())
        return m_permaText;
    QFile file(QDir(folder).filePath(m_fileName));
    if (!file.open(QIODevice::ReadOnly))
        return m_permaText;
    const QByteArray content = file.readAll();
    if (file.error() == QFileDevice::NoError)
        m_permaText = content;
    return m_permaText;
}
