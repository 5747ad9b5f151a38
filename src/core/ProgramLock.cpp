#include "core/ProgramLock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace programLock {

namespace {

// The whole conversation: a later launch asks, the running copy answers.
constexpr char kRequest[] = "forward\n";
constexpr char kAnswer[] = "ok\n";
// A peer that says more than a request, or nothing, is not a launch of ours.
constexpr qint64 kLongestLine = 64;
constexpr int kPeerWaitMs = 5000;
// The lock file's second line while a window of the copy holds the keyboard.
constexpr char kKeyboardHeld[] = "keyboard";
// How often the running copy looks whether its lock file and channel are
// still in place, beside the folder's change notices (which can be missed).
constexpr int kPlaceCheckMs = 2000;

// A file as the system knows it: a name may come to stand for another one.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool exists = false;
    bool operator==(const FileId &other) const
    {
        return exists == other.exists && (!exists || (device == other.device && inode == other.inode));
    }
};

FileId idOf(const struct stat &info)
{
    return FileId{info.st_dev, info.st_ino, true};
}

FileId fileAt(const QString &path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? idOf(info) : FileId{};
}

// A folder that only this user can reach: the user's own (not a link), with
// no rights for anyone else.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat info { };
    return !path.isEmpty() && path.startsWith('/') && ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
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

// Whether the other end of a local connection is a process of this user.
bool peerIsSameUser(qintptr descriptor)
{
    struct ucred peer { };
    socklen_t size = sizeof peer;
    return descriptor >= 0 && ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && size == sizeof peer && peer.uid == ::geteuid();
}

enum class Take { taken, busy, failed };

// Opens the lock file (made when missing) and takes the system's lock on it.
Take takeLock(const QString &path, int &taken)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && (errno == EROFS || errno == EACCES))
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); // locks all the same
    if (fd < 0)
        return Take::failed;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return Take::failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Take::busy : Take::failed;
    }
    taken = fd;
    return Take::taken;
}

struct Holder {
    int lockFd = -1;
    FileId lockId;
    QString lockFile;
    QString channel;
    FileId channelId;
    bool keyboardHeld = false;
    std::unique_ptr<QLocalServer> server;
    std::unique_ptr<QFileSystemWatcher> watcher;
    std::unique_ptr<QTimer> check;
    std::function<void()> forward;
};

Holder &holder()
{
    static Holder held;
    return held;
}

// What the lock file says: the process that holds it, and whether a window of
// it holds the keyboard. For people and later launches only: the system's
// lock alone says whether the folder is held.
void writeRecord()
{
    Holder &held = holder();
    if (held.lockFd < 0)
        return;
    QByteArray record = QByteArray::number(qint64(::getpid())) + '\n';
    if (held.keyboardHeld)
        record += QByteArray(kKeyboardHeld) + '\n';
    if (::ftruncate(held.lockFd, 0) == 0 && ::pwrite(held.lockFd, record.constData(), size_t(record.size()), 0) < 0) {
        // a full folder: the lock holds all the same
    }
}

void serve(QLocalSocket *socket)
{
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsSameUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    QTimer::singleShot(kPeerWaitMs, socket, [socket] { socket->abort(); });
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kLongestLine)
                socket->abort();
            return;
        }
        const QByteArray line = socket->readLine(kLongestLine);
        if (line == kRequest) {
            if (holder().forward)
                holder().forward();
            socket->write(kAnswer);
            socket->flush();
        }
        socket->disconnectFromServer();
    });
}

// Listens on the channel, in place of whatever stands under its name: the
// lock says that no other copy serves it.
void openChannel()
{
    Holder &held = holder();
    held.server.reset(); // (closing takes its file away)
    QLocalServer::removeServer(held.channel);
    held.channelId = FileId{};
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(held.channel))
        return;
    QLocalServer *listening = server.get();
    QObject::connect(listening, &QLocalServer::newConnection, listening, [listening] {
        while (QLocalSocket *socket = listening->nextPendingConnection())
            serve(socket);
    });
    held.channelId = fileAt(held.channel);
    held.server = std::move(server);
}

// Puts back the lock file and the channel when someone took them away or put
// something else in their place.
void keepPlaces()
{
    Holder &held = holder();
    if (held.lockFd < 0)
        return;
    if (fileAt(held.lockFile) != held.lockId) {
        privateFolder(); // made again when it went
        int fd = -1;
        if (takeLock(held.lockFile, fd) == Take::taken) {
            ::close(held.lockFd);
            held.lockFd = fd;
            struct stat info { };
            held.lockId = ::fstat(fd, &info) == 0 ? idOf(info) : FileId{};
            writeRecord();
        }
        if (held.watcher && held.watcher->directories().isEmpty())
            held.watcher->addPath(QFileInfo(held.lockFile).path());
    }
    if (fileAt(held.channel) != held.channelId)
        openChannel();
}

} // namespace

QString privateFolder()
{
    // The login session's runtime folder, when it is this user's alone.
    const QByteArray session = QFile::encodeName(QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    if (isPrivateFolder(session))
        return QFile::decodeName(session);
    // The system's runtime folder of the user (where a session's is), which a
    // launch through sudo finds as well.
    const QByteArray system = QByteArrayLiteral("/run/user/") + QByteArray::number(::geteuid());
    if (isPrivateFolder(system))
        return QFile::decodeName(system);
    // Else one made for the user in the system's temporary folder, whatever
    // the launch's own temporary folder is. One that another user made first
    // is not private: then there is none.
    const QByteArray own = QByteArrayLiteral("/tmp/runtime-") + userName();
    if (::mkdir(own.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return isPrivateFolder(own) ? QFile::decodeName(own) : QString();
}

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

namespace {

QString placeOf(const QString &folder, const char *kind)
{
    const QString runtime = privateFolder();
    if (runtime.isEmpty() || folder.isEmpty())
        return QString();
    const QByteArray hash =
        QCryptographicHash::hash(canonicalFolder(folder).toUtf8(), QCryptographicHash::Sha256).toHex();
    return runtime + QStringLiteral("/pebblenook-") + QString::fromLatin1(hash.left(32)) + QLatin1String(kind);
}

} // namespace

QString lockPath(const QString &folder)
{
    return placeOf(folder, ".lock");
}

QString channelName(const QString &folder)
{
    return placeOf(folder, ".channel");
}

Claim claim(const QString &folder)
{
    const QString lockFile = lockPath(folder);
    if (lockFile.isEmpty())
        return Claim::unavailable;
    int fd = -1;
    switch (takeLock(lockFile, fd)) {
    case Take::busy:
        return Claim::heldElsewhere;
    case Take::failed:
        return Claim::unavailable;
    case Take::taken:
        break;
    }

    release();
    Holder &held = holder();
    held.lockFd = fd;
    struct stat info { };
    held.lockId = ::fstat(fd, &info) == 0 ? idOf(info) : FileId{};
    held.lockFile = lockFile;
    held.channel = channelName(folder);
    writeRecord();
    openChannel();

    held.watcher = std::make_unique<QFileSystemWatcher>();
    held.watcher->addPath(QFileInfo(lockFile).path());
    QObject::connect(held.watcher.get(), &QFileSystemWatcher::directoryChanged, held.watcher.get(), keepPlaces);
    held.check = std::make_unique<QTimer>();
    held.check->setInterval(kPlaceCheckMs);
    QObject::connect(held.check.get(), &QTimer::timeout, held.check.get(), keepPlaces);
    held.check->start();
    return Claim::held;
}

void setForwardHandler(std::function<void()> handler)
{
    holder().forward = std::move(handler);
}

Answer askToComeForward(const QString &folder, int timeoutMs)
{
    const QString name = channelName(folder);
    if (name.isEmpty())
        return Answer::nobody;
    const QDeadlineTimer deadline(qMax(timeoutMs, 1));
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return Answer::nobody;
    // Only a process of this user may speak for the program.
    if (!peerIsSameUser(socket.socketDescriptor())) {
        socket.abort();
        return Answer::nobody;
    }
    socket.write(kRequest);
    socket.waitForBytesWritten(int(deadline.remainingTime()));
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
        socket.waitForReadyRead(int(deadline.remainingTime()));
    if (socket.canReadLine())
        return socket.readLine(kLongestLine) == kAnswer ? Answer::cameForward : Answer::silent;
    // A copy that went away while asked (one that is ending) leaves the folder free.
    return socket.state() == QLocalSocket::ConnectedState ? Answer::silent : Answer::nobody;
}

void setKeyboardHeld(bool held)
{
    if (holder().keyboardHeld == held)
        return;
    holder().keyboardHeld = held;
    writeRecord();
}

bool keyboardHeldByRunningCopy(const QString &folder)
{
    QFile file(lockPath(folder));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.read(kLongestLine).split('\n');
    return lines.size() > 1 && lines.at(1) == kKeyboardHeld;
}

void release()
{
    Holder &held = holder();
    held.check.reset();
    held.watcher.reset();
    held.server.reset();
    if (held.lockFd >= 0) {
        // The file stays: taking it away could let two launches lock two files.
        ::close(held.lockFd);
        held.lockFd = -1;
    }
    held.lockId = FileId{};
    held.channelId = FileId{};
    held.keyboardHeld = false;
    held.forward = nullptr;
}

} // namespace programLock
