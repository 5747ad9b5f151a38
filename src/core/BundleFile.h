#pragma once
// One text or data file of the bundle with its cache: the reading routine behind
// every accessor of BundleTexts.h.

#include "core/BundleFolder.h"

#include <QByteArray>
#include <QString>

#include <mutex>

class BundleFile
{
public:
    explicit BundleFile(QString fileName, BundleFolderFinder folder = bundleResourcesFolder);

    // The file's whole content, byte for byte. Only the first call looks for the
    // file; whatever it found (the content, or nothing when the folder or the file
    // was missing or unreadable) is returned at every later call of the run.
    // Safe to call from several threads.
    const QByteArray &bytes();

private:
    void load();

    QString m_fileName;
    BundleFolderFinder m_folder;
    std::once_flag m_loaded;
    QByteArray m_permaText;
};
