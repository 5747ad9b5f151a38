// One copy of the program per data folder whatever state the folder and the
// channel are in, with real processes of the program: a full or read-only
// data folder, a lock file left damaged or taken away, a channel file taken
// away or put there by someone else, a launch from another temporary folder,
// a runtime folder whose path is long, or that is taken away (and made again)
// under the running copy, launches with and without a runtime folder, a
// folder where the channel goes, the user's own folder made first by another
// user, a FIFO or something else of the user's where the data folder's lock
// goes, a program of the user's listening where the data folder's channel
// goes, no place that can be locked, a running copy that holds the keyboard
// and does not answer.

#include "OneCopyFixture.h"

#include "core/SmallDisk.h"
#include "support/ProgramProcess.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <memory>
#include <vector>

using pnTest::ProgramProcess;
using pnTest::TempDataHome;

namespace {

// A launch that hands over or is told ends within a few seconds of its start
// on an idle machine; this leaves room for a loaded one.
constexpr int kLaunchEnds = 30000;
// Starting kid mode starts the web engine too.
constexpr int kKidModeShows = 90000;

bool waitForKidMode(const ProgramProcess &program)
{
    return pnTest::waitUntil([&] { return pnTest::showsKidModeAlone(program.pid()); }, kKidModeShows);
}

// The copy holds its lock and answers on its channel.
bool waitUntilServing(const TempDataHome &home, const ProgramProcess &program)
{
    return pnTest::waitUntil(
        [&] { return pnTest::lockHolder(home) == program.pid() && QFileInfo::exists(pnTest::channelFile(home)); },
        kLaunchEnds);
}

// The copy serves and runs: its first window is on screen.
bool waitUntilRunning(const TempDataHome &home, const ProgramProcess &program)
{
    return waitUntilServing(home, program)
        && pnTest::waitUntil([&] { return !pnTest::shownWindows(program.pid()).isEmpty(); }, kLaunchEnds);
}

// What kept a launch from bringing the running copy forward and ending with
// 0, with what it said; empty when it did.
QByteArray handOverFault(ProgramProcess &launch)
{
    if (!launch.ends(kLaunchEnds))
        return "the launch was still running; it said: " + launch.errorText();
    if (!launch.endedWith(0))
        return "the launch did not end with 0; it said: " + launch.errorText();
    return QByteArray();
}

// Fills the disk the file is on.
void fill(const QString &path)
{
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(64 * 1024, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

} // namespace

class TestOneCopy : public QObject {
    Q_OBJECT

private slots:
    // With the program running on a data folder that takes no new file, a
    // second launch brings the running copy forward and ends: no second copy.
    void fullOrReadOnlyDataFolder_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("full") << false;
        QTest::newRow("read-only") << true;
    }

    void fullOrReadOnlyDataFolder()
    {
        QFETCH(bool, readOnly);
        TempDataHome home;
        pnTest::PrivateRuntime runtime;
        QVERIFY(QDir().mkpath(home.programFolder()));
        pnTest::SmallDisk disk(home.programFolder(), QStringLiteral("4m"));
        if (!disk.isMounted())
            QSKIP("no file system can be mounted here");
        QVERIFY(pnTest::prepareKidModeStart(home, false));
        if (readOnly) {
            QVERIFY(pnTest::otherProgramRuns(
                QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), home.programFolder()}));
            QVERIFY(!QFile(home.programFile(QStringLiteral("new"))).open(QIODevice::WriteOnly));
        } else {
            fill(home.programFile(QStringLiteral("filler")));
        }

        ProgramProcess first;
        // Running: its main window has come (the settings start kid mode, which
        // a message about the folder may hold up).
        QVERIFY2(pnTest::waitUntil(
                     [&] {
                         for (const QString &name : pnTest::shownWindows(first.pid()))
                             if (name.startsWith(QStringLiteral("Pebblenook - ")))
                                 return true;
                         return false;
                     },
                     kKidModeShows),
                 first.errorText().constData());
        ProgramProcess second;
        QVERIFY2(second.ends(kLaunchEnds), "the second launch was still running");
        QVERIFY2(second.endedWith(0), second.errorText().constData());
        QVERIFY(first.isRunning());
    }

    // The first launch finds no data folder yet, under a path through a link:
    // it names the channel after the folder's real path, which the next launch
    // (on the folder made meanwhile) finds.
    void dataFolderNotMadeYetBehindALink()
    {
        TempDataHome home;
        pnTest::PrivateRuntime runtime;
        QTemporaryDir links;
        const QString link = links.path() + QStringLiteral("/data");
        QVERIFY(QFile::link(home.path(), link));
        pnTest::EnvironmentSetting throughLink("XDG_DATA_HOME", QFile::encodeName(link));
        QVERIFY(!QFileInfo::exists(home.programFolder()));

        ProgramProcess first;
        QVERIFY2(waitUntilRunning(home, first), first.errorText().constData());
        ProgramProcess second;
        QVERIFY2(second.ends(kLaunchEnds), "the second launch was still running");
        QVERIFY2(second.endedWith(0), second.errorText().constData());
        QVERIFY(first.isRunning());
    }

    // A lock file that names no running copy, as a power cut can leave it:
    // the next launch runs, and a later one reaches it.
    void damagedLockFileBlocksNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("garbled") << QByteArray("\0\x17\xff\xfe 12x\n\n\x01", 11);
        QTest::newRow("another program's process") << QByteArray("1\n");
    }

    void damagedLockFileBlocksNothing()
    {
        QFETCH(QByteArray, content);
        TempDataHome home;
        pnTest::PrivateRuntime runtime;
        QVERIFY(QDir().mkpath(home.programFolder()));
        for (const QString &path : {pnTest::lockFile(home), home.programFile(QStringLiteral("pebblenook.lock"))}) {
            QFile lock(path);
            QVERIFY(lock.open(QIODevice::WriteOnly));
            QCOMPARE(lock.write(content), content.size());
        }

        ProgramProcess next;
        QVERIFY2(waitUntilRunning(home, next), next.errorText().constData());
        ProgramProcess later;
        QVERIFY2(later.ends(kLaunchEnds), "the later launch was still running");
        QVERIFY2(later.endedWith(0), later.errorText().constData());
        QVERIFY(next.isRunning());
    }

    // Another user's listener where the channel is looked for answers as a
    // copy would: the launch tells it nothing and reaches the running copy.
    void strangerIsNotAsked_data()
    {
        QTest::addColumn<bool>("atChannel");
        QTest::newRow("in the shared temporary folder") << false;
        QTest::newRow("in place of the channel") << true;
    }

    void strangerIsNotAsked()
    {
        QFETCH(bool, atChannel);
        TempDataHome home;
        pnTest::PrivateRuntime runtime;
        ProgramProcess first;
        QVERIFY2(waitUntilRunning(home, first), first.errorText().constData());

        const QString place = atChannel ? pnTest::channelFile(home) : pnTest::sharedTemporaryName(home);
        // The stranger listens where it may write, and is moved to its place.
        QTemporaryDir strangers(QStringLiteral("/tmp/pn-stranger-XXXXXX"));
        ::chmod(QFile::encodeName(strangers.path()).constData(), 0777);
        const QString own = strangers.path() + QStringLiteral("/s");
        pnTest::ChannelListener stranger(own);
        QVERIFY(stranger.isListening());
        QFile::remove(place);
        QVERIFY(::rename(QFile::encodeName(own).constData(), QFile::encodeName(place).constData()) == 0);

        ProgramProcess second;
        QVERIFY2(second.ends(kLaunchEnds), "the second launch was still running");
        QVERIFY2(second.endedWith(0), second.errorText().constData());
        QCOMPARE(stranger.heard(), QByteArray());
        QVERIFY(first.isRunning());
    }

    // A program of the user's listens where the data folder's channel goes,
    // or a link there leads to its socket, and no copy holds the folder: the
    // launch runs all the same (a channel nobody holds a lock for is no copy),
    // never asks through the link, and puts its own channel there, which
    // answers later launches.
    void usersListenerAtTheDataFoldersChannel_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<bool>("answers");
        QTest::newRow("a listener that does not answer") << false << false;
        QTest::newRow("a link to a listener that does not answer") << true << false;
        QTest::newRow("a link to a listener that answers as a copy") << true << true;
    }

    void usersListenerAtTheDataFoldersChannel()
    {
        QFETCH(bool, throughLink);
        QFETCH(bool, answers);
        TempDataHome home;
        pnTest::PrivateRuntime runtime;
        QVERIFY(QDir().mkpath(home.programFolder()));
        const QString channel = home.programFile(QStringLiteral("pebblenook.channel"));
        QTemporaryDir elsewhere(QStringLiteral("/tmp/pn-listener-XXXXXX"));
        const QString socket = throughLink ? elsewhere.path() + QStringLiteral("/s") : channel;
        pnTest::ChannelListener listener(socket, pnTest::ChannelListener::User::thisUser, answers);
        QVERIFY(listener.isListening());
        if (throughLink)
            QVERIFY(QFile::link(socket, channel));

        ProgramProcess first;
        QVERIFY2(waitUntilServing(home, first), first.errorText() + "; " + first.howItEnded());
        QVERIFY2(pnTest::waitUntil([&] { return pnTest::channelAnswers(channel); }, kLaunchEnds),
                 "the copy has no channel that answers in the data folder");
        if (throughLink) {
            QCOMPARE(listener.heard(), QByteArray());
            QVERIFY(pnTest::isSocket(QFile::encodeName(socket))); // (what the link led to is left alone)
        }
        ProgramProcess later;
        const QByteArray fault = handOverFault(later);
        QVERIFY2(fault.isEmpty(), fault.constData());
        QVERIFY(first.isRunning());
    }

    // The channel's file taken away while the copy runs: later launches reach
    // the copy all the same, without a wait for an answer that cannot come.
    void removedChannelFile()
    {
        TempDataHome home;
        pnTest::PrivateRuntime runtime;
        ProgramProcess first;
        QVERIFY2(waitUntilRunning(home, first), first.errorText().constData());
        QVERIFY(QFile::remove(pnTest::channelFile(home)));

        for (int launch = 0; launch < 2; ++launch) {
            ProgramProcess later;
            QVERIFY2(later.ends(kLaunchEnds), "the later launch was still running");
            QVERIFY2(later.endedWith(0), later.errorText().constData());
        }
        QVERIFY(first.isRunning());
    }

    // A runtime folder whose path leaves no room in a socket's name for the
    // channel's: the copy's channel there reaches it all the same, and later
    // launches reach the copy.
    void longRuntimeFolderPath_data()
    {
        QTest::addColumn<int>("pathLength");
        QTest::newRow("55 characters") << 55;
        QTest::newRow("200 characters") << 200;
    }

    void longRuntimeFolderPath()
    {
        QFETCH(int, pathLength);
        TempDataHome home;
        pnTest::PrivateRuntime runtime(pathLength);
        QVERIFY(runtime.path().size() >= pathLength);
        ProgramProcess first;
        QVERIFY2(pnTest::waitUntil([&] { return pnTest::lockHolder(home) == first.pid(); }, kLaunchEnds),
                 first.errorText().constData());

        ProgramProcess second;
        QVERIFY2(second.ends(kLaunchEnds), "the second launch was still running");
        QVERIFY2(second.endedWith(0), second.errorText().constData());
        QVERIFY(first.isRunning());
        QVERIFY2(pnTest::waitUntil([&] { return pnTest::channelAnswers(pnTest::channelFile(home)); }, kLaunchEnds),
                 "the channel in the runtime folder does not answer");
    }

    // A plain file put in the channel's place the moment the copy has put its
    // channel back there, again and again: after each, the copy has a channel
    // there that reaches it.
    void plainFileInTheChannelsPlace()
    {
        TempDataHome home;
        pnTest::PrivateRuntime runtime;
        ProgramProcess first;
        QVERIFY2(waitUntilServing(home, first), first.errorText().constData());
        const QString channel = pnTest::channelFile(home);
        for (int swap = 0; swap < 8; ++swap) {
            QVERIFY(QFile::remove(channel));
            QVERIFY(pnTest::putPlainFile(channel, true));
            QVERIFY2(pnTest::waitUntil([&] { return pnTest::channelAnswers(channel); }, kLaunchEnds),
                     qPrintable(QStringLiteral("no channel that answers after %1 plain files").arg(swap + 1)));
        }

        ProgramProcess second;
        QVERIFY2(second.ends(kLaunchEnds), "the second launch was still running");
        QVERIFY2(second.endedWith(0), second.errorText().constData());
        QVERIFY(first.isRunning());
    }

    // The runtime folder taken away while the copy runs, and made again: the
    // copy puts its lock and its channel back there, and later launches reach it.
    void runtimeFolderRemovedAndMadeAgain()
    {
        TempDataHome home;
        pnTest::PrivateRuntime runtime;
        ProgramProcess first;
        QVERIFY2(waitUntilServing(home, first), first.errorText().constData());
        const QString channel = pnTest::channelFile(home);
        QVERIFY(pnTest::removeFolder(runtime.path()));
        // Long enough for the copy to look for its places while the folder is
        // gone; what the test checks does not depend on it.
        pnTest::settle(3000);
        QVERIFY(QDir().mkdir(runtime.path()));
        QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), 0700) == 0);

        QVERIFY2(pnTest::waitUntil([&] { return pnTest::channelAnswers(channel); }, kLaunchEnds),
                 "the copy did not put its channel back in the runtime folder");
        QVERIFY(pnTest::waitUntil([&] { return pnTest::lockHolder(home) == first.pid(); }));
        ProgramProcess second;
        QVERIFY2(second.ends(kLaunchEnds), "the second launch was still running");
        QVERIFY2(second.endedWith(0), second.errorText().constData());
        QVERIFY(first.isRunning());
    }

    // Two launches whose environments differ, one with a runtime folder of
    // its session and one without (and no system runtime folder of the user in
    // common): the later one reaches the copy that runs, either way round.
    void launchesWithAndWithoutRuntimeFolder_data()
    {
        QTest::addColumn<bool>("firstHasRuntime");
        QTest::newRow("first with, second without") << true;
        QTest::newRow("first without, second with") << false;
    }

    void launchesWithAndWithoutRuntimeFolder()
    {
        QFETCH(bool, firstHasRuntime);
        TempDataHome home;
        pnTest::PrivateRuntime runtime;
        const auto launch = [](bool withRuntime) {
            std::unique_ptr<pnTest::EnvironmentSetting> noRuntime;
            if (!withRuntime)
                noRuntime = std::make_unique<pnTest::EnvironmentSetting>("XDG_RUNTIME_DIR", QByteArray());
            return std::make_unique<ProgramProcess>();
        };
        const auto first = launch(firstHasRuntime);
        QVERIFY2(pnTest::waitUntil([&] { return !pnTest::shownWindows(first->pid()).isEmpty(); }, kLaunchEnds),
                 first->errorText().constData());

        const auto second = launch(!firstHasRuntime);
        QVERIFY2(second->ends(kLaunchEnds), "the second launch was still running");
        QVERIFY2(second->endedWith(0), second->errorText().constData());
        QVERIFY(first->isRunning());
    }

    // The runtime folder taken away while the copy runs (and made again
    // before the next launch, or not): a later launch with the same
    // environment reaches the copy, and no second copy runs.
    void runtimeFolderRemovedUnderTheCopy_data()
    {
        QTest::addColumn<bool>("madeAgain");
        QTest::newRow("removed") << false;
        QTest::newRow("removed and made again") << true;
    }

    void runtimeFolderRemovedUnderTheCopy()
    {
        QFETCH(bool, madeAgain);
        TempDataHome home;
        pnTest::PrivateRuntime runtime;
        ProgramProcess first;
        QVERIFY2(waitUntilRunning(home, first), first.errorText().constData());
        // The next launch comes before the copy has seen what became of its
        // places: it is held still meanwhile, and goes on once the launch has
        // had the time to take the folder (when it could).
        first.pause();
        QVERIFY(pnTest::removeFolder(runtime.path()));
        if (madeAgain) {
            QVERIFY(QDir().mkdir(runtime.path()));
            QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), 0700) == 0);
        }
        ProgramProcess second;
        pnTest::waitUntil([&] { return pnTest::lockHolder(home) == second.pid(); }, 1000);
        first.resume();

        QVERIFY2(second.ends(kLaunchEnds), "the second launch was still running");
        QVERIFY2(second.endedWith(0), second.errorText().constData());
        QVERIFY(first.isRunning());
    }

    // The folder made for the user alone in the system's temporary folder,
    // where launches without a runtime folder meet, taken away under the
    // running copy and made again by the next launch before the copy has seen
    // it go: the launch meets the copy all the same and reaches it.
    void usersOwnFolderRemovedUnderTheCopy()
    {
        if (::geteuid() != 0)
            QSKIP("running the program as another user needs root");
        TempDataHome home;
        pnTest::TestUserFolder own;
        QVERIFY(pnTest::giveHomeToTestUser(home.path(), false));
        const QString lock = own.lockFile(home);

        ProgramProcess first(pnTest::asTestUser(home.path()));
        QVERIFY2(pnTest::waitUntil([&] { return pnTest::holderOf(lock) == first.pid(); }, kLaunchEnds),
                 first.errorText().constData());
        first.pause();
        QVERIFY(pnTest::removeFolder(own.path()));
        ProgramProcess second(pnTest::asTestUser(home.path()));
        pnTest::waitUntil([&] { return pnTest::holderOf(lock) == second.pid(); }, 1000);
        first.resume();

        QVERIFY2(second.ends(kLaunchEnds), "the second launch was still running");
        QVERIFY2(second.endedWith(0), second.errorText().constData());
        QVERIFY(first.isRunning());
    }

    // Without a runtime folder (none set, none of the system's for the user),
    // a folder stands where the channel goes in the user's own folder: put
    // there before the copy starts, or while it runs (with a file in it). The
    // copy takes it away and listens there, and later launches reach it.
    void folderInTheChannelsPlace_data()
    {
        QTest::addColumn<bool>("whileRunning");
        QTest::newRow("before the start") << false;
        QTest::newRow("while the copy runs, with a file in it") << true;
    }

    void folderInTheChannelsPlace()
    {
        QFETCH(bool, whileRunning);
        if (::geteuid() != 0)
            QSKIP("running the program as another user needs root");
        TempDataHome home;
        pnTest::TestUserFolder own;
        QVERIFY(pnTest::giveHomeToTestUser(home.path(), true));
        const QString channel = own.channelFile(home);
        const auto putFolder = [&](bool withFile) {
            return QDir().mkpath(channel)
                && (!withFile || QFile(channel + QStringLiteral("/kept")).open(QIODevice::WriteOnly))
                && pnTest::giveToUser(own.path(), pnTest::testUser());
        };
        if (!whileRunning) {
            QVERIFY(putFolder(false));
            QVERIFY(::chmod(QFile::encodeName(own.path()).constData(), 0700) == 0);
        }

        ProgramProcess first(pnTest::asTestUser(home.path()));
        QVERIFY2(pnTest::waitUntil([&] { return pnTest::holderOf(own.lockFile(home)) == first.pid(); }, kLaunchEnds),
                 first.errorText().constData());
        if (whileRunning) {
            QVERIFY2(pnTest::waitUntil([&] { return pnTest::isSocket(QFile::encodeName(channel)); }, kLaunchEnds),
                     "the copy opened no channel in the user's own folder");
            QVERIFY(QFile::remove(channel));
            QVERIFY(putFolder(true));
        }

        ProgramProcess second(pnTest::asTestUser(home.path()));
        const QByteArray fault = handOverFault(second);
        QVERIFY2(fault.isEmpty(), fault.constData());
        QVERIFY(first.isRunning());
        QVERIFY2(pnTest::waitUntil([&] { return pnTest::isSocket(QFile::encodeName(channel)); }, kLaunchEnds),
                 "the copy did not put its channel back in the user's own folder");
    }

    // Another user made the folder for the user alone in the system's
    // temporary folder first, open to everyone or as a link to a folder of
    // theirs, on a machine without a runtime folder: the copy never uses it,
    // and later launches reach the copy all the same (also where the data
    // folder's path leaves no room in a socket's name for the channel's).
    void usersOwnFolderMadeByAnotherUser_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<int>("homeLength");
        QTest::newRow("a folder open to everyone") << false << 0;
        QTest::newRow("a link") << true << 0;
        QTest::newRow("a link, a data folder path of 200 characters") << true << 200;
    }

    void usersOwnFolderMadeByAnotherUser()
    {
        QFETCH(bool, link);
        QFETCH(int, homeLength);
        if (::geteuid() != 0)
            QSKIP("running the program as another user needs root");
        TempDataHome home;
        const QString dataHome =
            homeLength > 0 ? home.path() + u'/' + QString(homeLength - home.path().size() - 1, u'h') : home.path();
        pnTest::TestUserFolder own;
        QTemporaryDir others(QStringLiteral("/tmp/pn-other-XXXXXX"));
        const QString theirs = link ? others.path() : own.path();
        if (link)
            QVERIFY(QFile::link(others.path(), own.path()));
        else
            QVERIFY(QDir().mkdir(own.path()));
        QVERIFY(::chmod(QFile::encodeName(theirs).constData(), 0777) == 0);
        QVERIFY(pnTest::giveItselfTo(own.path(), pnTest::kNobody));
        QVERIFY(pnTest::giveItselfTo(theirs, pnTest::kNobody));
        QVERIFY(pnTest::giveHomeToTestUser(dataHome, true));
        QVERIFY(pnTest::giveToUser(home.path(), pnTest::testUser())); // (the folders on its way too)
        QVERIFY(dataHome.size() >= homeLength);

        ProgramProcess first(pnTest::asTestUser(dataHome));
        const QString lock = dataHome + QStringLiteral("/Pebblenook/pebblenook.lock");
        QVERIFY2(pnTest::waitUntil([&] { return pnTest::holderOf(lock) == first.pid(); }, kLaunchEnds),
                 first.errorText().constData());
        ProgramProcess second(pnTest::asTestUser(dataHome));
        const QByteArray fault = handOverFault(second);
        QVERIFY2(fault.isEmpty(), fault.constData());
        QVERIFY(first.isRunning());
        QCOMPARE(QDir(theirs).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A FIFO of another user's stands where the data folder's lock file goes,
    // put there before the copy starts or while it runs, on a machine without
    // a runtime folder: opening it never waits for a writer. The copy starts,
    // or goes on, and later launches reach it.
    void fifoInTheDataFoldersLockPlace_data()
    {
        QTest::addColumn<bool>("whileRunning");
        QTest::newRow("before the start") << false;
        QTest::newRow("while the copy runs") << true;
    }

    void fifoInTheDataFoldersLockPlace()
    {
        QFETCH(bool, whileRunning);
        if (::geteuid() != 0)
            QSKIP("running the program as another user needs root");
        TempDataHome home;
        pnTest::TestUserFolder own;
        QVERIFY(pnTest::giveHomeToTestUser(home.path(), true));
        const QString lock = home.programFile(QStringLiteral("pebblenook.lock"));
        // (made beside it and moved there at once, as over a lock file in use)
        const auto putFifo = [&] {
            const QString beside = lock + QStringLiteral(".fifo");
            return ::mkfifo(QFile::encodeName(beside).constData(), 0644) == 0
                && pnTest::giveItselfTo(beside, pnTest::kNobody)
                && ::rename(QFile::encodeName(beside).constData(), QFile::encodeName(lock).constData()) == 0;
        };
        if (!whileRunning)
            QVERIFY(putFifo());

        ProgramProcess first(pnTest::asTestUser(home.path()));
        QVERIFY2(pnTest::waitUntil(
                     [&] {
                         return pnTest::holderOf(own.lockFile(home)) == first.pid()
                             && QFileInfo::exists(home.programFile(QStringLiteral("prefs.rsd")));
                     },
                     kLaunchEnds),
                 "the first launch did not start");
        if (whileRunning) {
            QVERIFY(pnTest::waitUntil([&] { return pnTest::holderOf(lock) == first.pid(); }, kLaunchEnds));
            QVERIFY(putFifo());
            // Long enough for the copy to look at its places again; what the
            // test checks does not depend on it.
            pnTest::settle(3000);
        }

        ProgramProcess second(pnTest::asTestUser(home.path()));
        const QByteArray fault = handOverFault(second);
        QVERIFY2(fault.isEmpty(), fault.constData());
        QVERIFY(first.isRunning());
    }

    // Something of the user's stands where the data folder's lock file goes,
    // on a machine where launches meet only in the data folder (no system
    // runtime folder, the user's own folder made by another user, each launch
    // with a runtime folder of its own): the copy moves it aside as it does at
    // the channel's name (a folder with something in it kept whole, a link
    // taken away but never what it leads to) and takes the lock there; what
    // it may not take away (the user's own file it may not open) stays, and
    // the copy listens there all the same. The later launch reaches the copy.
    void somethingOfTheUsersAtTheDataFoldersLock_data()
    {
        QTest::addColumn<QString>("standing");
        QTest::addColumn<bool>("lockTaken");
        QTest::newRow("a folder with a file in it") << QStringLiteral("folder") << true;
        QTest::newRow("a link to a file of the user's") << QStringLiteral("link") << true;
        QTest::newRow("a file of the user's that may not be opened") << QStringLiteral("closed file") << false;
    }

    void somethingOfTheUsersAtTheDataFoldersLock()
    {
        QFETCH(QString, standing);
        QFETCH(bool, lockTaken);
        if (::geteuid() != 0)
            QSKIP("running the program as another user needs root");
        TempDataHome home;
        pnTest::TestUserFolder own;
        QVERIFY(QDir().mkdir(own.path()));
        QVERIFY(::chmod(QFile::encodeName(own.path()).constData(), 0777) == 0);
        QVERIFY(pnTest::giveItselfTo(own.path(), pnTest::kNobody));
        const QString lock = home.programFile(QStringLiteral("pebblenook.lock"));
        const QString linked = home.programFile(QStringLiteral("mine.txt"));
        QVERIFY(QDir().mkpath(home.programFolder()));
        if (standing == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(lock));
            QFile kept(lock + QStringLiteral("/kept"));
            QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
        } else {
            QFile file(standing == QLatin1String("link") ? linked : lock);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("mine") == 4);
            file.close();
            if (standing == QLatin1String("link"))
                QVERIFY(QFile::link(linked, lock));
            else
                QVERIFY(file.setPermissions(QFileDevice::Permissions()));
        }
        QVERIFY(pnTest::giveHomeToTestUser(home.path(), true));
        // Each launch with a runtime folder of its own.
        QTemporaryDir firstRuntime(QStringLiteral("/tmp/pn-run-XXXXXX"));
        QTemporaryDir secondRuntime(QStringLiteral("/tmp/pn-run-XXXXXX"));
        const auto withRuntime = [&](const QString &runtime) {
            return [&home, runtime](QProcess &process) {
                pnTest::asTestUser(home.path())(process);
                QProcessEnvironment environment = process.processEnvironment();
                environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
                process.setProcessEnvironment(environment);
            };
        };
        for (const QString &runtime : {firstRuntime.path(), secondRuntime.path()}) {
            QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
            QVERIFY(pnTest::giveToUser(runtime, pnTest::testUser()));
        }

        ProgramProcess first(withRuntime(firstRuntime.path()));
        QVERIFY2(pnTest::waitUntil([&] { return QFileInfo::exists(home.programFile(QStringLiteral("prefs.rsd"))); },
                                   kLaunchEnds),
                 first.errorText() + "; " + first.howItEnded());
        if (lockTaken)
            QVERIFY2(pnTest::waitUntil([&] { return pnTest::holderOf(lock) == first.pid(); }, kLaunchEnds),
                     "the copy does not hold the data folder's lock");
        ProgramProcess second(withRuntime(secondRuntime.path()));
        const QByteArray fault = handOverFault(second);
        QVERIFY2(fault.isEmpty(), fault.constData());
        QVERIFY(first.isRunning());

        if (standing == QLatin1String("folder")) {
            const QStringList aside =
                QDir(home.programFolder()).entryList({QStringLiteral("pebblenook.lock.moved-*")}, QDir::Dirs);
            QCOMPARE(aside.size(), 1);
            QFile kept(home.programFile(aside.first() + QStringLiteral("/kept")));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("kept"));
        } else if (standing == QLatin1String("link")) {
            QFile mine(linked);
            QVERIFY(mine.open(QIODevice::ReadOnly));
            QCOMPARE(mine.readAll(), QByteArray("mine"));
        } else {
            struct stat left { };
            QVERIFY(::lstat(QFile::encodeName(lock).constData(), &left) == 0);
            QCOMPARE(left.st_mode & 07777, mode_t(0));
            QFile mine(lock);
            QVERIFY(mine.open(QIODevice::ReadOnly)); // (as root)
            QCOMPARE(mine.readAll(), QByteArray("mine"));
        }
    }

    // The lock file (and the channel) taken away while kid mode runs: the next
    // launch brings the kid-mode window forward and ends, and no second copy
    // or parent's window comes up.
    void removedLockFileInKidMode_data()
    {
        QTest::addColumn<bool>("channelToo");
        QTest::newRow("lock file") << false;
        QTest::newRow("lock file and channel") << true;
    }

    void removedLockFileInKidMode()
    {
        QFETCH(bool, channelToo);
        TempDataHome home;
        pnTest::PrivateRuntime runtime;
        QVERIFY(pnTest::prepareKidModeStart(home, false));
        ProgramProcess first;
        QVERIFY2(waitForKidMode(first), first.errorText().constData());
        QVERIFY(QFile::remove(pnTest::lockFile(home)));
        if (channelToo) {
            QVERIFY(QFile::remove(pnTest::channelFile(home)));
            // The running copy takes its places back.
            QVERIFY(waitUntilServing(home, first));
        }

        ProgramProcess second;
        QVERIFY2(second.ends(kLaunchEnds), "the second launch was still running");
        QVERIFY2(second.endedWith(0), second.errorText().constData());
        QVERIFY(first.isRunning());
        QCOMPARE(pnTest::shownWindows(first.pid()), QStringList{QStringLiteral("Pebblenook")});
        QVERIFY(pnTest::waitUntil([&] { return pnTest::lockHolder(home) == first.pid(); }));
    }

    // A launch whose temporary folder is another one than the running copy's
    // (another login session, sudo) reaches the copy all the same.
    void anotherTemporaryFolder_data()
    {
        QTest::addColumn<bool>("runtimeSet");
        QTest::newRow("runtime folder set") << true;
        QTest::newRow("no runtime folder set") << false;
    }

    void anotherTemporaryFolder()
    {
        QFETCH(bool, runtimeSet);
        TempDataHome home;
        std::unique_ptr<pnTest::PrivateRuntime> runtime;
        std::unique_ptr<pnTest::EnvironmentSetting> noRuntime;
        if (runtimeSet)
            runtime = std::make_unique<pnTest::PrivateRuntime>();
        else
            noRuntime = std::make_unique<pnTest::EnvironmentSetting>("XDG_RUNTIME_DIR", QByteArray());
        QTemporaryDir firstTemporary;
        QTemporaryDir secondTemporary;
        std::unique_ptr<ProgramProcess> first;
        {
            pnTest::EnvironmentSetting temporary("TMPDIR", QFile::encodeName(firstTemporary.path()));
            first = std::make_unique<ProgramProcess>();
        }
        QVERIFY2(pnTest::waitUntil([&] { return pnTest::lockHolder(home) == first->pid(); }, kLaunchEnds),
                 first->errorText().constData());

        pnTest::EnvironmentSetting temporary("TMPDIR", QFile::encodeName(secondTemporary.path()));
        ProgramProcess second;
        QVERIFY2(second.ends(kLaunchEnds), "the second launch was still running");
        QVERIFY2(second.endedWith(0), second.errorText().constData());
        QVERIFY(first->isRunning());
    }

    // No lock can be made in any place (a folder that cannot be moved aside,
    // a disk's, stands where each lock file should be: the session's runtime
    // folder, the user's own folder, the data folder): the launch says so,
    // naming each of those folders, in a box on screen that waits to be read,
    // and does not run.
    void noLockCanBeMade()
    {
        TempDataHome home;
        pnTest::PrivateRuntime runtime;
        pnTest::ScreenReader reader;
        QVERIFY2(reader.isServing(), qPrintable(reader.problem()));
        const QString inUserFolder =
            pnTest::userRuntimeFolder() + u'/' + QFileInfo(pnTest::lockFile(home)).fileName();
        const auto tidy = qScopeGuard([&] { QDir().rmdir(inUserFolder); });
        // (made as the program makes it when it is missing: the user's alone)
        ::mkdir(QFile::encodeName(pnTest::userRuntimeFolder()).constData(), 0700);
        std::vector<std::unique_ptr<pnTest::SmallDisk>> disks;
        for (const QString &place :
             {pnTest::lockFile(home), inUserFolder, home.programFile(QStringLiteral("pebblenook.lock"))}) {
            QVERIFY(QDir().mkpath(place));
            disks.push_back(std::make_unique<pnTest::SmallDisk>(place, QStringLiteral("24k")));
            if (!disks.back()->isMounted())
                QSKIP("no file system can be mounted here");
        }
        const QStringList folders{runtime.path(), pnTest::userRuntimeFolder(), home.programFolder()};

        ProgramProcess launch;
        QVERIFY2(pnTest::waitUntil([&] { return launch.errorText().contains("runs only once"); }, kLaunchEnds),
                 launch.errorText().constData());
        for (const QString &folder : folders)
            QVERIFY2(launch.errorText().contains(folder.toUtf8()), launch.errorText().constData());
        // The box says it all, and waits until the user has read it.
        const QString shown = pnTest::readMessageOf(launch, reader);
        QVERIFY2(shown.contains(QStringLiteral("runs only once")), "the launch shows no box that can be read");
        for (const QString &folder : folders)
            QVERIFY2(shown.contains(folder), qPrintable(shown));
        QVERIFY(pnTest::dismissMessageOf(launch));
        QVERIFY2(launch.ends(10000), "the launch went on after the message");
        QVERIFY(launch.endedWith(1));
        QVERIFY(!QFileInfo::exists(home.programFile(QStringLiteral("prefs.rsd"))));
    }

    // Kid mode with the kiosk lock holds the keyboard: when the copy does not
    // answer, a message box would open where nobody can reach it. The launch
    // says it on standard error and ends.
    void kioskLockedCopyThatDoesNotAnswer()
    {
        TempDataHome home;
        pnTest::PrivateRuntime runtime;
        QVERIFY(pnTest::prepareKidModeStart(home, true));
        ProgramProcess first;
        QVERIFY2(waitForKidMode(first), first.errorText().constData());
        QVERIFY2(pnTest::waitUntil([&] { return pnTest::lockSaysKeyboardHeld(home); }),
                 "the running copy does not say that it holds the keyboard");
        // (held still once it has started: a copy held still while it starts is waited for)
        QVERIFY2(pnTest::waitUntil([&] { return !pnTest::lockSaysStarting(home); }),
                 "the copy did not finish its start");
        first.pause();

        ProgramProcess second;
        const bool ended = second.ends(kLaunchEnds);
        first.resume();
        QVERIFY2(ended, "the second launch was still running");
        QVERIFY(second.endedWith(1));
        QVERIFY2(second.errorText().contains("Pebblenook is already running"), second.errorText().constData());
        QVERIFY(first.isRunning());
    }
};

QTEST_GUILESS_MAIN(TestOneCopy)
#include "tst_onecopy.moc"
