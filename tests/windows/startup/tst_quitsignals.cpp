// The program ended by a signal (a logout, a shutdown, Ctrl+C in a terminal),
// by its display going away, killed, or quit while the keyring still writes,
// with real processes of the program. The proxy password lives in a desktop
// wallet of the test's own on a session bus of the test's own
// (WalletStandIn), the proxy is a fixture of the test's own on 127.0.0.1, and
// the parent's clicks and keys reach the program through the X server
// (xdotool), as a person's do. A program whose display goes away runs on an X
// server of the test's own (OwnDisplay).

#include "OneCopyFixture.h"

#include "core/ExitPassword.h"
#include "support/HttpFixture.h"
#include "support/OwnDisplay.h"
#include "support/PictureBytes.h"
#include "support/ProgramData.h"
#include "support/SessionBus.h"
#include "support/StoreFile.h"
#include "support/StoreHold.h"
#include "support/WalletStandIn.h"
#include "support/WindowManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>

using pnTest::HttpReply;
using pnTest::HttpRequest;
using pnTest::ProgramProcess;
using pnTest::TempDataHome;

namespace {

const QString kKey = QStringLiteral("sProxyPass");
const QString kMainPrefix = QStringLiteral("Pebblenook - ");
const QString kBoxTitle = QStringLiteral("Pebblenook");
const QString kAddWindow = QStringLiteral("Add a website");
const QString kProxyWindow = QStringLiteral("Connection Settings");
const QString kSettingsPrefix = QStringLiteral("Preferences | ");
const QString kPicture = QStringLiteral("pics.example");
const QString kTestPage = QStringLiteral("www.example.com");
// Starting the program starts the web engine, and kid mode more of it.
constexpr int kWindowComes = 90000;
// A program that quits ends within a few seconds on an idle machine (the
// keyring's grace at most); this leaves room for a loaded one.
constexpr int kEnds = 60000;

QByteArray basic(const QString &credentials)
{
    return "Basic " + credentials.toUtf8().toBase64();
}

// The end of what the program wrote on standard error (the web engine's
// opening words come first).
QByteArray lastWords(ProgramProcess &program)
{
    const QList<QByteArray> lines = program.errorText().split('\n');
    return "ended by a signal or with another code; its last words: "
        + lines.mid(qMax(0, int(lines.size()) - 12)).join('\n');
}

// ---- The program's windows on the X display --------------------------------

// The window of the process on screen whose name is name (or begins with it).
// Where several are, the one on top: a box opened over another box of the
// program's is the one a person answers first, and the window manager gives
// the keyboard to it when asked for the one beneath, which then never becomes
// the active window.
QString windowNamed(qint64 pid, const QString &name, bool prefix = false)
{
    const QStringList ids = pnTest::xdotoolSays({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), QString::number(pid)})
                                .split(u'\n', Qt::SkipEmptyParts);
    QStringList named;
    for (const QString &id : ids) {
        const QString shown = pnTest::xdotoolSays({QStringLiteral("getwindowname"), id});
        if (prefix ? shown.startsWith(name) : shown == name)
            named << id;
    }
    if (named.size() < 2)
        return named.value(0);
    // From the bottom of the stack to its top.
    const QList<WId> stacking = pnTest::rootWindowList("_NET_CLIENT_LIST_STACKING");
    return *std::max_element(named.cbegin(), named.cend(), [&stacking](const QString &one, const QString &other) {
        return stacking.indexOf(WId(one.toULongLong())) < stacking.indexOf(WId(other.toULongLong()));
    });
}

// Looks for the window until it comes. Each look starts xdotool a few times,
// which takes the processor from the program that is to show the window: the
// looks leave it a moment between them.
QString waitForWindow(qint64 pid, const QString &name, bool prefix = false, int timeoutMs = kWindowComes)
{
    constexpr int kBetweenLooks = 100;
    QString found;
    QElapsedTimer clock;
    clock.start();
    while ((found = windowNamed(pid, name, prefix)).isEmpty() && clock.elapsed() < timeoutMs)
        pnTest::settle(kBetweenLooks);
    return found;
}

bool xdotool(const QStringList &arguments)
{
    const pnTest::ToolRun run = pnTest::runXdotool(arguments);
    if (!run.ok)
        qWarning("xdotool %s: %s", qPrintable(arguments.join(u' ')), run.err.constData());
    return run.ok;
}

// Makes the window the active one (the window manager's; where it cannot,
// the window gets the focus), so the keys typed next go to it, then does what
// is asked there. One run of xdotool does both (each start of it takes the
// processor from the program for a moment); a run whose activation failed
// stops before the action, which then follows the focus.
bool inWindow(const QString &window, const QStringList &action)
{
    const QStringList activate{QStringLiteral("windowactivate"), QStringLiteral("--sync"), window};
    const pnTest::ToolRun run = pnTest::runXdotool(activate + action);
    if (run.ok)
        return true;
    if (!run.err.contains("xdo_activate_window")) {
        qWarning("xdotool %s: %s", qPrintable((activate + action).join(u' ')), run.err.constData());
        return false;
    }
    return xdotool(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), window} + action);
}

// A click of the left button at a point of the window (window coordinates).
// The X server takes the pointer's move before the click; a move that waits
// to see the pointer move would wait for ever where it is already.
bool clickAt(const QString &window, int x, int y)
{
    return inWindow(window, {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                             QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

bool keys(const QString &window, const QStringList &names)
{
    return inWindow(window, QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + names);
}

bool typeText(const QString &window, const QString &text)
{
    return inWindow(window, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
}

// Points of the windows, in window coordinates (the middle of a control, or
// the start of a field).
namespace at {
constexpr QPoint downloadRadio{145, 154}; // "Download an image:"
constexpr QPoint pictureAddress{290, 188};
constexpr QPoint downloadButton{365, 187};
constexpr QPoint server{150, 131};
constexpr QPoint password{150, 264};
constexpr QPoint go{604, 48};
// The settings window's fields: on the Users tab, the new user's name; on the
// Preferences tab, the exit password and its confirmation; on the User
// Homepage tab, the text size.
constexpr QPoint newUser{291, 128};
constexpr QPoint exitPassword{291, 65};
constexpr QPoint exitConfirmation{291, 97};
constexpr QPoint textSize{112, 320};
} // namespace at

bool clickAt(const QString &window, QPoint point)
{
    return clickAt(window, point.x(), point.y());
}

// ---- The stores -------------------------------------------------------------

QString prefsFile(const TempDataHome &home)
{
    return home.programFile(QStringLiteral("prefs.rsd"));
}

QString inFile(const TempDataHome &home, const QString &name)
{
    return pnTest::storedValue(prefsFile(home), name).value_or(QString());
}

// The password the next start uses: the settings' copy when it is marked as
// the newest (or holds one at all), otherwise the wallet's entry.
QString nextStartPassword(const TempDataHome &home, const pnTest::WalletStandIn &wallet)
{
    const QString copy = inFile(home, kKey);
    if (!copy.isEmpty() || inFile(home, QStringLiteral("sProxyPassNewer")) == QLatin1String("True"))
        return copy;
    return wallet.entry(kKey).value_or(QString());
}

// A data folder past its first run whose fetches go through the fixture, as
// the user "mum" with authentication, and no password stored yet.
bool prepareProxyStart(const TempDataHome &home, int port, const QString &more = QString())
{
    return QDir().mkpath(home.programFolder())
        && pnTest::otherProgramWritesStore(prefsFile(home),
                                           QStringLiteral("CREATE TABLE prefs ( Name TEXT, Value TEXT);"
                                                          "insert into prefs values ('UserAgreement2', 'True');"
                                                          "insert into prefs values ('ChoseLang', 'True');"
                                                          "insert into prefs values ('currUser', 'Default');"
                                                          "insert into prefs values ('iProxy', '3');"
                                                          "insert into prefs values ('sProxyServer', '127.0.0.1');"
                                                          "insert into prefs values ('iProxyPort', '%1');"
                                                          "insert into prefs values ('bProxyAuth', 'True');"
                                                          "insert into prefs values ('sProxyUser', 'mum');")
                                                   .arg(port)
                                               + more);
}

// The exit password the program stored: whether kid mode lets the entry pass
// (the settings file read as the next start reads it).
bool exitPasswordIs(const QString &entry)
{
    pnTest::prepareProgram();
    return modExitPassword::isExitPasswordSet() && modExitPassword::checkExitPassword(entry);
}

// ---- The ways the program ends ------------------------------------------------

enum class End {
    ctrlQ,
    sigterm,
    sighup,
    sigint,
    serverEnds,       // the X server ends (a logout)
    serverKilled,     // the X server is killed (it crashed)
    connectionBroken, // the server breaks the program's connection (xkill)
};

bool takesTheDisplay(End end)
{
    return end == End::serverEnds || end == End::serverKilled || end == End::connectionBroken;
}

// The display the program of a test runs on: an X server of the test's own
// when the end takes the display away, else the test run's.
class EndDisplay {
public:
    explicit EndDisplay(End end)
    {
        if (!takesTheDisplay(end))
            return;
        own.emplace();
        if (own->isRunning())
            m_setting.emplace("DISPLAY", own->name().toLocal8Bit());
    }
    bool isReady() const { return !own || own->isRunning(); }
    QString problem() const { return own ? own->problem() : QString(); }

    std::optional<pnTest::OwnDisplay> own;

private:
    std::optional<pnTest::EnvironmentSetting> m_setting;
};

// Ends the program the way given. The display goes while the program stands
// still, so that what waits in it (a size's pause, a save's next try) still
// waits when it learns of the loss; whilePaused runs meanwhile.
bool endProgram(ProgramProcess &program, End end, EndDisplay &display, const QString &window,
                const std::function<void()> &whilePaused = {})
{
    const pid_t pid = pid_t(program.pid());
    switch (end) {
    case End::ctrlQ: {
        const QString main = windowNamed(program.pid(), kMainPrefix, true);
        return !main.isEmpty() && keys(main, {QStringLiteral("ctrl+q")});
    }
    case End::sigterm:
        return ::kill(pid, SIGTERM) == 0;
    case End::sighup:
        return ::kill(pid, SIGHUP) == 0;
    case End::sigint:
        return ::kill(pid, SIGINT) == 0;
    default:
        break;
    }
    program.pause();
    bool gone = false;
    if (end == End::serverEnds)
        gone = display.own->end();
    else if (end == End::serverKilled)
        gone = display.own->kill();
    else
        gone = display.own->breakConnectionOf(window);
    if (whilePaused)
        whilePaused();
    program.resume();
    return gone;
}

// How the program ended: by itself, with 0 after a quit or a signal, and with
// 1 (the toolkit's word for a display that went away) after the display went.
bool endedAsItShould(const ProgramProcess &program, End end)
{
    return program.endedWith(takesTheDisplay(end) ? 1 : 0);
}

} // namespace

class TestQuitSignals : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_web.isListening());
        m_wallet = std::make_unique<pnTest::WalletStandIn>();
        QVERIFY(m_wallet->isServing());
    }

    void init()
    {
        m_wallet->setServing(true);
        m_wallet->setDelay(0);
        m_wallet->clear();
        m_web.clearRoutes();
        m_web.clearRequests();
        // The proxy refuses a picture fetched without a password, and the
        // connection test's page answers whatever is sent.
        m_web.setRoute(kPicture, QStringLiteral("/t.png"), [](const HttpRequest &request) {
            const QByteArray sent = request.header("Proxy-Authorization");
            if (sent.isEmpty() || sent == basic(QStringLiteral("mum:")))
                return HttpReply::error(407);
            return HttpReply::data(pnTest::pngBytes({8, 8}, Qt::red), "image/png");
        });
        m_web.setRoute(kTestPage, QStringLiteral("/"), HttpReply::html("<html><body>Through the proxy</body></html>"));
    }

    void cleanupTestCase() { m_wallet.reset(); }

    // The parent gives a new password, Go shows the proxy accepts it, and a
    // logout, a shutdown or Ctrl+C comes while a slow wallet still writes it:
    // the program ends by itself, and the next start uses that password.
    void signalKeepsThePasswordAccepted_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<int>("walletDelay");
        QTest::addColumn<bool>("startAgain");
        const std::pair<const char *, int> quitSignals[] = {
            {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};
        for (const auto &[name, number] : quitSignals) {
            QTest::addRow("%s, a wallet answering in 1 s", name) << number << 1000 << false;
            QTest::addRow("%s, a wallet answering in 6 s", name) << number << 6000 << (number == SIGTERM);
        }
    }

    void signalKeepsThePasswordAccepted()
    {
        QFETCH(int, signalNumber);
        QFETCH(int, walletDelay);
        QFETCH(bool, startAgain);
        TempDataHome home;
        QVERIFY(prepareProxyStart(home, m_web.port()));
        {
            ProgramProcess program;
            const QString window = openConnectionWindow(program);
            QVERIFY(!window.isEmpty());
            m_wallet->setDelay(walletDelay);
            QVERIFY(typePassword(window, QStringLiteral("pebble")));
            QVERIFY(goAccepts(window, QStringLiteral("pebble")));

            ::kill(pid_t(program.pid()), signalNumber);
            QVERIFY2(program.ends(kEnds), "the program was still running");
            QCOMPARE(nextStartPassword(home, *m_wallet), QStringLiteral("pebble"));
            QVERIFY2(program.endedWith(0), lastWords(program).constData());
        }
        if (!startAgain)
            return;

        // The next start sends it, and the proxy takes it.
        m_wallet->setDelay(0);
        m_web.clearRequests();
        ProgramProcess next;
        const QString added = openAddWindow(next);
        QVERIFY(!added.isEmpty());
        QVERIFY(fetchPicture(added));
        QVERIFY(pnTest::waitUntil([&] { return !m_web.requestsTo(kPicture).isEmpty(); }));
        QCOMPARE(m_web.requestsTo(kPicture).constFirst().header("Proxy-Authorization"),
                 basic(QStringLiteral("mum:pebble")));
    }

    // The program killed at moments while the parent types: the stored
    // password is the one before the parent began, or the newest whole one
    // (after Go), never a part of what was typed.
    void killedWhileTypingStoresNoPart_data()
    {
        QTest::addColumn<QString>("before"); // given with Go first ("" none)
        QTest::addColumn<QString>("typed");  // typed then (after emptying the field)
        QTest::addColumn<bool>("go");        // Go pressed after typing, the wallet taking a second a call
        QTest::addColumn<QStringList>("allowed");
        QTest::newRow("a part typed") << QString() << QStringLiteral("peb") << false << QStringList{QString()};
        QTest::newRow("the field emptied, then a part typed")
            << QStringLiteral("old") << QStringLiteral("peb") << false << QStringList{QStringLiteral("old")};
        QTest::newRow("the whole typed, Go, the wallet writing")
            << QString() << QStringLiteral("pebble") << true << QStringList{QString(), QStringLiteral("pebble")};
    }

    void killedWhileTypingStoresNoPart()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(bool, go);
        QFETCH(QStringList, allowed);
        TempDataHome home;
        QVERIFY(prepareProxyStart(home, m_web.port()));
        ProgramProcess program;
        const QString window = openConnectionWindow(program);
        QVERIFY(!window.isEmpty());
        if (!before.isEmpty()) {
            QVERIFY(typePassword(window, before));
            QVERIFY(goAccepts(window, before));
            QVERIFY(pnTest::waitUntil([&] { return m_wallet->entry(kKey) == before; }));
            QVERIFY(clickAt(window, at::password));
            QVERIFY(keys(window, {QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")}));
        }
        QVERIFY(typePassword(window, typed));
        if (go) {
            m_wallet->setDelay(1000);
            QVERIFY(goAccepts(window, typed));
        } else {
            // The program has taken in what was typed: its next fetch sends it.
            m_web.clearRequests();
            const QString added = windowNamed(program.pid(), kAddWindow);
            QVERIFY(!added.isEmpty());
            QVERIFY(clickAt(added, at::downloadButton));
            QVERIFY2(sends(kPicture, typed), qPrintable(sentSoFar(kPicture)));
        }
        program.kill();
        const QString stored = nextStartPassword(home, *m_wallet);
        QVERIFY2(allowed.contains(stored), qPrintable(QStringLiteral("stored: \"%1\"").arg(stored)));
    }

    // An ordinary quit while the wallet writes the password: the write gets a
    // few seconds to land, and the settings file holds the password only
    // where the wallet does not answer (marked as the newest). Two signals in
    // a row end the program as one does.
    void quitWhileTheWalletWrites_data()
    {
        QTest::addColumn<int>("walletDelay"); // a call's answer, ms (-1 never)
        QTest::addColumn<bool>("twoSignals");
        QTest::addColumn<bool>("refuses"); // the wallet answers the write with an error
        QTest::newRow("Ctrl+Q, a wallet answering in 1 s") << 1000 << false << false;
        QTest::newRow("Ctrl+Q, a wallet that never answers") << -1 << false << false;
        QTest::newRow("two signals, a wallet that never answers") << -1 << true << false;
        QTest::newRow("Ctrl+Q, a wallet refusing the write in 0.5 s a call") << 500 << false << true;
    }

    void quitWhileTheWalletWrites()
    {
        QFETCH(int, walletDelay);
        QFETCH(bool, twoSignals);
        QFETCH(bool, refuses);
        const bool walletAnswers = walletDelay >= 0 && !refuses;
        TempDataHome home;
        QVERIFY(prepareProxyStart(home, m_web.port()));
        ProgramProcess program;
        const QString window = openConnectionWindow(program);
        QVERIFY(!window.isEmpty());
        m_wallet->setDelay(walletDelay);
        if (refuses)
            m_wallet->setWrites(pnTest::WalletStandIn::Writes::refusedWithError);
        QVERIFY(typePassword(window, QStringLiteral("pebble")));
        const int readsBefore = m_wallet->calls(QStringLiteral("readPassword"));
        QVERIFY(goAccepts(window, QStringLiteral("pebble")));
        // Only the wallet's last answer is on its way: the write has landed and
        // the read that confirms it has asked for the password.
        if (walletAnswers)
            QVERIFY(pnTest::waitUntil([&] {
                return m_wallet->entry(kKey) == QStringLiteral("pebble")
                       && m_wallet->calls(QStringLiteral("readPassword")) > readsBefore;
            }));

        if (twoSignals) {
            ::kill(pid_t(program.pid()), SIGTERM);
            ::kill(pid_t(program.pid()), SIGINT);
        } else {
            const QString main = windowNamed(program.pid(), kMainPrefix, true);
            QVERIFY(!main.isEmpty());
            QVERIFY(keys(main, {QStringLiteral("ctrl+q")}));
        }
        QVERIFY2(program.ends(kEnds), "the program was still running");
        if (walletAnswers) {
            QCOMPARE(inFile(home, kKey), QString());
            QCOMPARE(inFile(home, QStringLiteral("sProxyPassNewer")), QString());
            QCOMPARE(m_wallet->entry(kKey), std::optional<QString>(QStringLiteral("pebble")));
        } else {
            QCOMPARE(inFile(home, kKey), QStringLiteral("pebble"));
            QCOMPARE(inFile(home, QStringLiteral("sProxyPassNewer")), QStringLiteral("True"));
        }
        if (refuses)
            QVERIFY(m_wallet->calls(QStringLiteral("writePassword")) > 0);
        QVERIFY2(program.endedWith(0), lastWords(program).constData());
    }

    // The parent launches the program again while it ends (Ctrl+Q or a
    // signal): while it hands the password just typed to a wallet that is
    // slow, or shows the settings that could not be saved. The launch waits
    // for the end and then runs, with its main window: never does it end
    // while nothing runs.
    void launchWhileTheProgramEnds_data()
    {
        QTest::addColumn<int>("signalNumber"); // 0: Ctrl+Q
        QTest::addColumn<int>("walletDelay");
        QTest::addColumn<bool>("storeHeld");
        QTest::newRow("Ctrl+Q, a wallet answering at once") << 0 << 0 << false;
        QTest::newRow("Ctrl+Q, a wallet answering in 8 s") << 0 << 8000 << false;
        QTest::newRow("SIGTERM, a wallet answering in 8 s") << int(SIGTERM) << 8000 << false;
        QTest::newRow("Ctrl+Q, the box of the settings not saved") << 0 << 0 << true;
    }

    void launchWhileTheProgramEnds()
    {
        QFETCH(int, signalNumber);
        QFETCH(int, walletDelay);
        QFETCH(bool, storeHeld);
        TempDataHome home;
        QVERIFY(prepareProxyStart(home, m_web.port()));
        ProgramProcess program;
        const QString window = openConnectionWindow(program);
        QVERIFY(!window.isEmpty());
        const QString main = windowNamed(program.pid(), kMainPrefix, true);
        QVERIFY(!main.isEmpty());
        std::unique_ptr<pnTest::StoreHold> hold;
        const int callsBefore = walletCalls();
        if (storeHeld) {
            // A change that cannot be saved, quit at once.
            hold = std::make_unique<pnTest::StoreHold>(prefsFile(home));
            QVERIFY(hold->isHeld());
            QVERIFY(clickAt(window, at::server));
            QVERIFY(keys(window, {QStringLiteral("End"), QStringLiteral("x")}));
        } else {
            m_wallet->setDelay(walletDelay);
            QVERIFY(typePassword(window, QStringLiteral("pebble")));
        }
        if (signalNumber != 0)
            ::kill(pid_t(program.pid()), signalNumber);
        else
            QVERIFY(keys(main, {QStringLiteral("ctrl+q")}));
        // The program is ending: it shows what could not be saved, or hands the
        // typed password to the wallet.
        if (storeHeld)
            QVERIFY2(!waitForWindow(program.pid(), kBoxTitle).isEmpty(), program.errorText().constData());
        else
            QVERIFY(pnTest::waitUntil([&] { return walletCalls() > callsBefore; }));

        // An end that lasts the wallet's grace is held where it is until the
        // launch has looked: a busy machine may take longer than the grace to
        // start the launch, which then rightly finds nothing running. Its lock
        // files say that it ends before it is held.
        const bool holdTheEnd = walletDelay > 0;
        if (holdTheEnd) {
            QVERIFY(pnTest::waitUntil([&] { return programLock::runningCopy(home.programFolder()).ending; }));
            program.pause();
        }
        ProgramProcess launch;
        QVERIFY(pnTest::waitUntil(
            [&] { return launch.errorText().contains("is ending") || !launch.isRunning() || !program.isRunning(); },
            kEnds));
        if (holdTheEnd)
            program.resume();
        QVERIFY2(launch.isRunning(),
                 "the launch ended while the program was ending: " + launch.howItEnded() + "; " + launch.errorText());
        // (an end that lasts seconds is met by the launch)
        if (walletDelay > 0 || storeHeld)
            QVERIFY2(launch.errorText().contains("is ending"), launch.errorText().constData());
        if (hold) {
            // The parent answers each box the end shows (the saves that waited
            // may have come first).
            hold->release();
            pnTest::giveUntilTaken(
                [&] {
                    const QString shown = windowNamed(program.pid(), kBoxTitle);
                    if (!shown.isEmpty())
                        keys(shown, {QStringLiteral("Return")});
                },
                [&] { return !program.isRunning(); }, 3000);
        }
        QVERIFY2(program.ends(kEnds), "the program was still running");
        QVERIFY2(program.endedWith(0), lastWords(program).constData());
        m_wallet->setDelay(0);
        QVERIFY2(!waitForWindow(launch.pid(), kMainPrefix, true).isEmpty(),
                 "the launch brought no main window: " + launch.howItEnded() + "; " + lastWords(launch));
    }

    // A box open as the signal comes (the proxy's refusal; the store's
    // message that saves wait for another program's hold on the file): the
    // program ends by itself, tells on standard error what the box said, and
    // keeps what the parent stored.
    void signalWhileABoxIsOpen_data()
    {
        QTest::addColumn<bool>("storeHeld");
        QTest::newRow("the proxy's refusal") << false;
        QTest::newRow("saves wait for the settings file") << true;
    }

    void signalWhileABoxIsOpen()
    {
        QFETCH(bool, storeHeld);
        TempDataHome home;
        QVERIFY(prepareProxyStart(home, m_web.port()));
        ProgramProcess program;
        std::unique_ptr<pnTest::StoreHold> hold;
        if (storeHeld) {
            const QString window = openConnectionWindow(program);
            QVERIFY(!window.isEmpty());
            hold = std::make_unique<pnTest::StoreHold>(prefsFile(home));
            QVERIFY(hold->isHeld());
            QVERIFY(clickAt(window, at::server));
            QVERIFY(keys(window, {QStringLiteral("End")}));
            QVERIFY(typeText(window, QStringLiteral(".example")));
        } else {
            const QString added = openAddWindow(program);
            QVERIFY(!added.isEmpty());
            QVERIFY(fetchPicture(added));
        }
        QVERIFY2(!waitForWindow(program.pid(), kBoxTitle).isEmpty(), program.errorText().constData());

        // The hold ends as the signal comes, before the program can look.
        program.pause();
        ::kill(pid_t(program.pid()), SIGTERM);
        if (hold)
            hold->release();
        program.resume();
        QVERIFY2(program.ends(kEnds), "the program was still running");
        if (storeHeld)
            QCOMPARE(inFile(home, QStringLiteral("sProxyServer")), QStringLiteral("127.0.0.1.example"));
        QVERIFY2(program.endedWith(0), lastWords(program).constData());
        const QByteArray told = program.errorText();
        const QByteArray boxSaid = storeHeld ? QFile::encodeName(QDir::toNativeSeparators(prefsFile(home)))
                                             : QByteArray("Your proxy requires authentication.");
        QVERIFY2(told.contains(boxSaid), told.constData());
    }

    // Kid mode holds the screen (with the kiosk lock, the keyboard too): a
    // signal ends the program all the same, and the parent's settings stay.
    void signalInKidMode_data()
    {
        QTest::addColumn<bool>("kiosk");
        QTest::newRow("kid mode") << false;
        QTest::newRow("kid mode with the kiosk lock") << true;
    }

    void signalInKidMode()
    {
        QFETCH(bool, kiosk);
        TempDataHome home;
        QVERIFY(pnTest::prepareKidModeStart(home, kiosk));
        QVERIFY(
            pnTest::otherProgramWritesStore(prefsFile(home),
                                            QStringLiteral("insert into prefs values ('DefaultchkPassword', 'True');"
                                                           "insert into prefs values ('txtPassword', 'secret');")));
        ProgramProcess program;
        QVERIFY2(pnTest::waitUntil([&] { return pnTest::showsKidModeAlone(program.pid()); }, kWindowComes),
                 program.errorText().constData());
        ::kill(pid_t(program.pid()), SIGTERM);
        QVERIFY2(program.ends(kEnds), "the program was still running");
        QVERIFY2(program.endedWith(0), lastWords(program).constData());
        QCOMPARE(inFile(home, QStringLiteral("DefaultchkPassword")), QStringLiteral("True"));
        QVERIFY(!inFile(home, QStringLiteral("txtPassword")).isEmpty());
    }

    // The parent types an exit password into both fields of the settings
    // window, the mark shows that they match, and the program ends. Every end
    // keeps it as Ctrl+Q does: where none was set before, kid mode then asks
    // for it.
    void everyEndKeepsTheExitPassword_data()
    {
        QTest::addColumn<End>("end");
        QTest::newRow("Ctrl+Q") << End::ctrlQ;
        QTest::newRow("SIGTERM") << End::sigterm;
        QTest::newRow("SIGHUP") << End::sighup;
        QTest::newRow("SIGINT") << End::sigint;
        QTest::newRow("the X server ends") << End::serverEnds;
    }

    void everyEndKeepsTheExitPassword()
    {
        QFETCH(End, end);
        TempDataHome home;
        QVERIFY(prepareProxyStart(home, m_web.port()));
        EndDisplay display(end);
        QVERIFY2(display.isReady(), qPrintable(display.problem()));
        ProgramProcess program;
        const QString settings = openSettingsTab(program, 1);
        QVERIFY(!settings.isEmpty());
        QVERIFY(clickAt(settings, at::exitPassword) && typeText(settings, QStringLiteral("Pebble9")));
        QVERIFY(clickAt(settings, at::exitConfirmation) && typeText(settings, QStringLiteral("pebble9")));
        QVERIFY2(pnTest::tookAllSent(settings), "the program did not take in the keys");

        QVERIFY(endProgram(program, end, display, settings));
        QVERIFY2(program.ends(kEnds), "the program was still running");
        QVERIFY2(endedAsItShould(program, end), lastWords(program).constData());
        QVERIFY2(exitPasswordIs(QStringLiteral("PEBBLE9")),
                 qPrintable(QStringLiteral("stored: \"%1\"").arg(inFile(home, QStringLiteral("txtPassword")))));
    }

    // The display goes away under the program (a logout where nothing asks
    // it to quit first, an X server that crashes, a connection broken) while
    // something the parent gave waits to be kept: the program stores it
    // before it ends, and the next start has it.
    void lostDisplayKeepsWhatWaits_data()
    {
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<End>("end");
        QTest::newRow("a password Go accepted, the wallet writing; the X server ends")
            << QStringLiteral("accepted") << End::serverEnds;
        QTest::newRow("a password typed, not kept yet; the X server is killed")
            << QStringLiteral("typed") << End::serverKilled;
        QTest::newRow("a save waiting for the busy settings file; the connection broken")
            << QStringLiteral("save") << End::connectionBroken;
        QTest::newRow("a text size waiting for its pause; the X server ends")
            << QStringLiteral("size") << End::serverEnds;
    }

    void lostDisplayKeepsWhatWaits()
    {
        QFETCH(QString, waiting);
        QFETCH(End, end);
        TempDataHome home;
        QVERIFY(prepareProxyStart(home, m_web.port()));
        EndDisplay display(end);
        QVERIFY2(display.isReady(), qPrintable(display.problem()));
        ProgramProcess program;
        std::unique_ptr<pnTest::StoreHold> hold;
        QString window;
        if (waiting == QLatin1String("size")) {
            window = openSettingsTab(program, 2);
            QVERIFY(!window.isEmpty());
            // The field has taken the click (and the program all that came
            // before it) before its text is selected and replaced.
            QVERIFY(clickAt(window, at::textSize));
            QVERIFY2(pnTest::tookAllSent(window), "the program did not take in the click");
            QVERIFY(keys(window, {QStringLiteral("ctrl+a")}) && typeText(window, QStringLiteral("23")));
        } else {
            window = openConnectionWindow(program);
            QVERIFY(!window.isEmpty());
            if (waiting == QLatin1String("accepted")) {
                m_wallet->setDelay(-1);
                QVERIFY(typePassword(window, QStringLiteral("pebble")));
                QVERIFY(goAccepts(window, QStringLiteral("pebble")));
            } else if (waiting == QLatin1String("typed")) {
                QVERIFY(typePassword(window, QStringLiteral("pebble")));
            } else {
                hold = std::make_unique<pnTest::StoreHold>(prefsFile(home));
                QVERIFY(hold->isHeld());
                QVERIFY(clickAt(window, at::server) && keys(window, {QStringLiteral("End")})
                        && typeText(window, QStringLiteral(".example")));
            }
        }
        QVERIFY2(pnTest::tookAllSent(window), "the program did not take in the keys");

        QVERIFY(endProgram(program, end, display, window, [&] {
            if (hold)
                hold->release();
        }));
        QVERIFY2(program.ends(kEnds), "the program was still running");
        QVERIFY2(endedAsItShould(program, end), lastWords(program).constData());
        if (waiting == QLatin1String("size"))
            QCOMPARE(inFile(home, QStringLiteral("DefaulttxtTextSize")), QStringLiteral("23"));
        else if (waiting == QLatin1String("save"))
            QCOMPARE(inFile(home, QStringLiteral("sProxyServer")), QStringLiteral("127.0.0.1.example"));
        else
            QCOMPARE(nextStartPassword(home, *m_wallet), QStringLiteral("pebble"));
    }

    // An end whose wallet did not answer in time left the password in the
    // settings file, marked as the newest. The next start moves it into the
    // wallet as soon as the wallet answers, with no fetch through the proxy:
    // the file no longer holds it. Where no wallet takes it, the file keeps it
    // until one does.
    void startMovesThePasswordIntoTheWallet_data()
    {
        QTest::addColumn<QString>("inWallet"); // the wallet's older entry ("" none)
        QTest::addColumn<int>("walletDelay");
        QTest::addColumn<QString>("firstStart"); // the wallet of a start that comes first ("" none)
        QTest::newRow("a wallet answering at once") << QString() << 0 << QString();
        QTest::newRow("a wallet with an older one, answering in 3 s") << QStringLiteral("old") << 3000 << QString();
        QTest::newRow("no wallet at one start, a wallet at the next")
            << QStringLiteral("old") << 0 << QStringLiteral("none");
        QTest::newRow("a wallet answering the write with a D-Bus error at one start, one taking it at the next")
            << QStringLiteral("old") << 0 << QStringLiteral("error");
        QTest::newRow("a wallet answering the write with a failure code at one start, one taking it at the next")
            << QStringLiteral("old") << 0 << QStringLiteral("code");
    }

    void startMovesThePasswordIntoTheWallet()
    {
        QFETCH(QString, inWallet);
        QFETCH(int, walletDelay);
        QFETCH(QString, firstStart);
        TempDataHome home;
        QVERIFY(prepareProxyStart(home, m_web.port(),
                                  QStringLiteral("insert into prefs values ('sProxyPass', 'pebble');"
                                                 "insert into prefs values ('sProxyPassNewer', 'True');")));
        if (!inWallet.isEmpty())
            m_wallet->setEntry(kKey, inWallet);
        if (!firstStart.isEmpty()) {
            using Writes = pnTest::WalletStandIn::Writes;
            m_wallet->setServing(firstStart != QLatin1String("none"));
            m_wallet->setWrites(firstStart == QLatin1String("error")  ? Writes::refusedWithError
                                : firstStart == QLatin1String("code") ? Writes::refusedWithCode
                                                                      : Writes::taken);
            ProgramProcess first;
            const QString main = waitForWindow(first.pid(), kMainPrefix, true);
            QVERIFY(!main.isEmpty());
            QVERIFY(keys(main, {QStringLiteral("ctrl+q")}));
            QVERIFY2(first.ends(kEnds), "the program was still running");
            QCOMPARE(inFile(home, kKey), QStringLiteral("pebble"));
            QCOMPARE(inFile(home, QStringLiteral("sProxyPassNewer")), QStringLiteral("True"));
            QCOMPARE(m_wallet->entry(kKey), std::optional<QString>(inWallet));
            if (firstStart != QLatin1String("none"))
                QVERIFY(m_wallet->calls(QStringLiteral("writePassword")) > 0);
            m_wallet->setServing(true);
            m_wallet->setWrites(Writes::taken);
        }
        m_wallet->setDelay(walletDelay);
        ProgramProcess program;
        QVERIFY2(pnTest::waitUntil([&] {
                     return m_wallet->entry(kKey) == QStringLiteral("pebble") && inFile(home, kKey).isEmpty()
                         && inFile(home, QStringLiteral("sProxyPassNewer")).isEmpty();
                 }),
                 qPrintable(QStringLiteral("the file holds \"%1\", the wallet \"%2\"")
                                .arg(inFile(home, kKey), m_wallet->entry(kKey).value_or(QString()))));
        QVERIFY2(m_web.requests().isEmpty(), "a fetch went through the proxy");
        QVERIFY(program.isRunning());
    }

private:
    // The main window, then the site list's "Add a website" window (Ctrl++).
    QString openAddWindow(const ProgramProcess &program)
    {
        const QString main = waitForWindow(program.pid(), kMainPrefix, true);
        if (main.isEmpty()) {
            qWarning("no main window came");
            return QString();
        }
        QString added;
        pnTest::waitUntil([&] {
            if (!(added = windowNamed(program.pid(), kAddWindow)).isEmpty())
                return true;
            keys(main, {QStringLiteral("ctrl+plus")});
            return !(added = waitForWindow(program.pid(), kAddWindow, false, 3000)).isEmpty();
        });
        return added;
    }

    // The main window, then the settings window (Ctrl+P) showing its tab of
    // that index (0 Users, 1 Preferences, 2 User Homepage, 3 User Security).
    QString openSettingsTab(const ProgramProcess &program, int tab)
    {
        const QString main = waitForWindow(program.pid(), kMainPrefix, true);
        if (main.isEmpty()) {
            qWarning("no main window came");
            return QString();
        }
        QString settings;
        pnTest::waitUntil([&] {
            if (!(settings = windowNamed(program.pid(), kSettingsPrefix, true)).isEmpty())
                return true;
            keys(main, {QStringLiteral("ctrl+p")});
            return !(settings = waitForWindow(program.pid(), kSettingsPrefix, true, 3000)).isEmpty();
        });
        // The keys of the tab panel work from a field on its first tab.
        if (settings.isEmpty() || !clickAt(settings, at::newUser))
            return QString();
        for (int step = 0; step < tab; ++step) {
            if (!keys(settings, {QStringLiteral("ctrl+Tab")}))
                return QString();
        }
        return settings;
    }

    // Asks for the site's picture at its address: a fetch through the proxy.
    bool fetchPicture(const QString &added)
    {
        return clickAt(added, at::downloadRadio) && clickAt(added, at::pictureAddress)
            && keys(added, {QStringLiteral("End")}) && typeText(added, QStringLiteral("pics.example/t.png"))
            && clickAt(added, at::downloadButton);
    }

    // The connection settings window as a parent meets it: a fetch that the
    // proxy refuses for want of a password, its message answered.
    QString openConnectionWindow(ProgramProcess &program)
    {
        const QString added = openAddWindow(program);
        if (added.isEmpty() || !fetchPicture(added))
            return QString();
        const QString box = waitForWindow(program.pid(), kBoxTitle);
        if (box.isEmpty() || !keys(box, {QStringLiteral("Return")}))
            return QString();
        const QString window = waitForWindow(program.pid(), kProxyWindow);
        if (window.isEmpty())
            qWarning("no connection window came: %s", program.errorText().constData());
        return window;
    }

    bool typePassword(const QString &window, const QString &password)
    {
        return clickAt(window, at::password) && keys(window, {QStringLiteral("End")}) && typeText(window, password);
    }

    // A fetch of the host went through the proxy with the password.
    bool sends(const QString &host, const QString &password)
    {
        return pnTest::waitUntil([&] {
            const QList<HttpRequest> sent = m_web.requestsTo(host);
            return !sent.isEmpty()
                && sent.constLast().header("Proxy-Authorization") == basic(QStringLiteral("mum:") + password);
        });
    }

    QString sentSoFar(const QString &host)
    {
        QStringList said;
        for (const HttpRequest &request : m_web.requestsTo(host))
            said << QString::fromLatin1(QByteArray::fromBase64(request.header("Proxy-Authorization").mid(6)));
        return QStringLiteral("the fetches of %1 sent: %2").arg(host, said.join(QStringLiteral(", ")));
    }

    // Go, and the connection test went through the proxy with the password.
    bool goAccepts(const QString &window, const QString &password)
    {
        m_web.clearRequests();
        if (!clickAt(window, at::go))
            return false;
        const bool sent = sends(kTestPage, password);
        if (!sent)
            qWarning("%s", qPrintable(sentSoFar(kTestPage)));
        return sent;
    }

    // Every call the wallet has had so far, whatever its method.
    int walletCalls() const
    {
        int calls = 0;
        for (const char *method : {"isEnabled", "networkWallet", "localWallet", "open", "hasEntry", "entryType",
                                   "readPassword", "writePassword", "removeEntry"})
            calls += m_wallet->calls(QString::fromLatin1(method));
        return calls;
    }

    pnTest::HttpFixture m_web;
    std::unique_ptr<pnTest::WalletStandIn> m_wallet;
};

int main(int argc, char *argv[])
{
    // Every row starts the program anew: its splash shows only a moment.
    qputenv("PEBBLENOOK_SPLASH_MS", "200");
    // The program a test starts finds the wallet where a KDE session has it,
    // on the bus of the test's own, and a window manager on the display.
    pnTest::WalletStandIn::useKdeDesktop();
    pnTest::SessionBus bus;
    if (!bus.isRunning()) {
        qCritical("%s", qPrintable(bus.problem()));
        return 1;
    }
    pnTest::WindowManager windowManager;
    QCoreApplication app(argc, argv);
    TestQuitSignals test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quitsignals.moc"
