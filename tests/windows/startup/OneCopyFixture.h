#pragma once
// What the tests of the one-copy rule share: the lock and the channel of a
// data folder as the program names them, a private runtime folder of the
// test's own, settings that start kid mode at once, the windows a process of
// the program shows on the X display, and another program's listener.

#include "core/ProgramLock.h"
#include "support/EventLoopWait.h"
#include "support/OtherProgram.h"
#include "support/ProgramProcess.h"
#include "support/ScreenReader.h"
#include "support/TempDataHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pnTest {

// Sets an environment variable (or unsets it, for a null value) for the
// lifetime of the object; processes started meanwhile inherit it.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char *name, const QByteArray &value)
        : m_name(name), m_previous(qgetenv(name)), m_hadPrevious(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentSetting()
    {
        if (m_hadPrevious)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    EnvironmentSetting(const EnvironmentSetting &) = delete;
    EnvironmentSetting &operator=(const EnvironmentSetting &) = delete;

private:
    const char *m_name;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// A runtime folder of the test's own (XDG_RUNTIME_DIR), private to the user
// as a login session's is: short, or with a path of at least pathLength
// characters (a folder inside a temporary one).
class PrivateRuntime {
public:
    explicit PrivateRuntime(int pathLength = 0)
        : m_dir(QStringLiteral("/tmp/pn-run-XXXXXX")), m_path(longPath(m_dir.path(), pathLength)),
          m_setting("XDG_RUNTIME_DIR", QFile::encodeName(m_path))
    {
        QDir().mkpath(m_path);
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
        ::chmod(QFile::encodeName(m_path).constData(), 0700);
    }
    QString path() const { return m_path; }

private:
    static QString longPath(const QString &base, int pathLength)
    {
        QString path = base;
        if (path.size() < pathLength)
            path += u'/' + QString(qMax(1, pathLength - int(path.size()) - 1), u'r');
        return path;
    }

    QTemporaryDir m_dir;
    QString m_path;
    EnvironmentSetting m_setting;
};

// The folder made for the user alone in the system's temporary folder.
inline QString userRuntimeFolder()
{
    const struct passwd *entry = ::getpwuid(::geteuid());
    return QStringLiteral("/tmp/runtime-")
        + (entry && entry->pw_name ? QFile::decodeName(entry->pw_name) : QString::number(::geteuid()));
}

// A user of the test's own: a user id that no account has, so that the folder
// the program makes for the user in the system's temporary folder is this
// test's alone.
inline uid_t testUser()
{
    return uid_t(200000 + ::getpid() % 100000);
}

// Another user of the machine's: nobody.
constexpr uid_t kNobody = 65534;

// Gives a folder and all it holds to a user.
inline bool giveToUser(const QString &folder, uid_t user)
{
    return otherProgramRuns(QStringLiteral("chown"),
                            {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(user), folder});
}

// The folder the program makes for the test's own user alone in the system's
// temporary folder (named by the user id: the user has no name), taken away
// with what it holds (a link only, never what it leads to) when the object goes.
class TestUserFolder {
public:
    TestUserFolder() { tidy(); }
    ~TestUserFolder() { tidy(); }
    TestUserFolder(const TestUserFolder &) = delete;
    TestUserFolder &operator=(const TestUserFolder &) = delete;

    QString path() const { return QStringLiteral("/tmp/runtime-%1").arg(testUser()); }
    // The lock file and the channel of a data folder there.
    QString lockFile(const TempDataHome &home) const { return inside(programLock::lockPath(home.programFolder())); }
    QString channelFile(const TempDataHome &home) const
    {
        return inside(programLock::channelName(home.programFolder()));
    }

private:
    QString inside(const QString &name) const { return path() + u'/' + QFileInfo(name).fileName(); }
    void tidy() const
    {
        for (const QString &folder : {path(), path() + QStringLiteral(".gone")}) {
            if (QFileInfo(folder).isSymLink())
                QFile::remove(folder);
            else
                QDir(folder).removeRecursively();
        }
    }
};

// Prepares a folder as the test's own user's home (asTestUser): that user owns
// it, with the folders a desktop program writes to, and with the program's
// data folder made when dataFolder says so (as after a first run).
inline bool giveHomeToTestUser(const QString &dataHome, bool dataFolder)
{
    return QDir().mkpath(dataHome + QStringLiteral("/cache")) && QDir().mkpath(dataHome + QStringLiteral("/config"))
        && (!dataFolder || QDir().mkpath(dataHome + QStringLiteral("/Pebblenook")))
        && giveToUser(dataHome, testUser());
}

// Gives a file or folder itself (never what a link leads to) to a user.
inline bool giveItselfTo(const QString &path, uid_t user)
{
    return ::lchown(QFile::encodeName(path).constData(), user, gid_t(user)) == 0;
}

// Prepares a process of the program to run as the test's own user, on the
// test's data folder (which that user must own), with no runtime folder set;
// its windows are drawn off screen.
inline std::function<void(QProcess &)> asTestUser(const QString &dataHome)
{
    return [dataHome](QProcess &process) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), dataHome);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), dataHome + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dataHome + QStringLiteral("/config"));
        process.setProcessEnvironment(environment);
        const uid_t user = testUser();
        process.setChildProcessModifier([user] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(user)) != 0 || ::setuid(user) != 0)
                ::_exit(111);
        });
    };
}

// The process a lock file names (its first line), or 0.
inline qint64 holderOf(const QString &lockFile)
{
    QFile file(lockFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readLine(32).trimmed().toLongLong();
}

// A socket address for path: a path longer than an address holds is reached
// through a descriptor of its folder, kept in folder (closed by the caller).
inline bool socketAddress(const QString &path, sockaddr_un &address, int &folder)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    folder = -1;
    QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof address.sun_path)) {
        folder = ::open(QFile::encodeName(QFileInfo(path).path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return false;
        name = "/proc/self/fd/" + QByteArray::number(folder) + '/' + QFile::encodeName(QFileInfo(path).fileName());
    }
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Whether a launch that calls the channel at path is answered as the program
// answers: asked to come forward, it says that it did.
inline bool channelAnswers(const QString &path, int timeoutMs = 15000)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return false;
    sockaddr_un address{};
    int folder = -1;
    const bool named = socketAddress(path, address, folder);
    const int call = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected =
        named && call >= 0 && ::connect(call, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (folder >= 0)
        ::close(folder);
    QByteArray said;
    if (connected && ::send(call, "forward\n", 8, MSG_NOSIGNAL) == 8) {
        QElapsedTimer clock;
        clock.start();
        while (!said.contains('\n') && clock.elapsed() < timeoutMs) {
            pollfd waiting{call, POLLIN, 0};
            if (::poll(&waiting, 1, int(timeoutMs - clock.elapsed())) <= 0)
                continue;
            char buffer[16];
            const ssize_t got = ::read(call, buffer, sizeof buffer);
            if (got <= 0)
                break;
            said.append(buffer, got);
        }
    }
    if (call >= 0)
        ::close(call);
    return said == "ok\n";
}

// Takes a folder away at once, whatever a process puts in it meanwhile: it is
// moved aside, then removed.
inline bool removeFolder(const QString &path)
{
    const QString aside = path + QStringLiteral(".gone");
    return ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0
        && QDir(aside).removeRecursively();
}

inline bool isSocket(const QByteArray &path)
{
    struct stat info { };
    return ::lstat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Puts a plain file in the place of path, at once (a rename over it); with
// socketFirst, the very moment a socket stands there (within timeoutMs), as
// a process that keeps watching the name would.
inline bool putPlainFile(const QString &path, bool socketFirst = false, int timeoutMs = 10000)
{
    const QString beside = path + QStringLiteral(".plain");
    QFile plain(beside);
    if (!plain.open(QIODevice::WriteOnly) || plain.write("not a channel") < 0)
        return false;
    plain.close();
    const QByteArray name = QFile::encodeName(path);
    QElapsedTimer clock;
    clock.start();
    while (socketFirst && !isSocket(name) && clock.elapsed() < timeoutMs) {
    }
    return ::rename(QFile::encodeName(beside).constData(), name.constData()) == 0;
}

// The data folder's lock file and channel, as this build of the program names them.
inline QString lockFile(const TempDataHome &home)
{
    return programLock::lockPath(home.programFolder());
}

inline QString channelFile(const TempDataHome &home)
{
    const QString name = programLock::channelName(home.programFolder());
    return QDir::isAbsolutePath(name) ? name : QDir::tempPath() + u'/' + name;
}

// The name at which the channel of every data folder used to be found: a
// socket in the shared temporary folder, named after the folder's path.
inline QString sharedTemporaryName(const TempDataHome &home)
{
    const QString path = QFileInfo(home.programFolder()).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir::tempPath() + QStringLiteral("/pebblenook-") + QString::fromLatin1(hash.left(32));
}

// Whether the lock file says that a window of the copy holds the keyboard.
inline bool lockSaysKeyboardHeld(const TempDataHome &home)
{
    QFile file(lockFile(home));
    return file.open(QIODevice::ReadOnly) && file.readAll().split('\n').value(1) == "keyboard";
}

// Whether the lock file says that the copy is still starting: a copy held
// still meanwhile is waited for, never named as one that does not answer.
inline bool lockSaysStarting(const TempDataHome &home)
{
    QFile file(lockFile(home));
    return file.open(QIODevice::ReadOnly) && file.readAll().split('\n').contains("starting");
}

// The process the lock file names (its first line), or 0.
inline qint64 lockHolder(const TempDataHome &home)
{
    QFile file(lockFile(home));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readLine(32).trimmed().toLongLong();
}

// A data folder past its first run whose settings start kid mode at once, the
// kiosk lock on or off. Every address goes to a port on 127.0.0.1 where
// nothing listens.
inline bool prepareKidModeStart(const TempDataHome &home, bool kiosk)
{
    if (!QDir().mkpath(home.programFolder()))
        return false;
    const QString kioskValue = kiosk ? QStringLiteral("True") : QStringLiteral("False");
    return otherProgramWritesStore(home.programFile(QStringLiteral("prefs.rsd")),
                                   QStringLiteral("CREATE TABLE prefs ( Name TEXT, Value TEXT);"
                                                  "insert into prefs values ('UserAgreement2', 'True');"
                                                  "insert into prefs values ('ChoseLang', 'True');"
                                                  "insert into prefs values ('currUser', 'Default');"
                                                  "insert into prefs values ('DefaultchkRunStart', 'True');"
                                                  "insert into prefs values ('DefaultchkKiosk', '%1');"
                                                  "insert into prefs values ('iProxy', '3');"
                                                  "insert into prefs values ('sProxyServer', '127.0.0.1');"
                                                  "insert into prefs values ('iProxyPort', '9');")
                                       .arg(kioskValue));
}

// The windows of a process on the X display (those on screen only, or all
// it made), with their names and sizes.
struct ShownWindow {
    QString name;
    QSize size;
};

// What one xdotool run printed, and whether it ended well within timeoutMs.
struct ToolRun {
    bool ok = false;
    QByteArray out;
    QByteArray err;
};

inline ToolRun runXdotool(const QStringList &arguments, int timeoutMs = 15000)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    ToolRun run;
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        run.err = "did not end within " + QByteArray::number(timeoutMs) + " ms";
        return run;
    }
    run.out = tool.readAllStandardOutput().trimmed();
    run.err = tool.readAllStandardError().trimmed();
    run.ok = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    return run;
}

inline QString xdotoolSays(const QStringList &arguments)
{
    return QString::fromUtf8(runXdotool(arguments).out);
}

inline QList<ShownWindow> windowsOf(qint64 pid, bool onScreenOnly)
{
    QStringList search{QStringLiteral("search")};
    if (onScreenOnly)
        search << QStringLiteral("--onlyvisible");
    search << QStringLiteral("--pid") << QString::number(pid);
    QList<ShownWindow> found;
    const QStringList windows = xdotoolSays(search).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &window : windows) {
        ShownWindow shown;
        shown.name = xdotoolSays({QStringLiteral("getwindowname"), window});
        const QString geometry = xdotoolSays({QStringLiteral("getwindowgeometry"), window});
        const qsizetype at = geometry.indexOf(QStringLiteral("Geometry: "));
        if (at >= 0) {
            const QStringList sides = geometry.mid(at + 10).split(u'x');
            if (sides.size() == 2)
                shown.size = QSize(sides.at(0).toInt(), sides.at(1).toInt());
        }
        found << shown;
    }
    return found;
}

// The names of the windows a process shows on the X display.
inline QStringList shownWindows(qint64 pid)
{
    QStringList names;
    for (const ShownWindow &window : windowsOf(pid, true))
        names << window.name;
    return names;
}

// Kid mode has begun: the main window came and went, and the kid-mode window
// is the only one on screen.
inline bool showsKidModeAlone(qint64 pid)
{
    bool mainWindowMade = false;
    for (const ShownWindow &window : windowsOf(pid, false))
        mainWindowMade = mainWindowMade || window.name.startsWith(QStringLiteral("Pebblenook - "));
    const QList<ShownWindow> shown = windowsOf(pid, true);
    return mainWindowMade && shown.size() == 1 && shown.first().name == QStringLiteral("Pebblenook");
}

// The one window the process shows on the X display (the last one made when
// there are more), or an empty id; what the look printed goes to why.
inline QByteArray shownWindowOf(const ProgramProcess &program, QByteArray &why)
{
    if (!program.isRunning()) {
        why = "the process has ended";
        return QByteArray();
    }
    const ToolRun search = runXdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--pid"), QString::number(program.pid())});
    const QByteArray window = search.out.split('\n').last();
    if (!search.ok || window.isEmpty())
        why = "no window of it on screen " + search.err;
    return search.ok ? window : QByteArray();
}

// The message the process shows, read as a person reads a box: on screen,
// with the keyboard given to it, its text heard through the screen reader,
// and still on screen after it was read, waiting for the answer. Empty when
// no such box came within timeoutMs: none, or one that went as soon as it
// had the keyboard (a key held down since before it came).
inline QString readMessageOf(const ProgramProcess &program, const ScreenReader &reader, int timeoutMs = kConditionWait)
{
    QString told;
    QByteArray why = "no look";
    const bool read = waitUntil(
        [&] {
            const QByteArray window = shownWindowOf(program, why);
            if (window.isEmpty())
                return false;
            const ToolRun focus = runXdotool(
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(window)}, 5000);
            told = reader.textsShownBy(program.pid()).join(u'\n');
            why = "focus: " + focus.err + "; heard: " + told.toUtf8();
            return focus.ok && !told.isEmpty() && shownWindowOf(program, why) == window;
        },
        timeoutMs);
    if (!read)
        qWarning().noquote() << "no message box was read; the last look:" << why;
    return read ? told : QString();
}

// Presses Return in the message box the process shows on the X display, and
// again while the process goes on (up to timeoutMs): whether it ended. A look
// can find nothing (the box not shown yet, or xdotool failing while the
// program's windows come and go), so each try starts with a fresh look; when
// none ends the process, the log says what the last try printed.
inline bool dismissMessageOf(ProgramProcess &program, int timeoutMs = kConditionWait)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray lastTry = "no try";
    while (clock.elapsed() < timeoutMs) {
        const QByteArray window = shownWindowOf(program, lastTry);
        if (!window.isEmpty()) {
            const ToolRun focus = runXdotool(
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(window)}, 5000);
            const ToolRun key = focus.ok ? runXdotool({QStringLiteral("key"), QStringLiteral("Return")}) : ToolRun{};
            lastTry = focus.ok ? "key on " + window + ": " + key.err : "focus on " + window + ": " + focus.err;
        }
        if (program.ends(1000))
            return true;
    }
    qWarning().noquote() << "the message was not dismissed; the last try:" << lastTry;
    return false;
}

// Another program listening at a socket path, which keeps what it was told:
// by default a process of another user (nobody) that answers every request as
// the program would; or one of this user's, answering so or saying nothing
// while it holds the call open. A path longer than a socket's name holds is
// reached through its folder (for this user's listener only).
class ChannelListener {
public:
    enum class User { nobody, thisUser };

    explicit ChannelListener(const QString &path, User user = User::nobody, bool answers = true)
    {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return;
        sockaddr_un address{};
        int folder = -1;
        const bool named = socketAddress(path, address, folder);
        int ready[2] = {-1, -1};
        if (!named || (folder >= 0 && user != User::thisUser) || ::pipe2(ready, O_CLOEXEC) != 0) {
            for (const int end : {folder, pipeEnds[0], pipeEnds[1]})
                if (end >= 0)
                    ::close(end);
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only calls that are safe after fork() from here on.
            ::close(pipeEnds[0]);
            ::close(ready[0]);
            if (user == User::nobody && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(2);
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (server < 0 || ::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
                || ::listen(server, 16) != 0)
                ::_exit(3);
            const char up = 1;
            if (::write(ready[1], &up, 1) != 1)
                ::_exit(4);
            for (;;) {
                const int peer = ::accept(server, nullptr, nullptr);
                if (peer < 0)
                    continue;
                char said[64];
                const ssize_t got = ::read(peer, said, sizeof said);
                if (got > 0 && ::write(pipeEnds[1], said, size_t(got)) < 0)
                    ::_exit(5);
                if (!answers)
                    continue; // the call stays open, unanswered
                if (::write(peer, "ok\n", 3) < 0) {
                    // the launch went away: nothing more to say
                }
                ::close(peer);
            }
        }
        if (folder >= 0)
            ::close(folder);
        ::close(pipeEnds[1]);
        ::close(ready[1]);
        m_heardFrom = pipeEnds[0];
        char up = 0;
        m_listening = m_pid > 0 && ::read(ready[0], &up, 1) == 1;
        ::close(ready[0]);
        ::fcntl(m_heardFrom, F_SETFL, O_NONBLOCK);
    }
    ~ChannelListener()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_heardFrom >= 0)
            ::close(m_heardFrom);
    }
    ChannelListener(const ChannelListener &) = delete;
    ChannelListener &operator=(const ChannelListener &) = delete;

    bool isListening() const { return m_listening; }
    // All that launches told it so far.
    QByteArray heard()
    {
        char said[256];
        ssize_t got = 0;
        while (m_heardFrom >= 0 && (got = ::read(m_heardFrom, said, sizeof said)) > 0)
            m_heard.append(said, got);
        return m_heard;
    }

private:
    pid_t m_pid = -1;
    int m_heardFrom = -1;
    bool m_listening = false;
    QByteArray m_heard;
};

} // namespace pnTest
