#include "windows/startup/SecondLaunch.h"

#include "core/ProgramLock.h"
#include "core/ProxyPassword.h"
#include "core/QuitSignals.h"
#include "core/Settings.h"
#include "core/modDoLivery.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"
#include "windows/browser/frmBrowser.h"
#include "windows/browser/frmMain.h"
#include "windows/info/frmLangs.h"
#include "windows/startup/frmAgreement.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace secondLaunch {

namespace {

// How long a later launch waits for the running copy to come forward.
constexpr int kAnswerWaitMs = 5000;
// How long it gives a copy whose start is over to answer, from the end of its
// start: the first turns of the copy's event loop after its main window was
// made (the window's first showing, the web engine's first page), which take
// seconds on a busy machine.
constexpr int kStartGraceMs = 2 * kAnswerWaitMs;
// How long it waits for a copy that is ending to let the folder go: the end's
// grace for the keyring and its last try of the settings, on a busy machine,
// and the time a parent takes to answer a box that the end shows.
constexpr int kEndWaitMs = 60000;
static_assert(kEndWaitMs > 4 * modUsefulFunctions::kKeyringEndGraceMs);
// How long it waits for a copy that is starting to answer: the web engine's
// start and the main window's making, which take seconds on a busy machine.
constexpr int kStartWaitMs = 60000;
// How often it looks again meanwhile, and at the copy's lock files while it
// waits for the answer.
constexpr int kLookAgainMs = 100;
// How often the running copy looks whether its start is over.
constexpr int kStartLookMs = 100;

QPointer<QWidget> &lastActive()
{
    static QPointer<QWidget> window;
    return window;
}

// The language the parent chose, read from the settings file without
// changing it: a connection that only reads, never makes a file, never waits
// for a lock, and goes at once. The running copy owns the file; when it holds
// it locked this launch speaks English.
QString chosenLanguage()
{
    const QString path = modUsefulFunctions::programFile(QStringLiteral("prefs.rsd"));
    QString language;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return language;
    const QString connection = QStringLiteral("secondLaunch-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        QUrl uri = QUrl::fromLocalFile(path);
        uri.setQuery(QStringLiteral("mode=ro"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"));
        if (db.open()) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (query.prepare(QStringLiteral("select Value from prefs where Name = ? order by rowid limit 1"))) {
                query.addBindValue(settings::name(settings::Key::language));
                if (query.exec() && query.next())
                    language = query.value(0).toString();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return language;
}

// The user hears why this launch ends, in the chosen language: on standard
// error, and in a message box unless a window of the running copy holds the
// keyboard (kid mode's kiosk lock), where nobody could reach the box.
void tell(const QString &key, const QString &detail, bool boxReachable)
{
    modLanguages::setMessages();
    modLanguages::strLang = chosenLanguage();
    if (modLanguages::strLang.isEmpty())
        modLanguages::strLang = settings::defaultValue(settings::Key::language);
    modLanguages::LoadLang(modLanguages::strLang);
    QString text = modLanguages::getCaption(key);
    if (!detail.isEmpty())
        text += u'\n' + detail;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    if (boxReachable)
        seams::services().messageBox(text);
}

void tellAlreadyRunning(const QString &folder)
{
    tell(QStringLiteral("MSG_ALREADYRUNNING"), QString(), !programLock::runningCopy(folder).keyboardHeld);
}

// A launch told to quit (a logout, a shutdown, Ctrl+C in a terminal) stops
// asking and waiting, and ends as the program does at a quit.
bool toldToQuit()
{
    return quitSignals::caught() > 0;
}

int endingCode(int code)
{
    return toldToQuit() ? 0 : code;
}

bool isOnScreen(const QWidget *window)
{
    return window && window->isVisible() && window->isWindow() && window->windowType() != Qt::Popup
        && window->windowType() != Qt::ToolTip;
}

// A launch's patience with the running copy's answer. The copy has the
// ordinary time from the launch's start; while its lock files say that it is
// starting it is waited for (up to kStartWaitMs from the moment the launch
// first finds it so); once its start is over it has kStartGraceMs from the end
// of its start: the moment its lock files say, or the moment this launch found
// the start over, whichever is later. The lock files are looked at from the
// launch's start and all through the wait, so a start that ends at any moment
// counts, also one that ended before the launch first looked.
class AnswerWait {
public:
    explicit AnswerWait(const QString &folder) : m_folder(folder) { look(); }

    // Whether the wait for the copy's answer is over.
    bool over()
    {
        if (toldToQuit())
            return true;
        if (m_nextLook.hasExpired())
            look();
        if (startingNow())
            return m_startLimit.hasExpired();
        QDeadlineTimer answerBy = m_ordinary;
        if (const std::optional<QDeadlineTimer> ended = startEnded())
            answerBy = std::max(answerBy, *ended + kStartGraceMs);
        if (!m_ordinary.hasExpired())
            return false;
        if (answerBy.hasExpired())
            return true;
        if (!m_toldGrace) {
            m_toldGrace = true;
            std::fprintf(stderr,
                         "%s has just finished starting on this data folder; this launch gives it a few more "
                         "seconds to answer.\n",
                         qPrintable(QCoreApplication::applicationName()));
            std::fflush(stderr);
        }
        return false;
    }

private:
    bool startingNow() const { return m_copy.starting && !m_copy.ending; }

    void look()
    {
        m_copy = programLock::runningCopy(m_folder);
        m_nextLook = QDeadlineTimer(kLookAgainMs);
        if (startingNow()) {
            m_foundOver.reset();
            if (m_startSeen)
                return;
            m_startSeen = true;
            m_startLimit = QDeadlineTimer(kStartWaitMs);
            std::fprintf(stderr, "%s is starting on this data folder; this launch brings it forward once it answers.\n",
                         qPrintable(QCoreApplication::applicationName()));
            std::fflush(stderr);
        } else if (m_startSeen && !m_foundOver) {
            m_foundOver = QDeadlineTimer::current();
        }
    }

    // When the copy's start ended, as far as this launch knows: a moment the
    // copy says that is still to come is not believed (another clock's).
    std::optional<QDeadlineTimer> startEnded() const
    {
        std::optional<QDeadlineTimer> ended = m_foundOver;
        const QDeadlineTimer now = QDeadlineTimer::current();
        if (m_copy.startEndedMs >= 0 && m_copy.startEndedMs <= now.deadline()) {
            QDeadlineTimer said;
            said.setDeadline(m_copy.startEndedMs);
            if (!ended || *ended < said)
                ended = said;
        }
        return ended;
    }

    QString m_folder;
    programLock::RunningCopy m_copy;
    QDeadlineTimer m_ordinary{kAnswerWaitMs};
    QDeadlineTimer m_nextLook;
    QDeadlineTimer m_startLimit;
    std::optional<QDeadlineTimer> m_foundOver;
    bool m_startSeen = false;
    bool m_toldGrace = false;
};

// Whether the start-up is still on its way to the window it leads to: the main
// window, opened, with kid mode begun when the settings start in it. A first
// run's agreement or language chooser waits for the parent: the start-up is
// not under way meanwhile.
bool startUnderWay()
{
    if (const frmMain *main = frmMain::existing())
        return !main->kidModeAtStartDecided() || main->timKiosk()->isActive();
    return !isOnScreen(frmAgreement::existing()) && !isOnScreen(frmLangs::existing());
}

// Says in the lock files whether the start is under way, looking from the
// event loop, so that a copy that no longer says so serves its channels; once
// the main window has opened the start is over for good.
void watchTheStart()
{
    static QPointer<QTimer> look;
    if (look)
        return;
    look = new QTimer(qApp);
    look->setInterval(kStartLookMs);
    QObject::connect(look, &QTimer::timeout, look, [] {
        const bool underWay = startUnderWay();
        programLock::setStarting(underWay);
        if (!underWay && frmMain::existing())
            look->deleteLater();
    });
    look->start();
}

} // namespace

std::optional<int> handOver()
{
    // The data folder is named after the program.
    modDoLivery::doLivery();
    const QString folder = modUsefulFunctions::getProgramFolder();
    if (folder.isEmpty())
        return std::nullopt; // no data folder: the store tells the parent
    // A copy that answers is the one that runs, whatever became of its lock
    // file; only when none answers may this launch take the folder. A copy
    // that holds the lock but has no channel yet (it is starting, or putting
    // back a channel someone took away) is given the time to open it; one that
    // is starting is waited for however long its start takes (its event loop
    // may be busy making windows, on a busy machine for seconds), and then
    // brought forward; one that is ending answers no launch, and this one waits
    // for it to end and runs then, so that the launch always brings a window.
    AnswerWait answerWait(folder);
    bool waitingForEnd = false;
    QDeadlineTimer endDeadline;
    const auto over = [&] { return waitingForEnd ? toldToQuit() || endDeadline.hasExpired() : answerWait.over(); };
    while (!toldToQuit()) {
        const programLock::Answer answer = programLock::askToComeForward(folder, over, toldToQuit);
        if (answer == programLock::Answer::cameForward)
            return 0;
        if (toldToQuit())
            break;
        const programLock::RunningCopy copy = programLock::runningCopy(folder);
        if (!waitingForEnd && copy.ending) {
            waitingForEnd = true;
            endDeadline = QDeadlineTimer(kEndWaitMs);
            std::fprintf(stderr, "%s is ending on this data folder; this launch starts once it has ended.\n",
                         qPrintable(QCoreApplication::applicationName()));
            std::fflush(stderr);
        }
        // (a copy that has let the folder go meanwhile leaves it to this launch)
        if (answer == programLock::Answer::silent && !waitingForEnd && copy.held) {
            tellAlreadyRunning(folder);
            return endingCode(1);
        }
        QStringList unusable;
        switch (programLock::claim(folder, &unusable)) {
        case programLock::Claim::held:
            answerLaterLaunches();
            return std::nullopt;
        case programLock::Claim::unavailable:
            // Without the lock this launch cannot tell whether a copy runs.
            tell(QStringLiteral("MSG_NOPROGRAMLOCK"), unusable.join(u'\n'), true);
            return endingCode(1);
        case programLock::Claim::heldElsewhere:
            break;
        }
        if (over()) {
            tellAlreadyRunning(folder);
            return endingCode(1);
        }
        QThread::msleep(kLookAgainMs);
    }
    return 0;
}

void answerLaterLaunches()
{
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
        if (now)
            lastActive() = now->window();
    });
    programLock::setForwardHandler(bringForward);
    watchTheStart();
    // The copy ends once its event loop has returned, or as soon as it is told
    // to quit: a launch from then on waits for the end instead of being told
    // that this copy came forward.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { programLock::beginEnd(); });
    QObject::connect(quitSignals::install(), &quitSignals::Notice::arrived, qApp, [] { programLock::beginEnd(); });
}

QWidget *frontWindow()
{
    // The child's window only: the parent's stay hidden while kid mode is on.
    if (modPebblenook::bKidsMode)
        return frmBrowser::existing();
    if (isOnScreen(lastActive()))
        return lastActive();
    if (QWidget *modal = QApplication::activeModalWidget(); isOnScreen(modal))
        return modal;
    if (frmMain *main = frmMain::existing(); isOnScreen(main))
        return main;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (isOnScreen(window))
            return window;
    }
    return nullptr;
}

void bringForward()
{
    QWidget *window = frontWindow();
    if (!window)
        return;
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace secondLaunch
