#include "core/LockPlaces.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lockPlaces {

namespace {

constexpr char kDataFolderLock[] = "pebblenook.lock";
constexpr char kDataFolderChannel[] = "pebblenook.channel";
constexpr qint64 kLongestRecord = 64;

// A folder that only this user can reach: the user's own (not a link), with
// no rights for anyone else.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat info { };
    return !path.isEmpty() && path.startsWith('/') && ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Makes the user's own folder in the system's temporary folder when it is
// missing, and takes away rights that others were given on one of the user's
// own. One that is a link, or another user's, is never used.
bool makeUserFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    struct stat info { };
    bool own = ::fstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    if (own && (info.st_mode & 077) != 0)
        own = ::fchmod(folder, 0700) == 0;
    ::close(folder);
    return own && isPrivateFolder(path);
}

QByteArray userName()
{
    const uid_t uid = ::geteuid();
    QByteArray buffer(16384, Qt::Uninitialized);
    struct passwd entry { };
    struct passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found && found->pw_name
        && *found->pw_name && !QByteArray(found->pw_name).contains('/'))
        return QByteArray(found->pw_name);
    return QByteArray::number(uid);
}

QString hashName(const QString &dataFolder)
{
    const QByteArray hash =
        QCryptographicHash::hash(canonicalFolder(dataFolder).toUtf8(), QCryptographicHash::Sha256)
            .toHex();
    return QStringLiteral("pebblenook-") + QString::fromLatin1(hash.left(32));
}

FileId idOf(const struct stat &info)
{
    return FileId{info.st_dev, info.st_ino, true};
}

// Opens the user's own lock file at name (with make, made when missing; read
// only where it cannot be written, which locks all the same), and what it is
// in info; -1 when anything else stands there. Nothing but a plain file is
// opened, never through a link, and never so that the opening could wait (a
// FIFO put there after the look is opened at once, then refused).
int openLockFile(const QByteArray &name, bool make, struct stat &info)
{
    struct stat standing { };
    if (::lstat(name.constData(), &standing) == 0 ? !S_ISREG(standing.st_mode) : !make)
        return -1;
    constexpr int kOpening = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = make ? ::open(name.constData(), O_RDWR | O_CREAT | kOpening, 0600) : -1;
    if (fd < 0 && (!make || errno == EROFS || errno == EACCES))
        fd = ::open(name.constData(), O_RDONLY | kOpening);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether something stands under the name that is not the user's own plain
// file: a lock file takes its place.
bool standsInTheWay(const QByteArray &name)
{
    struct stat standing { };
    return ::lstat(name.constData(), &standing) == 0 && !(S_ISREG(standing.st_mode) && standing.st_uid == ::geteuid());
}

// A name beside name for what is moved aside from it.
QByteArray asideName(const QByteArray &name, int attempt)
{
    return name + ".moved-" + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(attempt);
}

// Takes away what was moved aside: a file of any kind, a link (never what it
// leads to), an empty folder. A folder with something in it stays there,
// whole: nothing in it is lost.
void takeAway(const QByteArray &aside)
{
    struct stat info { };
    if (::lstat(aside.constData(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode))
        ::rmdir(aside.constData()); // fails, and keeps it beside, when something is in it
    else
        ::unlink(aside.constData());
}

// Puts a lock file of the user's, open and locked, in the place of what
// stands under the name. The two are exchanged in one step, so that the name
// never stands empty for another launch to make a file of its own there; a
// lock file that came there meanwhile is put back. Where the file system
// cannot exchange two names, the name is cleared first and the file put there
// only while nothing else stands there. The descriptor, or -1.
int replaceByLockFile(const QByteArray &name, struct stat &info)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray aside = asideName(name, attempt);
        const int fd = ::open(aside.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        const auto giveUp = [&] {
            ::unlink(aside.constData());
            ::close(fd);
            return -1;
        };
        if (::fstat(fd, &info) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return giveUp();
        if (::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, name.constData(), RENAME_EXCHANGE) != 0) {
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return giveUp();
            if (!clearName(QFile::decodeName(name)) || ::link(aside.constData(), name.constData()) != 0)
                return giveUp();
            ::unlink(aside.constData());
            return fd;
        }
        // What stood under the name stands under aside now.
        struct stat was { };
        if (::lstat(aside.constData(), &was) == 0 && S_ISREG(was.st_mode) && was.st_uid == ::geteuid()) {
            // Another launch's lock file: it goes back, and this one goes.
            if (::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, name.constData(), RENAME_EXCHANGE) == 0)
                ::unlink(aside.constData());
            ::close(fd);
            return -1;
        }
        takeAway(aside);
        return fd;
    }
    return -1;
}

} // namespace

QString canonicalFolder(const QString &folder)
{
    // The part that exists is resolved; the rest (a data folder not made
    // yet) is added as named, as it will be once made.
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            break;
        missing.prepend(QFileInfo(existing).fileName());
        existing = parent;
    }
    QString path = QFileInfo(existing).canonicalFilePath();
    if (path.isEmpty())
        path = existing;
    for (const QString &part : std::as_const(missing))
        path += u'/' + part;
    return QDir::cleanPath(path);
}

QList<Place> placesOf(const QString &dataFolder)
{
    QList<Place> places;
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(session))
        places << Place{Kind::session, QDir::cleanPath(session)};
    places << Place{Kind::system, QStringLiteral("/run/user/") + QString::number(::geteuid())};
    // The system's temporary folder itself, whatever the launch's own is.
    places << Place{Kind::user, QStringLiteral("/tmp/runtime-") + QFile::decodeName(userName())};
    if (!dataFolder.isEmpty())
        places << Place{Kind::data, canonicalFolder(dataFolder)};
    return places;
}

QString folderNow(const Place &place, bool make)
{
    const QByteArray path = QFile::encodeName(place.folder);
    bool usable = false;
    switch (place.kind) {
    case Kind::session:
    case Kind::system:
        usable = isPrivateFolder(path);
        break;
    case Kind::user:
        usable = make ? makeUserFolder(path) : isPrivateFolder(path);
        break;
    case Kind::data:
        usable = QFileInfo(place.folder).isDir();
        break;
    }
    if (!usable)
        return QString();
    const QString canonical = QFileInfo(place.folder).canonicalFilePath();
    return canonical.isEmpty() ? place.folder : canonical;
}

QString lockFileIn(const Place &place, const QString &folder, const QString &dataFolder)
{
    if (folder.isEmpty())
        return QString();
    if (place.kind == Kind::data)
        return folder + u'/' + QLatin1String(kDataFolderLock);
    return folder + u'/' + hashName(dataFolder) + QStringLiteral(".lock");
}

QString channelIn(const Place &place, const QString &folder, const QString &dataFolder)
{
    if (folder.isEmpty())
        return QString();
    if (place.kind == Kind::data)
        return folder + u'/' + QLatin1String(kDataFolderChannel);
    return folder + u'/' + hashName(dataFolder) + QStringLiteral(".channel");
}

FileId fileAt(const QString &path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? idOf(info) : FileId{};
}

FileId socketAt(const QString &path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode) ? idOf(info) : FileId{};
}

FileId fileOf(int descriptor)
{
    struct stat info { };
    return descriptor >= 0 && ::fstat(descriptor, &info) == 0 ? idOf(info) : FileId{};
}

Take takeLock(const QString &path, int &descriptor)
{
    const QByteArray name = QFile::encodeName(path);
    // A file taken away and made again between the opening and the lock is
    // opened once more; a name that keeps changing counts as held.
    for (int attempt = 0; attempt < 4; ++attempt) {
        struct stat info { };
        int fd = openLockFile(name, true, info);
        if (fd < 0 && standsInTheWay(name)) {
            fd = replaceByLockFile(name, info);
            if (fd < 0 && !standsInTheWay(name))
                continue; // a lock file came there meanwhile
        }
        if (fd < 0)
            return Take::failed;
        if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) {
            // a read-only file system: nobody else can make it theirs either
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            return busy ? Take::busy : Take::failed;
        }
        if (fileAt(path) == idOf(info)) {
            descriptor = fd;
            return Take::taken;
        }
        ::close(fd);
    }
    return Take::busy;
}

bool clearName(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat standing { };
    if (::lstat(name.constData(), &standing) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(standing.st_mode))
        return ::unlink(name.constData()) == 0;
    if (::rmdir(name.constData()) == 0)
        return true;
    // Nothing in it is lost: it is kept beside, under a name no other file has.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray aside = asideName(name, attempt);
        if (::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, aside.constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool isHeldElsewhere(const QString &path, QByteArray *record)
{
    struct stat info { };
    const int fd = openLockFile(QFile::encodeName(path), false, info);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (held && record) {
        QByteArray said(kLongestRecord, Qt::Uninitialized);
        const ssize_t got = ::pread(fd, said.data(), size_t(said.size()), 0);
        *record = got > 0 ? said.left(got) : QByteArray();
    }
    ::close(fd); // (lets go of a lock taken to look)
    return held;
}

} // namespace lockPlaces
