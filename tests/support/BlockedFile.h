#pragma once
// A file of the program that cannot be written, as on a full disk or a
// read-only folder: tests run as root, whom no permission stops, so a folder
// stands where the file goes for as long as this lives. The file there before
// is removed; the folder goes at the end.

#include <QDir>
#include <QFile>
#include <QString>

namespace pnTest {

class BlockedFile {
public:
    explicit BlockedFile(const QString &path) : m_path(path)
    {
        QFile::remove(path);
        m_blocked = QDir().mkpath(path + QStringLiteral("/blocker"));
    }
    ~BlockedFile() { QDir(m_path).removeRecursively(); }
    BlockedFile(const BlockedFile &) = delete;
    BlockedFile &operator=(const BlockedFile &) = delete;

    // Whether the folder stands in the file's place.
    bool isBlocked() const { return m_blocked; }

private:
    QString m_path;
    bool m_blocked = false;
};

} // namespace pnTest
