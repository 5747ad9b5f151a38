#include "core/ProgramLock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>
#include <memory>

namespace programLock {

namespace {

// The whole conversation: a later launch asks, the running copy answers.
constexpr char kRequest[] = "forward\n";
constexpr char kAnswer[] = "ok\n";
// A peer that says more than a request, or nothing, is not a launch of ours.
constexpr qint64 kLongestLine = 64;
constexpr int kPeerWaitMs = 5000;

struct Holder {
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
    std::function<void()> forward;
};

Holder &holder()
{
    static Holder held;
    return held;
}

void serve(QLocalSocket *socket)
{
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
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

} // namespace

QString lockPath(const QString &folder)
{
    return folder + QStringLiteral("/pebblenook.lock");
}

QString channelName(const QString &folder)
{
    QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("pebblenook-") + QString::fromLatin1(hash.left(32));
}

Claim claim(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return Claim::unavailable;
    auto lock = std::make_unique<QLockFile>(lockPath(folder));
    // The lock lasts as long as the program runs: only a lock whose process is
    // gone is stale, never one that is merely old.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return lock->error() == QLockFile::LockFailedError ? Claim::heldElsewhere : Claim::unavailable;

    Holder &held = holder();
    held.lock = std::move(lock);
    const QString name = channelName(folder);
    // Whatever stands under the name now was left by a copy that is gone: the
    // lock says that no other copy runs.
    QLocalServer::removeServer(name);
    held.server = std::make_unique<QLocalServer>();
    held.server->setSocketOptions(QLocalServer::UserAccessOption);
    if (held.server->listen(name)) {
        QLocalServer *server = held.server.get();
        QObject::connect(server, &QLocalServer::newConnection, server, [server] {
            while (QLocalSocket *socket = server->nextPendingConnection())
                serve(socket);
        });
    } else {
        held.server.reset();
    }
    return Claim::held;
}

void setForwardHandler(std::function<void()> handler)
{
    holder().forward = std::move(handler);
}

bool askToComeForward(const QString &folder, int timeoutMs)
{
    const QString name = channelName(folder);
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(int(deadline.remainingTime()))) {
            // Not listening yet (the copy is starting): asked again in a moment.
            QThread::msleep(100);
            continue;
        }
        socket.write(kRequest);
        socket.waitForBytesWritten(int(deadline.remainingTime()));
        while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
            socket.waitForReadyRead(int(deadline.remainingTime()));
        return socket.canReadLine() && socket.readLine(kLongestLine) == kAnswer;
    }
    return false;
}

void release()
{
    Holder &held = holder();
    held.server.reset();
    held.lock.reset();
    held.forward = nullptr;
}

} // namespace programLock
