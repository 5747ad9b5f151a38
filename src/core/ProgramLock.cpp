#include "core/ProgramLock.h"

#include "core/LocalChannel.h"
#include "core/LockPlaces.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace programLock {

using lockPlaces::FileId;

namespace {

// The whole conversation: a later launch asks, the running copy answers.
constexpr char kRequest[] = "forward\n";
constexpr char kAnswer[] = "ok\n";
// A peer that says more than a request, or nothing, is not a launch of ours.
constexpr qint64 kLongestLine = 64;
constexpr int kPeerWaitMs = 5000;
// Lines of the lock file after the first: a window of the copy holds the
// keyboard; the copy is starting; the copy is ending; the copy's start is over,
// since the moment that follows (the system's monotonic clock, in ms). A copy
// reads the lines it knows and passes over the others.
constexpr char kKeyboardHeld[] = "keyboard";
constexpr char kStarting[] = "starting";
constexpr char kEnding[] = "ending";
constexpr char kStartedSince[] = "started ";
// How often the running copy makes sure that its lock files and channels are
// in place and that its channels reach it, beside the folders' change notices
// (which can be missed, and which a folder taken away no longer sends).
constexpr int kPlaceCheckMs = 1000;
// A launch tries a channel whose queue is full again after this long, and
// looks this often whether it was told to stop while an answer takes long.
constexpr int kBusyChannelRetryMs = 20;
constexpr int kAnswerLookMs = 100;

// One place where the running copy holds the lock, and its channel there.
struct HeldPlace {
    lockPlaces::Place place;
    QString lockFile;
    int lockFd = -1;
    FileId lockId;
    QString channel;
    int listenFd = -1;
    FileId channelId;
    std::unique_ptr<QSocketNotifier> calls;
    bool toldBroken = false;
};

struct Holder {
    QString dataFolder;
    std::vector<std::unique_ptr<HeldPlace>> places;
    bool keyboardHeld = false;
    bool starting = true;
    qint64 startEndedMs = -1;
    bool ending = false;
    std::unique_ptr<QObject> conversations; // parent of the launches being answered
    std::unique_ptr<QFileSystemWatcher> watcher;
    std::unique_ptr<QTimer> check;
    std::function<void()> forward;
};

Holder &holder()
{
    static Holder held;
    return held;
}

// What a lock file says: the process that holds it, whether a window of it
// holds the keyboard, whether it is starting or ending, and since when its
// start is over. For people and later launches only: the system's lock alone
// says whether the folder is held.
// Written over the old one and then cut to its length, so that a launch
// never reads an empty record meanwhile.
void writeRecord(const HeldPlace &place)
{
    if (place.lockFd < 0)
        return;
    QByteArray record = QByteArray::number(qint64(::getpid())) + '\n';
    if (holder().keyboardHeld)
        record += QByteArray(kKeyboardHeld) + '\n';
    if (holder().ending)
        record += QByteArray(kEnding) + '\n';
    else if (holder().starting)
        record += QByteArray(kStarting) + '\n';
    if (!holder().starting && holder().startEndedMs >= 0)
        record += kStartedSince + QByteArray::number(holder().startEndedMs) + '\n';
    if (::pwrite(place.lockFd, record.constData(), size_t(record.size()), 0) != record.size()
        || ::ftruncate(place.lockFd, record.size()) != 0) {
        // a full folder: the lock holds all the same
    }
}

void writeRecords()
{
    for (const auto &place : holder().places)
        writeRecord(*place);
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

// Takes the calls waiting on a channel; only a process of this user is heard.
void answerCalls(int listenFd)
{
    for (;;) {
        const int call = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (call < 0)
            return;
        if (!localChannel::peerIsSameUser(call)) {
            ::close(call);
            continue;
        }
        auto *socket = new QLocalSocket(holder().conversations.get());
        if (!socket->setSocketDescriptor(call)) {
            ::close(call);
            delete socket;
            continue;
        }
        serve(socket);
    }
}

void closeChannel(HeldPlace &place, bool removeFile)
{
    place.calls.reset();
    if (place.listenFd >= 0) {
        ::close(place.listenFd);
        place.listenFd = -1;
    }
    if (removeFile && place.channelId.exists && lockPlaces::socketAt(place.channel) == place.channelId)
        QFile::remove(place.channel);
    place.channelId = FileId{};
}

// Lets a place go: its channel closed and its lock let go; with removeFiles,
// the files this copy made there are taken away first (while still held, so
// no launch can hold a file taken away).
void letGo(HeldPlace &place, bool removeFiles)
{
    closeChannel(place, removeFiles);
    if (place.lockFd >= 0) {
        if (removeFiles && lockPlaces::fileAt(place.lockFile) == place.lockId)
            QFile::remove(place.lockFile);
        ::close(place.lockFd);
        place.lockFd = -1;
    }
    place.lockId = FileId{};
}

// Listens on the place's channel, in place of whatever stands under its name:
// the place's lock says that no other copy serves it.
void openChannel(HeldPlace &place, const QString &channel)
{
    closeChannel(place, false);
    place.channel = channel;
    lockPlaces::clearName(channel);
    const int listening = localChannel::listenAt(channel);
    if (listening < 0) {
        if (!place.toldBroken)
            qWarning("Pebblenook: later launches cannot reach this copy at %s yet (%s); trying again",
                     qPrintable(channel), qPrintable(qt_error_string(errno)));
        place.toldBroken = true;
        return;
    }
    place.toldBroken = false;
    place.listenFd = listening;
    place.channelId = lockPlaces::socketAt(channel);
    place.calls = std::make_unique<QSocketNotifier>(qintptr(listening), QSocketNotifier::Read);
    QObject::connect(place.calls.get(), &QSocketNotifier::activated, place.calls.get(),
                     [listening] { answerCalls(listening); });
}

// Whether the place's channel still reaches this copy: its socket still stands
// under the name, and (when tried) a call made there arrives here.
bool channelServes(const HeldPlace &place, const QString &channel, bool tryIt)
{
    if (place.listenFd < 0 || place.channel != channel || !place.channelId.exists
        || lockPlaces::socketAt(channel) != place.channelId)
        return false;
    if (!tryIt)
        return true;
    int call = -1;
    switch (localChannel::connectTo(channel, call)) {
    case localChannel::Reach::busy:
        return true; // launches are calling
    case localChannel::Reach::nobody:
        return false;
    case localChannel::Reach::connected:
        break;
    }
    const localChannel::Peer peer = localChannel::peerOf(call);
    ::close(call);
    return peer.known && peer.pid == ::getpid();
}

bool heldByAnotherPlace(const HeldPlace &place, const QString &lockFile)
{
    for (const auto &other : holder().places) {
        if (other.get() != &place && other->lockFd >= 0 && other->lockFile == lockFile)
            return true;
    }
    return false;
}

// Puts back what was taken away or replaced: a lock file, a channel, a place
// that came back (the user's own folder is made again). With tryChannels, each
// channel is called to see that it reaches this copy.
void keepPlaces(bool tryChannels)
{
    Holder &held = holder();
    if (held.dataFolder.isEmpty())
        return;
    for (const auto &owned : held.places) {
        HeldPlace &place = *owned;
        const QString folder = lockPlaces::folderNow(place.place, true);
        const QString lockFile = lockPlaces::lockFileIn(place.place, folder, held.dataFolder);
        if (place.lockFd >= 0
            && (lockFile != place.lockFile || lockPlaces::fileAt(place.lockFile) != place.lockId))
            letGo(place, false);
        if (lockFile.isEmpty())
            continue;
        if (place.lockFd < 0) {
            if (heldByAnotherPlace(place, lockFile))
                continue; // the same folder under another name
            int fd = -1;
            switch (lockPlaces::takeLock(lockFile, fd)) {
            case lockPlaces::Take::taken:
                place.lockFd = fd;
                place.lockFile = lockFile;
                place.lockId = lockPlaces::fileOf(fd);
                writeRecord(place);
                break;
            case lockPlaces::Take::busy:
                continue; // another process holds this place, and its channel
            case lockPlaces::Take::failed:
                // A launch looks here all the same: the channel is opened
                // (the lock is tried again at the next look).
                break;
            }
        }
        const QString channel = lockPlaces::channelIn(place.place, folder, held.dataFolder);
        if (!channel.isEmpty() && !channelServes(place, channel, tryChannels))
            openChannel(place, channel);
        if (held.watcher && place.place.kind != lockPlaces::Kind::data
            && !held.watcher->directories().contains(folder))
            held.watcher->addPath(folder);
    }
}

enum class Reply { cameForward, silent, nobody };

// Asks the copy on one channel to come forward, until over() says that the
// wait is over. While the answer takes long, givenUp is asked now and then
// whether to stop: nobody is heard then.
Reply askAt(const QString &channel, const std::function<bool()> &over, const std::function<bool()> &givenUp)
{
    int call = -1;
    for (;;) {
        const localChannel::Reach reach = localChannel::connectTo(channel, call);
        if (reach == localChannel::Reach::connected)
            break;
        if (reach == localChannel::Reach::nobody || givenUp())
            return Reply::nobody;
        if (over())
            return Reply::silent; // a copy that takes no calls
        ::usleep(kBusyChannelRetryMs * 1000);
    }
    const auto hangUp = [call] { ::close(call); };
    // Only a process of this user may speak for the program.
    if (!localChannel::peerIsSameUser(call)) {
        hangUp();
        return Reply::nobody;
    }
    constexpr size_t requestSize = sizeof kRequest - 1;
    if (::send(call, kRequest, requestSize, MSG_NOSIGNAL) != ssize_t(requestSize)) {
        hangUp();
        return Reply::nobody;
    }
    QByteArray said;
    while (!said.contains('\n') && said.size() <= kLongestLine) {
        if (over()) {
            hangUp();
            return Reply::silent;
        }
        pollfd waiting{call, POLLIN, 0};
        if (::poll(&waiting, 1, kAnswerLookMs) <= 0) {
            if (givenUp()) {
                hangUp();
                return Reply::nobody;
            }
            continue;
        }
        char buffer[kLongestLine];
        const ssize_t got = ::read(call, buffer, sizeof buffer);
        if (got > 0) {
            said.append(buffer, got);
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            // A copy that went away while asked (one that is ending) leaves the folder free.
            hangUp();
            return said.isEmpty() ? Reply::nobody : Reply::silent;
        }
    }
    hangUp();
    return said.left(said.indexOf('\n') + 1) == kAnswer ? Reply::cameForward : Reply::silent;
}

} // namespace

QString privateFolder()
{
    for (const lockPlaces::Place &place : lockPlaces::placesOf(QString())) {
        const QString folder = lockPlaces::folderNow(place, true);
        if (!folder.isEmpty())
            return folder;
    }
    return QString();
}

QString canonicalFolder(const QString &folder)
{
    return lockPlaces::canonicalFolder(folder);
}

QString lockPath(const QString &folder)
{
    const QString runtime = privateFolder();
    if (runtime.isEmpty() || folder.isEmpty())
        return QString();
    return lockPlaces::lockFileIn(lockPlaces::Place{lockPlaces::Kind::user, runtime}, runtime, folder);
}

QString channelName(const QString &folder)
{
    const QString runtime = privateFolder();
    if (runtime.isEmpty() || folder.isEmpty())
        return QString();
    return lockPlaces::channelIn(lockPlaces::Place{lockPlaces::Kind::user, runtime}, runtime, folder);
}

Claim claim(const QString &folder, QStringList *unusable)
{
    if (unusable)
        unusable->clear();
    if (folder.isEmpty())
        return Claim::unavailable;
    // Every place this launch can reach is taken, in one order for every
    // launch (by the lock file's path), so that of two launches at once the
    // one that takes the first place they share goes on.
    struct Taking {
        lockPlaces::Place place;
        QString lockFile;
        int fd = -1;
    };
    std::vector<Taking> takings;
    QStringList failed;
    const auto fail = [&failed](const QString &where) {
        if (!failed.contains(where))
            failed << where;
    };
    for (const lockPlaces::Place &place : lockPlaces::placesOf(folder)) {
        const QString lockFile = lockPlaces::lockFileIn(place, lockPlaces::folderNow(place, true), folder);
        takings.push_back(Taking{place, lockFile, -1});
        // (the system's runtime folder of the user counts only where there is one)
        if (lockFile.isEmpty() && (place.kind != lockPlaces::Kind::system || lockPlaces::fileAt(place.folder).exists))
            fail(place.folder);
    }
    std::vector<size_t> order;
    for (size_t i = 0; i < takings.size(); ++i) {
        if (!takings[i].lockFile.isEmpty())
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return takings[a].lockFile < takings[b].lockFile; });
    const auto closeAll = [&] {
        for (Taking &taking : takings) {
            if (taking.fd >= 0)
                ::close(taking.fd);
            taking.fd = -1;
        }
    };
    QStringList taken;
    for (size_t i : order) {
        Taking &taking = takings[i];
        if (taken.contains(taking.lockFile))
            continue; // the same folder under two names
        switch (lockPlaces::takeLock(taking.lockFile, taking.fd)) {
        case lockPlaces::Take::taken:
            taken << taking.lockFile;
            break;
        case lockPlaces::Take::busy:
            closeAll();
            return Claim::heldElsewhere;
        case lockPlaces::Take::failed:
            fail(taking.place.folder); // this place cannot serve; the others can
            break;
        }
    }
    if (taken.isEmpty()) {
        if (unusable)
            *unusable = failed;
        return Claim::unavailable;
    }

    release();
    Holder &held = holder();
    held.dataFolder = folder;
    held.conversations = std::make_unique<QObject>();
    held.watcher = std::make_unique<QFileSystemWatcher>();
    for (Taking &taking : takings) {
        auto place = std::make_unique<HeldPlace>();
        place->place = taking.place;
        if (taking.fd >= 0) {
            place->lockFd = taking.fd;
            place->lockFile = taking.lockFile;
            place->lockId = lockPlaces::fileOf(taking.fd);
        }
        held.places.push_back(std::move(place));
    }
    writeRecords();
    // Channels in the places held, and a watch on their folders.
    keepPlaces(false);
    QObject::connect(held.watcher.get(), &QFileSystemWatcher::directoryChanged, held.watcher.get(),
                     [] { keepPlaces(false); });
    held.check = std::make_unique<QTimer>();
    held.check->setInterval(kPlaceCheckMs);
    QObject::connect(held.check.get(), &QTimer::timeout, held.check.get(), [] { keepPlaces(true); });
    held.check->start();
    return Claim::held;
}

void setForwardHandler(std::function<void()> handler)
{
    holder().forward = std::move(handler);
}

Answer askToComeForward(const QString &folder, const std::function<bool()> &waitOver,
                        const std::function<bool()> &givenUp)
{
    const auto stop = [&givenUp] { return givenUp && givenUp(); };
    const auto over = [&waitOver] { return !waitOver || waitOver(); };
    QStringList asked;
    for (const lockPlaces::Place &place : lockPlaces::placesOf(folder)) {
        const QString channel = lockPlaces::channelIn(place, lockPlaces::folderNow(place, false), folder);
        if (channel.isEmpty() || asked.contains(channel))
            continue;
        asked << channel;
        switch (askAt(channel, over, stop)) {
        case Reply::cameForward:
            return Answer::cameForward;
        case Reply::silent:
            // Only while a copy holds the folder: without one, whoever listens
            // there is no copy (the next copy puts its own channel there).
            if (runningCopy(folder).held)
                return Answer::silent;
            break;
        case Reply::nobody:
            break;
        }
        if (stop())
            break;
    }
    return Answer::nobody;
}

void setStarting(bool starting)
{
    if (holder().starting == starting)
        return;
    holder().starting = starting;
    holder().startEndedMs = starting ? -1 : QDeadlineTimer::current().deadline();
    writeRecords();
}

void setKeyboardHeld(bool held)
{
    if (holder().keyboardHeld == held)
        return;
    holder().keyboardHeld = held;
    writeRecords();
}

RunningCopy runningCopy(const QString &folder)
{
    RunningCopy copy;
    for (const lockPlaces::Place &place : lockPlaces::placesOf(folder)) {
        const QString lockFile = lockPlaces::lockFileIn(place, lockPlaces::folderNow(place, false), folder);
        QByteArray record;
        if (lockFile.isEmpty() || !lockPlaces::isHeldElsewhere(lockFile, &record))
            continue;
        const QList<QByteArray> lines = record.split('\n');
        copy.held = true;
        copy.keyboardHeld = copy.keyboardHeld || lines.contains(kKeyboardHeld);
        copy.starting = copy.starting || lines.contains(kStarting);
        copy.ending = copy.ending || lines.contains(kEnding);
        for (const QByteArray &line : lines) {
            bool known = false;
            const qint64 since =
                line.startsWith(kStartedSince) ? line.mid(qsizetype(sizeof kStartedSince - 1)).toLongLong(&known) : -1;
            if (known && since >= 0)
                copy.startEndedMs = qMax(copy.startEndedMs, since);
        }
    }
    return copy;
}

void beginEnd()
{
    Holder &held = holder();
    if (held.ending || held.dataFolder.isEmpty())
        return;
    // Said first, so that a launch that finds no channel waits for the end.
    held.ending = true;
    writeRecords();
    held.check.reset();
    held.watcher.reset();
    for (const auto &place : held.places)
        closeChannel(*place, true);
    // The launches being answered hear nothing more (hung up at once; the
    // objects go later, since the end may begin inside one's own call).
    if (held.conversations) {
        for (QLocalSocket *call : held.conversations->findChildren<QLocalSocket *>()) {
            call->disconnect();
            call->abort();
        }
        held.conversations.release()->deleteLater();
    }
}

void release()
{
    Holder &held = holder();
    held.check.reset();
    held.watcher.reset();
    for (const auto &place : held.places)
        letGo(*place, true);
    held.places.clear();
    held.conversations.reset();
    held.dataFolder.clear();
    held.keyboardHeld = false;
    held.starting = true;
    held.startEndedMs = -1;
    held.ending = false;
    held.forward = nullptr;
}

} // namespace programLock
