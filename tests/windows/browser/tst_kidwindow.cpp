// The kid-mode window and its pop-up windows through the real engine, against
// pages of realistic host names served by the loopback fixture.

#include "support/PageScript.h"
#include "support/WebEngineTestMain.h"
#include "KidWindowFixture.h"
#include "FrameReady.h"

#include "core/ExitPassword.h"
#include "filter/KidNavigation.h"
#include "windows/browser/BrowserProfile.h"
#include "windows/browser/Toolbar2.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalSpy>
#include <QToolButton>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <optional>

#include <csignal>

using pnTest::HttpReply;
using pnTest::KidWindowFixture;
using pnTest::openPopups;
using pnTest::waitUntil;

namespace {

const QString kGames = QStringLiteral("http://kids.example/games/index.html");
const QString kAllowedBlocked = QStringLiteral("Blocked - Not in Allowed List");

// A page that asks "leave this page?" whenever it is left.
const QString kStay = QStringLiteral("http://kids.example/games/stay.html");
const QByteArray kStayBody = "<script>window.addEventListener('beforeunload', function (e) {"
                             " e.preventDefault(); e.returnValue = 'stay'; return 'stay'; });</script>"
                             "<p style='height:2000px'>stay</p>";

// Answers every question a window puts on screen with Cancel, as a child who
// wants to stay would, and keeps its text.
class QuestionAnswerer {
public:
    QuestionAnswerer()
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto *box = qobject_cast<QMessageBox *>(dialog);
            asked << (box ? box->text() : dialog->windowTitle());
            if (box && box->button(QMessageBox::Cancel))
                box->button(QMessageBox::Cancel)->click();
            else
                dialog->reject();
        });
        m_poll.start();
    }
    QStringList asked;

private:
    QTimer m_poll;
};

// Clicks into the page, so that it counts as used by the child (the engine asks
// an unload question only of a page the user has touched).
bool touchPage(HTMLViewer *view)
{
    // A page that has just loaded may not take input yet: click until it counts.
    for (int attempt = 0; attempt < 15; ++attempt) {
        QWidget *target = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(20, 20));
        QElapsedTimer clock;
        clock.start();
        do {
            const auto active =
                pnTest::runScript(view->page(), QStringLiteral("navigator.userActivation.hasBeenActive"), 200);
            if (active && active->toBool())
                return true;
        } while (clock.elapsed() < 200);
    }
    return false;
}

} // namespace

class TestKidWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void createdAsDesigned();
    void pagesAreJudged_data();
    void pagesAreJudged();
    void childsNavigationInsideAForeignFrameIsJudged_data();
    void childsNavigationInsideAForeignFrameIsJudged();
    void framesOfHostsThatAreTheirOwnDomainAreJudged_data();
    void framesOfHostsThatAreTheirOwnDomainAreJudged();
    void mailLinkOpensNothing();
    void downloadsRefused();
    void fileFieldOpensNoDialog();
    void pagesReachedDuringASlowLoadAreRecorded_data();
    void pagesReachedDuringASlowLoadAreRecorded();
    void popUpsFollowThePageReachedDuringASlowLoad();
    void popups_data();
    void popups();
    void popupOpensNoFurtherWindow();
    void timeLimit();
    void timeLimitIsNotKeptByUnloadQuestion();
    void timeoutPageIsCheckedUntilItShows();
    void timeLimitEndsThePagesDialogs();
    void popupClosesOverItsPagesDialog();
    void unloadQuestionNeverShown();
    void exitWithPassword();
    void exitWithoutPassword();
    void passwordPanelIsCentred_data();
    void passwordPanelIsCentred();
    void closeRequestDoesNotEndKidMode();
    void keysDoNotLeave_data();
    void keysDoNotLeave();

private:
    pnTest::HttpFixture *web() { return pnTest::webFixture(); }
    // Loads url in view and waits until it has loaded, or for a while when it should not.
    bool loadAndWait(HTMLViewer *view, const QString &url, int timeoutMs = pnTest::kConditionWait)
    {
        bool ended = false;
        QString endedUrl;
        auto c = connect(view, &HTMLViewer::LoadEnded, this, [&](const QString &u) { ended = true; endedUrl = u; });
        view->loadURL(url);
        const bool ok = waitUntil([&] { return ended; }, timeoutMs);
        disconnect(c);
        return ok && endedUrl == url;
    }

    // A fresh period of kid mode with a 30 minute limit on a clock frozen at `start`.
    void startWithTimeLimit(const QDateTime &start = QDateTime(QDate(2026, 6, 1), QTime(10, 0)))
    {
        m_kid.reset();
        m_kid.emplace();
        KidWindowFixture::setUserSetting(QStringLiteral("chkTimeout"), QStringLiteral("True"));
        KidWindowFixture::setUserSetting(QStringLiteral("txtTimeout"), QStringLiteral("30"));
        m_kid->seams->setNow(start);
        m_window = m_kid->startKidMode();
    }

    std::optional<KidWindowFixture> m_kid;
    frmBrowser *m_window = nullptr;
};

void TestKidWindow::init()
{
    web()->clearRoutes();
    web()->clearRequests();
    web()->setRoute("kids.example", "/games/index.html",
                    HttpReply::page("Games", "<a id=m href='mailto:someone@kids.example'>mail</a>"
                                             "<button onclick=\"window.open('/games/pop.html')\">pop</button>"));
    web()->setRoute("kids.example", "/games/pop.html", HttpReply::page("Pop", "<p>pop</p>"));
    web()->setRoute("kids.example", "/games/go.html", HttpReply::redirect("http://other.example/x.html"));
    web()->setRoute("nopop.example", "/index.html", HttpReply::page("No pop-ups"));
    web()->setRoute("kids.example", "/games/stay.html", HttpReply::page("Stay", kStayBody));
    web()->setRoute("kids.example", "/games/alert.html",
                    HttpReply::page("Alert", "<script>setTimeout(function () { for (;;) alert('still here'); }, 300);"
                                             "</script>"));
    web()->setRoute("*", "*", HttpReply::page("Elsewhere"));
    m_kid.emplace();
    m_window = m_kid->startKidMode();
    QVERIFY(m_window);
}

void TestKidWindow::cleanup()
{
    m_kid.reset();
    m_window = nullptr;
}

void TestKidWindow::createdAsDesigned()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Pebblenook"));
    QVERIFY(m_window->isFullScreen());
    QVERIFY(!(m_window->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!frmMain::existing()->isVisible());
    QVERIFY(!m_window->rPass()->isVisible());
    QStringList items;
    for (QAction *item : m_window->Toolbar21()->actions())
        items << item->objectName();
    QCOMPARE(items, (QStringList{"tiBack", "tiForward", "tiHome", "ToolItem1", "tiExit"}));
    for (QToolButton *button : {m_window->cmdBack(), m_window->cmdForward(), m_window->cmdHome(), m_window->cmdExit()})
        QVERIFY(button->isVisible());
    // The view lies under the picture buttons and above the status line.
    const QRect view = m_window->HTMLViewer1()->geometry();
    QCOMPARE(view.top(), m_window->cmdHome()->geometry().bottom() + 1 + 5);
    QVERIFY(view.bottom() < m_window->txtStatus()->geometry().top());
    QVERIFY(m_window->txtPass()->echoMode() == QLineEdit::Password);
    QVERIFY(m_window->HTMLViewer1()->contextMenuPolicy() == Qt::NoContextMenu);
}

void TestKidWindow::pagesAreJudged_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("lines"); // log lines the load writes
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("loads");     // the address that shows, "" when the page stays
    QTest::addColumn<QString>("neverAsked"); // a host that must get no request

    QTest::newRow("allowed page") << kGames << QStringList{"Allowed\t" + kGames} << 0 << kGames << "";
    QTest::newRow("folder without slash") << "http://other.example/games"
                                          << QStringList{kAllowedBlocked + "\thttp://other.example/games"} << 1 << ""
                                          << "other.example";
    QTest::newRow("other extension") << "http://other.example/page.aspx"
                                     << QStringList{kAllowedBlocked + "\thttp://other.example/page.aspx"} << 1 << ""
                                     << "other.example";
    QTest::newRow("long host label") << "http://averylonghostname.site.example/x.html"
                                     << QStringList{kAllowedBlocked + "\thttp://averylonghostname.site.example/x.html"}
                                     << 1 << "" << "site.example";
    QTest::newRow("advertising server") << "http://adnet.example/banner.html" << QStringList{} << 0 << ""
                                        << "adnet.example";
    QTest::newRow("redirect to another domain")
        << "http://kids.example/games/go.html"
        << QStringList{"Allowed\thttp://kids.example/games/go.html", kAllowedBlocked + "\thttp://other.example/x.html"}
        << 1 << "" << "other.example";
    QTest::newRow("data page") << "data:text/html,<h1>hello</h1>" << QStringList{kAllowedBlocked + "\tdata:text/html,..."}
                               << 1 << "" << "";
    QTest::newRow("local file") << "file:///etc/hostname" << QStringList{kAllowedBlocked + "\tfile:///etc/hostname"} << 1
                                << "" << "";
}

void TestKidWindow::pagesAreJudged()
{
    QFETCH(QString, url);
    QFETCH(QStringList, lines);
    QFETCH(int, beeps);
    QFETCH(QString, loads);
    QFETCH(QString, neverAsked);

    HTMLViewer *view = m_window->HTMLViewer1();
    const QUrl before = view->url();
    const QString currBefore = m_window->currURL;
    const QStringList historyBefore = modPebblenook::aURLS;

    bool loaded = false;
    if (loads.isEmpty()) {
        // A refusal is over once its log lines are written; then the engine
        // gets a moment in which it could still (wrongly) load the page. The
        // window's own generated pages (a home page still being built for the
        // window's size on a busy machine) are no page of the row's.
        auto c = connect(view, &HTMLViewer::LoadEnded, this, [&](const QString &u, bool ok) {
            loaded = loaded || (ok && !modPebblenook::isHomePageUrl(u) && !modPebblenook::isTimeoutPageUrl(u));
        });
        view->loadURL(url);
        waitUntil([&] { return KidWindowFixture::logLines() == lines; });
        pnTest::settle(300);
        disconnect(c);
    } else {
        loaded = loadAndWait(view, url);
    }
    QCOMPARE(KidWindowFixture::logLines(), lines);
    QCOMPARE(m_kid->seams->beeps, beeps);
    if (!neverAsked.isEmpty())
        QVERIFY(web()->requestsTo(neverAsked).isEmpty());
    if (loads.isEmpty()) {
        // A vetoed load (or one whose redirect is vetoed) changes neither the
        // page, nor the current URL, nor the history.
        QVERIFY(!loaded);
        QCOMPARE(view->url(), before);
        QCOMPARE(m_window->currURL, currBefore);
        QCOMPARE(modPebblenook::aURLS, historyBefore);
    } else {
        QVERIFY(loaded);
        QCOMPARE(m_window->currURL, loads);
        QCOMPARE(modPebblenook::aURLS.last(), loads);
        QVERIFY(!m_window->bOnHomepage);
    }
}

void TestKidWindow::childsNavigationInsideAForeignFrameIsJudged_data()
{
    QTest::addColumn<QString>("inside");     // what the frame shows over its whole area
    QTest::addColumn<QStringList>("lines");  // the log lines the child's click writes

    const QString cover = QStringLiteral("position:fixed;left:0;top:0;width:100%;height:100%;display:block");
    const QString other = QStringLiteral("http://other.example/browse/anything");
    QTest::newRow("link clicked") << "<a href='" + other + "' style='" + cover + "'>more</a>"
                                  << QStringList{kAllowedBlocked + "\t" + other};
    QTest::newRow("form sent") << "<form action='http://other.example/search'><input type=hidden name=q value=x>"
                                  "<input type=submit value=go style='" + cover + "'></form>"
                               << QStringList{kAllowedBlocked + "\thttp://other.example/search?q=x"};
    // An allowed page that sends the frame on to another site.
    QTest::newRow("link through a redirect")
        << "<a href='http://kids.example/games/out.html?to=x' style='" + cover + "'>out</a>"
        << QStringList{"Allowed\thttp://kids.example/games/out.html?to=x", kAllowedBlocked + "\t" + other};
}

void TestKidWindow::childsNavigationInsideAForeignFrameIsJudged()
{
    QFETCH(QString, inside);
    QFETCH(QStringList, lines);
    // An allowed page embeds a widget of another site: the frame itself loads
    // (the allowed site chose it), but nothing the child starts inside it
    // leaves the allowed sites.
    const QString framed = QStringLiteral("http://kids.example/games/framed.html");
    web()->setRoute("kids.example", "/games/framed.html",
                    HttpReply::page("Framed", "<iframe src='http://video.example/embed/widget' style='position:fixed;"
                                              "left:0;top:0;width:100%;height:100%;border:0'></iframe>"
                                              + pnTest::kFrameClickListener));
    web()->setRoute("video.example", "/embed/widget", HttpReply::page("Widget", inside + pnTest::kFrameClickSender));
    web()->setRoute("kids.example", "/games/out.html", HttpReply::redirect("http://other.example/browse/anything"));
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(loadAndWait(view, framed));
    QWidget *pageWidget = view->focusProxy();
    QVERIFY(pageWidget);
    KidWindowFixture::clearLog();

    QVERIFY(pnTest::clickUntilFrameAnswers(pageWidget, view->page(), QPoint(100, 100)));
    waitUntil([&] { return KidWindowFixture::logLines().size() >= lines.size(); });
    pnTest::settle(300);
    QCOMPARE(KidWindowFixture::logLines(), lines);
    QCOMPARE(m_kid->seams->beeps, 1);
    QVERIFY(web()->requestsTo("other.example").isEmpty());
    QCOMPARE(view->url(), QUrl(framed));
}

void TestKidWindow::framesOfHostsThatAreTheirOwnDomainAreJudged_data()
{
    QTest::addColumn<QString>("frame");
    QTest::newRow("public suffix") << "http://kids.github.io/watch?v=abc";
    QTest::newRow("address") << "http://192.168.1.20/watch?v=abc";
}

void TestKidWindow::framesOfHostsThatAreTheirOwnDomainAreJudged()
{
    QFETCH(QString, frame);
    // A frame that the allowed page loads by itself is judged when it is a
    // page; the host's being its own domain changes nothing about that.
    const QString framed = QStringLiteral("http://kids.example/games/video.html");
    web()->setRoute("kids.example", "/games/video.html",
                    HttpReply::page("Video", QStringLiteral("<iframe src='%1'></iframe>").arg(frame)));
    const QString host = QUrl(frame).host();
    web()->setRoute(host, "/watch?v=abc", HttpReply::page("Watch", "<p>film</p>"));
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(loadAndWait(view, framed));
    const QStringList lines{"Allowed\t" + framed, kAllowedBlocked + "\t" + frame};
    waitUntil([&] { return KidWindowFixture::logLines().size() >= lines.size(); });
    pnTest::settle(300);
    QCOMPARE(KidWindowFixture::logLines(), lines);
    QCOMPARE(m_kid->seams->beeps, 1);
    QVERIFY(web()->requestsTo(host).isEmpty());
    QCOMPARE(view->url(), QUrl(framed));
}

void TestKidWindow::mailLinkOpensNothing()
{
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(loadAndWait(view, kGames));
    KidWindowFixture::clearLog();
    view->page()->runJavaScript(QStringLiteral("document.getElementById('m').click()"));
    pnTest::settle(500);
    QCOMPARE(m_kid->seams->openedUrls, QList<QUrl>());
    QCOMPARE(view->url(), QUrl(kGames));
    QVERIFY(openPopups().isEmpty());
}

void TestKidWindow::downloadsRefused()
{
    web()->setRoute("kids.example", "/games/game.zip",
                    HttpReply::data(QByteArray(4096, 'z'), "application/zip")
                        .withHeader("Content-Disposition", "attachment; filename=game.zip"));
    QList<QWebEngineDownloadRequest::DownloadState> states;
    // Connected after the window's own handler, so it sees what that one decided.
    auto c = connect(browserProfile::profile(), &QWebEngineProfile::downloadRequested, this,
                     [&](QWebEngineDownloadRequest *download) { states << download->state(); });
    m_window->HTMLViewer1()->loadURL(QStringLiteral("http://kids.example/games/game.zip"));
    const bool asked = waitUntil([&] { return !states.isEmpty(); });
    disconnect(c);
    QVERIFY(asked);
    QCOMPARE(states, QList<QWebEngineDownloadRequest::DownloadState>{QWebEngineDownloadRequest::DownloadCancelled});
}

void TestKidWindow::fileFieldOpensNoDialog()
{
    web()->setRoute("kids.example", "/games/upload.html",
                    HttpReply::page("Upload", "<input type=file id=f style='position:fixed;left:0;top:0;"
                                              "width:400px;height:200px'>"));
    QVERIFY(loadAndWait(m_window->HTMLViewer1(), QStringLiteral("http://kids.example/games/upload.html")));
    // Whatever dialog would open is recorded and sent away at once.
    int dialogs = 0;
    QTimer sweep;
    connect(&sweep, &QTimer::timeout, this, [&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible()) {
                ++dialogs;
                dialog->reject();
            }
    });
    sweep.start(20);
    QWidget *pageWidget = m_window->HTMLViewer1()->focusProxy();
    QVERIFY(pageWidget);
    QTest::mouseClick(pageWidget, Qt::LeftButton, {}, QPoint(100, 100));
    pnTest::settle(800);
    const auto files =
        pnTest::runScript(m_window->HTMLViewer1()->page(), QStringLiteral("document.getElementById('f').files.length"));
    QCOMPARE(dialogs, 0);
    QVERIFY(files);
    QCOMPARE(files->toInt(), 0);
    QVERIFY(m_window->isVisible());
}

void TestKidWindow::pagesReachedDuringASlowLoadAreRecorded_data()
{
    QTest::addColumn<QString>("target"); // a link's address; empty: Home
    QTest::addColumn<QString>("lands");  // the page recorded; empty: the home page
    QTest::newRow("link followed") << "http://kids.example/games/pop.html" << "http://kids.example/games/pop.html";
    QTest::newRow("link that redirects") << "http://kids.example/games/moved.html"
                                         << "http://kids.example/games/pop.html";
    QTest::newRow("Home") << "" << "";
}

void TestKidWindow::pagesReachedDuringASlowLoadAreRecorded()
{
    QFETCH(QString, target);
    QFETCH(QString, lands);
    const QString slow = "http://kids.example/games/slow.html";
    web()->setRoute("kids.example", "/games/slow.html",
                    HttpReply::page("Slow", "<a id='l' href='" + target + "'>next</a><img src='/games/slow.png'>"));
    web()->setRoute("kids.example", "/games/slow.png", HttpReply::data("x", "image/png").withDelay(4000));
    web()->setRoute("kids.example", "/games/moved.html", HttpReply::redirect("http://kids.example/games/pop.html"));
    HTMLViewer *view = m_window->HTMLViewer1();
    view->loadURL(slow);
    QVERIFY(waitUntil([&] { return m_window->currURL == slow && view->pageTitle() == "Slow"; }));
    QVERIFY(view->page()->isLoading());
    const QStringList history = modPebblenook::aURLS;

    if (target.isEmpty())
        m_window->cmdHome()->click();
    else
        view->page()->runJavaScript("document.getElementById('l').click();");
    QVERIFY(waitUntil([&] { return view->url() != QUrl(slow) && !view->page()->isLoading(); }));
    pnTest::settle(200);
    if (target.isEmpty()) {
        QVERIFY(m_window->bOnHomepage);
        QCOMPARE(m_window->currURL, slow);
        QCOMPARE(modPebblenook::aURLS, history);
    } else {
        QVERIFY(!m_window->bOnHomepage);
        QCOMPARE(m_window->currURL, lands);
        QCOMPARE(modPebblenook::aURLS, history + QStringList{lands});
    }
}

void TestKidWindow::popUpsFollowThePageReachedDuringASlowLoad()
{
    // From a page of a site without pop-ups, a link to one with them, followed
    // before the first page has finished.
    web()->setRoute("nopop.example", "/slow.html",
                    HttpReply::page("Slow", "<a id='l' href='" + kGames + "'>games</a><img src='/slow.png'>"));
    web()->setRoute("nopop.example", "/slow.png", HttpReply::data("x", "image/png").withDelay(4000));
    web()->setRoute("kids.example", "/games/moved.html", HttpReply::redirect("http://kids.example/games/pop.html"));
    web()->setRoute("kids.example", "/games/slowpop.html",
                    HttpReply::page("Slow pop", "<a id='l' href='/games/moved.html'>on</a><img src='/games/slow.png'>"));
    web()->setRoute("kids.example", "/games/slow.png", HttpReply::data("x", "image/png").withDelay(4000));
    HTMLViewer *view = m_window->HTMLViewer1();
    view->loadURL("http://nopop.example/slow.html");
    QVERIFY(waitUntil([&] { return view->pageTitle() == "Slow"; }));
    view->page()->runJavaScript("document.getElementById('l').click();");
    QVERIFY(waitUntil([&] { return view->pageTitle() == "Games"; }));
    QCOMPARE(m_window->currURL, kGames);
    KidWindowFixture::clearLog();
    view->page()->runJavaScript("window.open('/games/slowpop.html')");
    QVERIFY(waitUntil([] { return openPopups().size() == 1 && openPopups().first()->windowTitle() == "Slow pop"; }));
    QCOMPARE(m_kid->seams->beeps, 0);

    // The pop-up's own view begins each page it reaches, at its last address.
    HTMLViewer *popupView = openPopups().first()->HTMLViewer1();
    QVERIFY(popupView->page()->isLoading());
    QSignalSpy begun(popupView, &HTMLViewer::DocumentBegin);
    popupView->page()->runJavaScript("document.getElementById('l').click();");
    QVERIFY(waitUntil([&] { return openPopups().first()->windowTitle() == "Pop"; }));
    pnTest::settle(200);
    QCOMPARE(begun.size(), 1);
    QCOMPARE(begun.first().at(0).toString(), QString("http://kids.example/games/pop.html"));
    // Pages of the pop-up are not the opener's.
    QCOMPARE(m_window->currURL, kGames);
}

void TestKidWindow::popups_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<bool>("stays");

    QTest::newRow("allowed") << kGames << "http://kids.example/games/pop.html"
                             << QStringList{"Allowed\thttp://kids.example/games/pop.html"} << 0 << true;
    QTest::newRow("first page refused")
        << kGames << "http://other.example/x.html" << QStringList{kAllowedBlocked + "\thttp://other.example/x.html"} << 1
        << false;
    QTest::newRow("site allows no pop-ups")
        << "http://nopop.example/index.html" << "http://nopop.example/index.html"
        << QStringList{"Blocked - Popup not allowed\thttp://nopop.example/index.html"} << 1 << false;
}

void TestKidWindow::popups()
{
    QFETCH(QString, opener);
    QFETCH(QString, target);
    QFETCH(QStringList, lines);
    QFETCH(int, beeps);
    QFETCH(bool, stays);

    QVERIFY(loadAndWait(m_window->HTMLViewer1(), opener));
    KidWindowFixture::clearLog();
    m_window->HTMLViewer1()->page()->runJavaScript(QStringLiteral("window.open('%1')").arg(target));
    if (stays) {
        QVERIFY(waitUntil([] { return openPopups().size() == 1 && openPopups().first()->windowTitle() == "Pop"; }));
    } else {
        pnTest::settle(500);
        QVERIFY(openPopups().isEmpty());
    }
    QCOMPARE(KidWindowFixture::logLines(), lines);
    QCOMPARE(m_kid->seams->beeps, beeps);
    if (!stays)
        return;

    // The pop-up stays above the kid-mode window and filters its own loads; a
    // refusal after its first page keeps it open.
    frmNewBrowser *popup = openPopups().first();
    QCOMPARE(popup->parentWidget(), m_window);
    QVERIFY(popup->windowFlags() & Qt::WindowStaysOnTopHint);
    // In the middle of the main screen, not where the desktop would put it.
    QVERIFY((popup->frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center())
                .manhattanLength() <= 2);
    KidWindowFixture::clearLog();
    popup->HTMLViewer1()->loadURL(QStringLiteral("http://other.example/games"));
    QVERIFY(waitUntil([this] { return m_kid->seams->beeps == 1; }));
    pnTest::settle(300);
    QCOMPARE(KidWindowFixture::logLines(), QStringList{kAllowedBlocked + "\thttp://other.example/games"});
    QCOMPARE(openPopups().size(), 1);
    QVERIFY(web()->requestsTo("other.example").isEmpty());
    // Pop-up pages never enter the history nor become the opener page.
    QCOMPARE(m_window->currURL, opener);

    // The page may close its own pop-up window.
    popup->HTMLViewer1()->page()->runJavaScript(QStringLiteral("window.close()"));
    QVERIFY(waitUntil([] { return openPopups().isEmpty(); }));
    QVERIFY(m_window->isVisible());
}

void TestKidWindow::popupOpensNoFurtherWindow()
{
    QVERIFY(loadAndWait(m_window->HTMLViewer1(), kGames));
    m_window->HTMLViewer1()->page()->runJavaScript(QStringLiteral("window.open('/games/index.html')"));
    QVERIFY(waitUntil([] { return openPopups().size() == 1 && openPopups().first()->windowTitle() == "Games"; }));
    frmNewBrowser *popup = openPopups().first();
    KidWindowFixture::clearLog();
    m_kid->seams->clearRecords();
    popup->HTMLViewer1()->page()->runJavaScript(QStringLiteral("window.open('/games/pop.html')"));
    pnTest::settle(600);
    QCOMPARE(openPopups().size(), 1);
    QCOMPARE(KidWindowFixture::logLines(), QStringList());
    QCOMPARE(m_kid->seams->beeps, 0);
    QVERIFY(web()->requestsTo("kids.example", "/games/pop.html").isEmpty());
}

void TestKidWindow::timeLimit()
{
    // A fresh period with a frozen clock and a 30 minute limit.
    const QDateTime start(QDate(2026, 6, 1), QTime(10, 0));
    startWithTimeLimit(start);
    QVERIFY(m_window);
    QCOMPARE(modPebblenook::dStartedBrowsing, start);
    QVERIFY(loadAndWait(m_window->HTMLViewer1(), kGames));
    // An open pop-up closes within a second once time is up.
    m_window->HTMLViewer1()->page()->runJavaScript(QStringLiteral("window.open('/games/pop.html')"));
    QVERIFY(waitUntil([] { return openPopups().size() == 1; }));
    KidWindowFixture::clearLog();

    m_kid->seams->advance(1799);
    m_window->timTimeout_Action();
    QVERIFY(!modPebblenook::bTimeout);
    QVERIFY(m_window->timTimeout()->isActive());
    QCOMPARE(KidWindowFixture::logLines(), QStringList());

    m_kid->seams->advance(1);
    m_window->timTimeout_Action();
    QVERIFY(modPebblenook::bTimeout);
    QVERIFY(!m_window->timTimeout()->isActive());
    QCOMPARE(KidWindowFixture::logLines(),
             (QStringList{"Status\tTime limit reached", "Status\tTotal time browsing: 30 Minutes"}));
    QVERIFY(waitUntil([this] {
        return modPebblenook::isTimeoutPageUrl(m_window->HTMLViewer1()->url().toString(QUrl::FullyEncoded))
            && !m_window->HTMLViewer1()->page()->isLoading();
    }));
    QVERIFY(waitUntil([] { return openPopups().isEmpty(); }));

    // From now on only the time-out page loads, in the kid-mode view and in pop-ups.
    KidWindowFixture::clearLog();
    web()->clearRequests();
    const QUrl timeoutPage = m_window->HTMLViewer1()->url();
    for (const QString &url : {kGames, QStringLiteral("http://kids.example/pntimeout.html")})
        QVERIFY(!loadAndWait(m_window->HTMLViewer1(), url, 400));
    m_window->handleClick(QStringLiteral("tiHome"));
    // The engine's own history keys lead back to no earlier page either.
    QWidget *pageWidget = m_window->HTMLViewer1()->focusProxy() ? m_window->HTMLViewer1()->focusProxy()
                                                                  : m_window->HTMLViewer1();
    QTest::keyClick(pageWidget, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(pageWidget, Qt::Key_Backspace);
    QTest::keyClick(pageWidget, Qt::Key_Back);
    // The child's pages went with the page that time-out threw away.
    QVERIFY(!m_window->HTMLViewer1()->history()->canGoBack());
    m_window->HTMLViewer1()->page()->triggerAction(QWebEnginePage::Back); // a mouse's back button
    pnTest::settle(500);
    QCOMPARE(m_window->HTMLViewer1()->url(), timeoutPage);
    QVERIFY(web()->requests().isEmpty());

    // A pop-up opened now shows nothing but the time-out page (if it gets
    // that far: it closes itself within a second, however far a busy machine
    // has got with its page), and goes.
    auto *popup = new frmNewBrowser(m_window);
    popup->show();
    QPointer<frmNewBrowser> watch(popup);
    auto begun = std::make_shared<QStringList>();
    connect(popup->HTMLViewer1(), &HTMLViewer::DocumentBegin, this, [begun](const QString &url) { *begun << url; });
    popup->HTMLViewer1()->loadURL(kGames);
    QVERIFY(waitUntil([&] { return !watch; }));
    for (const QString &url : std::as_const(*begun))
        QVERIFY2(modPebblenook::isTimeoutPageUrl(url), qPrintable(url));
    QVERIFY(web()->requests().isEmpty());
    QCOMPARE(KidWindowFixture::logLines(), QStringList());
}

void TestKidWindow::timeLimitIsNotKeptByUnloadQuestion()
{
    startWithTimeLimit();
    QVERIFY(m_window);
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(loadAndWait(view, kStay));
    QVERIFY(touchPage(view));

    QuestionAnswerer child;
    m_kid->seams->advance(1800);
    m_window->timTimeout_Action();
    QVERIFY(modPebblenook::bTimeout);
    // The page is gone at once, and the time-out page shows without a question.
    QVERIFY(view->url() != QUrl(kStay));
    QVERIFY(waitUntil([view] {
        return modPebblenook::isTimeoutPageUrl(HTMLViewer::urlText(view->url())) && !view->page()->isLoading()
            && view->pageTitle().endsWith(QLatin1String(" Timeout"));
    }));
    pnTest::settle(300);
    QCOMPARE(child.asked, QStringList());
    QVERIFY(modPebblenook::isTimeoutPageUrl(HTMLViewer::urlText(view->url())));
}

void TestKidWindow::timeoutPageIsCheckedUntilItShows()
{
    startWithTimeLimit();
    QVERIFY(m_window);
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(loadAndWait(view, kGames));

    // The time-out page cannot be written when time is up: a folder stands where it goes.
    const QString pageFile = modUsefulFunctions::getProgramFolder() + QStringLiteral("/pntimeout.html");
    QFile::remove(pageFile);
    QVERIFY(QDir().mkpath(pageFile + QStringLiteral("/blocker")));
    m_kid->seams->advance(1800);
    m_window->timTimeout_Action();
    QVERIFY(modPebblenook::bTimeout);
    pnTest::settle(1500);
    // The child's page is gone all the same.
    QVERIFY(view->url() != QUrl(kGames));
    QVERIFY(!view->pageTitle().endsWith(QLatin1String(" Timeout")));

    // Once the page can be written, the window's check shows it.
    QVERIFY(QDir(pageFile).removeRecursively());
    const auto shows = [view] {
        return modPebblenook::isTimeoutPageUrl(HTMLViewer::urlText(view->url())) && !view->page()->isLoading()
            && view->pageTitle().endsWith(QLatin1String(" Timeout"));
    };
    QVERIFY(waitUntil(shows));

    // A time-out page whose renderer dies is shown again.
    const qint64 renderer = view->page()->renderProcessPid();
    QVERIFY(renderer > 0);
    QVERIFY(::kill(pid_t(renderer), SIGKILL) == 0);
    QVERIFY(waitUntil([&] {
        return view->page()->renderProcessPid() > 0 && view->page()->renderProcessPid() != renderer && shows();
    }));
}

void TestKidWindow::timeLimitEndsThePagesDialogs()
{
    startWithTimeLimit();
    QVERIFY(m_window);
    HTMLViewer *view = m_window->HTMLViewer1();

    // Time runs out while the page holds its own message on screen; the page
    // shows it again and again once it is closed.
    int dialogs = 0;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (++dialogs == 1) {
            m_kid->seams->advance(1800);
            m_window->timTimeout_Action();
        } else {
            box->reject();
        }
    });
    watch.start();
    view->loadURL(QStringLiteral("http://kids.example/games/alert.html"));
    QVERIFY(waitUntil([view] {
        return modPebblenook::isTimeoutPageUrl(HTMLViewer::urlText(view->url())) && !view->page()->isLoading()
            && view->pageTitle().endsWith(QLatin1String(" Timeout"));
    }));
    pnTest::settle(500);
    // The message went with the page, and nothing of the page came back.
    QCOMPARE(dialogs, 1);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestKidWindow::popupClosesOverItsPagesDialog()
{
    QVERIFY(loadAndWait(m_window->HTMLViewer1(), kGames));
    m_window->HTMLViewer1()->page()->runJavaScript(QStringLiteral("window.open('/games/alert.html')"));
    QVERIFY(waitUntil([] { return openPopups().size() == 1; }));
    QPointer<frmNewBrowser> popup(openPopups().first());

    // The pop-up closes (as it does when time is up) while its page shows a message.
    int dialogs = 0;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (++dialogs == 1 && popup)
            popup->close();
        else
            box->reject();
    });
    watch.start();
    QVERIFY(waitUntil([&] { return !popup; }));
    pnTest::settle(500);
    QCOMPARE(dialogs, 1);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(m_window->isVisible());
}

void TestKidWindow::unloadQuestionNeverShown()
{
    HTMLViewer *view = m_window->HTMLViewer1();
    QuestionAnswerer child;

    // The child leaves a page that asks, in the kid-mode window...
    QVERIFY(loadAndWait(view, kStay));
    QVERIFY(touchPage(view));
    QVERIFY(loadAndWait(view, kGames));

    // ... and in a pop-up window.
    view->page()->runJavaScript(QStringLiteral("window.open('/games/stay.html')"));
    QVERIFY(waitUntil([] { return openPopups().size() == 1 && openPopups().first()->windowTitle() == "Stay"; }));
    frmNewBrowser *popup = openPopups().first();
    QVERIFY(touchPage(popup->HTMLViewer1()));
    QVERIFY(loadAndWait(popup->HTMLViewer1(), kGames));
    QCOMPARE(child.asked, QStringList());
}

void TestKidWindow::exitWithPassword()
{
    modExitPassword::setExitPassword(QStringLiteral("Secret"));
    KidWindowFixture::setUserSetting(QStringLiteral("chkPassword"), QStringLiteral("True"));
    m_kid->kiosk->calls.clear();

    m_window->handleClick(QStringLiteral("tiExit"));
    QVERIFY(m_window->rPass()->isVisible());
    QVERIFY(!m_window->HTMLViewer1()->isVisible());
    QVERIFY(m_window->txtPass()->hasFocus() || QApplication::focusWidget() == m_window->txtPass());

    m_window->txtPass()->setText(QStringLiteral("wrong"));
    m_window->cmdOK()->click();
    QCOMPARE(m_kid->seams->messages, QStringList{"That password was not correct."});
    QVERIFY(m_window->rPass()->isVisible());
    QCOMPARE(m_window->txtPass()->text(), QStringLiteral("wrong"));
    QVERIFY(modPebblenook::bKidsMode);

    // Cancel hides the panel and kid mode goes on; Exit shows it again, empty.
    m_window->cmdCancel()->click();
    QVERIFY(!m_window->rPass()->isVisible());
    QVERIFY(m_window->HTMLViewer1()->isVisible());
    m_window->cmdExit()->click();
    QVERIFY(m_window->rPass()->isVisible());
    QCOMPARE(m_window->txtPass()->text(), QString());

    QPointer<frmBrowser> window(m_window);
    QTest::keyClicks(m_window->txtPass(), QStringLiteral("sECRET"));
    QTest::keyClick(m_window->txtPass(), Qt::Key_Return);
    QVERIFY(!modPebblenook::bKidsMode);
    QCOMPARE(m_kid->kiosk->calls, (QList<QPair<int, int>>{{0, 0}}));
    QVERIFY(pnTest::waitGone(window));
    QVERIFY(frmMain::existing()->isVisible());
    QCOMPARE(KidWindowFixture::logLines().last(), QStringLiteral("Status\tOpen: 0 Minutes"));
    QCOMPARE(m_kid->seams->messages.size(), 1);
}

void TestKidWindow::exitWithoutPassword()
{
    // A stored password alone does not ask: the user's setting must ask for it.
    modExitPassword::setExitPassword(QStringLiteral("Secret"));
    m_kid->kiosk->calls.clear();
    QPointer<frmBrowser> window(m_window);
    m_window->Toolbar21()->tiExit->trigger();
    QVERIFY(!modPebblenook::bKidsMode);
    QCOMPARE(m_kid->kiosk->calls, (QList<QPair<int, int>>{{0, 0}}));
    QVERIFY(pnTest::waitGone(window));
    QVERIFY(frmMain::existing()->isVisible());
    QVERIFY(m_kid->seams->messages.isEmpty());
}

// The panel's place: the centre of the window's area (its halves with the
// fraction dropped) less half the panel's size, the fraction dropped.
void TestKidWindow::passwordPanelIsCentred_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("1440 by 900") << QSize(1440, 900) << QPoint(560, 388);
    QTest::newRow("1366 by 768") << QSize(1366, 768) << QPoint(523, 322);
    QTest::newRow("odd sizes") << QSize(1025, 701) << QPoint(352, 288);
}

void TestKidWindow::passwordPanelIsCentred()
{
    QFETCH(QSize, area);
    QFETCH(QPoint, topLeft);
    modExitPassword::setExitPassword(QStringLiteral("Secret"));
    KidWindowFixture::setUserSetting(QStringLiteral("chkPassword"), QStringLiteral("True"));
    QWidget *content = m_window->rPass()->parentWidget();
    content->resize(area);
    m_window->handleClick(QStringLiteral("tiExit"));
    QVERIFY(m_window->rPass()->isVisible());
    QCOMPARE(m_window->rPass()->geometry(), QRect(topLeft, QSize(319, 123)));
}

void TestKidWindow::closeRequestDoesNotEndKidMode()
{
    QVERIFY(!m_window->close());
    QCoreApplication::processEvents();
    QVERIFY(frmBrowser::existing() == m_window);
    QVERIFY(m_window->isVisible());
    QVERIFY(modPebblenook::bKidsMode);
    QVERIFY(!frmMain::existing()->isVisible());

    // Taken out of full screen by the desktop, the window goes back to it.
    m_window->showNormal();
    QVERIFY(waitUntil([this] { return m_window->isFullScreen(); }));
}

void TestKidWindow::keysDoNotLeave_data()
{
    QTest::addColumn<QKeySequence>("keys");
    for (const char *keys : {"Ctrl+N", "Ctrl+T", "Ctrl+W", "Ctrl+Q", "Ctrl+Shift+N", "Alt+F4", "Ctrl+F4", "F11", "Esc"})
        QTest::newRow(keys) << QKeySequence(QString::fromLatin1(keys));
}

void TestKidWindow::keysDoNotLeave()
{
    QFETCH(QKeySequence, keys);
    QVERIFY(loadAndWait(m_window->HTMLViewer1(), kGames));
    // A command of the program bound to the same keys, as a menu item would be.
    QAction command;
    command.setShortcut(keys);
    command.setShortcutContext(Qt::ApplicationShortcut);
    m_window->addAction(&command);
    int fired = 0;
    connect(&command, &QAction::triggered, this, [&] { ++fired; });

    const QKeyCombination combination = keys[0];
    for (QWidget *target : {static_cast<QWidget *>(m_window), m_window->HTMLViewer1()->focusProxy()
                                                                   ? m_window->HTMLViewer1()->focusProxy()
                                                                   : m_window->HTMLViewer1()}) {
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    }
    pnTest::settle(200);
    m_window->removeAction(&command);

    QCOMPARE(fired, 0);
    QVERIFY(frmBrowser::existing() == m_window);
    QVERIFY(m_window->isVisible() && m_window->isFullScreen());
    QVERIFY(modPebblenook::bKidsMode);
    QVERIFY(openPopups().isEmpty());
    QCOMPARE(m_window->HTMLViewer1()->url(), QUrl(kGames));
}

PN_WEBENGINE_TEST_MAIN(TestKidWindow)
#include "tst_kidwindow.moc"
