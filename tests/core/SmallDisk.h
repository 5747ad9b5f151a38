#pragma once
// A small file system of its own over a folder, as a nearly full disk: a tmpfs
// of the given size is mounted on the folder (whatever the folder held is out
// of sight while it is there) and taken away at the end. Mounting needs root;
// isMounted() says whether it worked. grow() gives the disk room again;
// makeReadOnly() lets nothing more be written.

#include "support/OtherProgram.h"

#include <QString>

namespace pnTest {

class SmallDisk {
public:
    // size as mount reads it: "24k", "8m".
    SmallDisk(const QString &folder, const QString &size) : m_folder(folder)
    {
        m_mounted = otherProgramRuns(QStringLiteral("mount"),
                                     {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                      QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder});
    }
    ~SmallDisk()
    {
        // Lazily: a connection may still hold a file there open.
        if (m_mounted)
            otherProgramRuns(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    // Gives the disk the new size, keeping what it holds.
    bool grow(const QString &size)
    {
        return otherProgramRuns(QStringLiteral("mount"),
                                {QStringLiteral("-o"), QStringLiteral("remount,size=") + size, m_folder});
    }

    // Makes the disk read-only, keeping what it holds.
    bool makeReadOnly()
    {
        return otherProgramRuns(QStringLiteral("mount"),
                                {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder});
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace pnTest
