// The main window browsing real pages from the loopback fixture: the verdict
// line, advertising servers, the current page and history, pop-ups, search and
// the home page.

#include "FrameReady.h"

#include "filter/KidNavigation.h"
#include "support/BlockedFile.h"
#include "support/MainWindowFixture.h"
#include "support/OtherProgram.h"
#include "support/PageScript.h"
#include "support/WebEngineTestMain.h"
#include "windows/browser/frmNewBrowser.h"
#include "windows/browser/modMainForm.h"
#include "windows/sites/frmAdd.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>

using pnTest::HttpReply;
using pnTest::MainWindowFixture;

namespace {

// Two sites for the default user. Entries end with "*^*" and fields are split by "|". Story Time
// has every flag True and Kids Games every flag False. The tests rely on Story Time accepting its
// pages and pop-ups, while Kids Games refuses with "Page Change" and blocks pop-ups.
const QString kSites = QStringLiteral(
    "Story Time|http://www.storytime.example/|True|True|True|True|True|Local,Starfall|True*^*"
    "Kids Games|http://www.kidsgames.example/games/|False|False|False|False|False|Local,Crayola|False*^*");

} // namespace

// Each private slot is a Qt Test case. init runs before it and cleanup after it, so every case
// gets a new MainWindowFixture and a fresh set of fixture routes.
class TestMainBrowsing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Dropping the fixture here ends the case's program, so the next case's init starts a new one.
    void cleanup() { m_program.reset(); }

    void everyPageGetsItsVerdictAndLoads_data();
    void everyPageGetsItsVerdictAndLoads();
    void advertisingPagesAreCancelledAndLeaveNoTrace();
    void refusedFramesShowInTheVerdict();
    void framesFilledAfterThePageOpenedShowInTheVerdict();
    void titleAndVerdictFollowALanguageChange();
    void verdictLeavesTheHomePagePassAlone();
    void homePageAndUnjudgedLoadsLeaveThePageRecordAlone();
    void pagesReachedDuringASlowLoadAreRecorded_data();
    void pagesReachedDuringASlowLoadAreRecorded();
    void popUpsFollowTheOpenersSite_data();
    void popUpsFollowTheOpenersSite();
    void searchWordsArePercentEncoded();
    void typedAddressWithBlanksLoadsThePageTyped_data();
    void typedAddressWithBlanksLoadsThePageTyped();
    void homePageFollowsTheWindowsWidth();
    void homePageShownFromItsTextIsTheHomePage();
    void anotherUserChosenLeavesThePageBeingRead();
    void anotherUserChosenRebuildsTheHomePageShown();

private:
    // Another program (the sqlite3 tool) makes "Ann", with a list of her own,
    // the current user; then the parent comes back to the main window.
    static bool anotherUserChosenThenBack(frmMain *main);
    // The loopback HTTP fixture is shared by all cases, so its routes and recorded requests
    // outlive a case until init clears them.
    pnTest::HttpFixture *fixture() { return pnTest::webFixture(); }
    frmMain *openAt(const QString &url);
    // Polls until the viewer's address equals url exactly and the page has stopped loading. It
    // returns false if waitUntil gives up, so for a redirect the caller must pass the address the
    // page ends at.
    bool loaded(frmMain *main, const QString &url)
    {
        return pnTest::waitUntil([&] {
            return main->HTMLViewer1()->url() == QUrl(url) && !main->HTMLViewer1()->page()->isLoading();
        });
    }

    // Owned by the test, made in init and released in cleanup; seams counts the beeps and messages
    // the program gives.
    std::unique_ptr<MainWindowFixture> m_program;
};

void TestMainBrowsing::init()
{
    m_program = std::make_unique<MainWindowFixture>();
    // Story Time and Kids Games become the site list every case starts with.
    MainWindowFixture::setUserSetting("SiteList", kSites);
    // Logging of refused pages, and of accepted ones on the next call, is switched on, so a log
    // line from the main window would show in logText.
    modPrefsStore::savePrefsData("chkLogBad", "True");
    modPrefsStore::savePrefsData("chkLogGood", "True");
    // Routes and requests left by the previous case are removed, so requestsTo sees only this
    // case's traffic.
    fixture()->clearRoutes();
    fixture()->clearRequests();
    // Three base pages: one inside Story Time, one outside every site, and one inside Kids Games.
    fixture()->setRoute("www.storytime.example", "/tales/index.html", HttpReply::page("Tales", "<p>Once upon a time</p>"));
    fixture()->setRoute("www.grownups.example", "/news.html", HttpReply::page("Grown-up News"));
    fixture()->setRoute("www.kidsgames.example", "/games/index.html", HttpReply::page("Game List"));
}

frmMain *TestMainBrowsing::openAt(const QString &url)
{
    // Loads the way a user does, typing the address and pressing Go.
    frmMain *main = m_program->openMain();
    main->txtURL()->setText(url);
    main->cmdGo()->click();
    // Returns null when the page has not landed at url in time; every caller checks it with
    // QVERIFY.
    return loaded(main, url) ? main : nullptr;
}

void TestMainBrowsing::everyPageGetsItsVerdictAndLoads_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("verdict");
    // An empty lands column means the page ends at the address typed; only the redirect row fills
    // it in.
    QTest::addColumn<QString>("lands"); // the address the page ends at; empty: the one typed
    QTest::newRow("allowed site") << "http://www.storytime.example/tales/index.html"
                                  << "Would have accepted URL: http://www.storytime.example/tales/index.html" << "";
    QTest::newRow("outside every site") << "http://www.grownups.example/news.html"
                                        << "Would have rejected URL: http://www.grownups.example/news.html"
                                           " - Reason: Not in Allowed List" << "";
    QTest::newRow("page change refused") << "http://www.kidsgames.example/games/index.html"
                                         << "Would have rejected URL: http://www.kidsgames.example/games/index.html"
                                            " - Reason: Page Change" << "";
    // Recorded at the address it was sent on to, never at the one that moved.
    QTest::newRow("address that redirects") << "http://www.storytime.example/tales/old.html"
                                            << "Would have accepted URL: http://www.storytime.example/tales/index.html"
                                            << "http://www.storytime.example/tales/index.html";
}

void TestMainBrowsing::everyPageGetsItsVerdictAndLoads()
{
    // Each row is one address, its expected verdict line, and where it ends up.
    QFETCH(QString, url);
    QFETCH(QString, verdict);
    QFETCH(QString, lands);
    // For the rows without a redirect, the landing address is the one typed.
    if (lands.isEmpty())
        lands = url;
    // Set in every run because init clears routes. old.html answers 302 to index.html, so the
    // redirect row types old.html and lands on index.html.
    fixture()->setRoute("www.storytime.example", "/tales/old.html",
                        HttpReply::redirect("http://www.storytime.example/tales/index.html", 302));
    frmMain *main = m_program->openMain();
    // Read after the main window has opened, so only log lines written by this page load would
    // change it.
    const QString logBefore = MainWindowFixture::logText();

    // Typed and sent with Return.
    main->txtURL()->setText(url);
    // Return in the address field, rather than the Go button that openAt uses.
    QTest::keyClick(main->txtURL(), Qt::Key_Return);
    // Waits on the landing address, which for the redirect row is index.html and not old.html.
    QVERIFY(loaded(main, lands));
    // The typed address itself reached the server; for the redirect row this proves old.html was
    // asked for before the move.
    QVERIFY(!fixture()->requestsTo(QUrl(url).host(), QUrl(url).path()).isEmpty());
    // A fixed wait lets any later load events rewrite the status, so the comparisons below see the
    // final verdict.
    pnTest::settle(300); // the page's own load events come and go
    QCOMPARE(main->txtStatus()->text(), verdict);
    QCOMPARE(main->txtURL()->text(), lands);
    // currURL and the history entry at iCurrentPage both name the landing address.
    QCOMPARE(modPebblenook::currURL, lands);
    QCOMPARE(modPebblenook::aURLS.value(modPebblenook::iCurrentPage), lands);
    // The typed address may be in the history only when it is the landing address, so old.html is
    // never recorded.
    QVERIFY(!modPebblenook::aURLS.contains(url) || url == lands);
    // currPage is filled in after the load, so it is polled before it is compared with the
    // viewer's title.
    QVERIFY(pnTest::waitUntil([&] { return !modPebblenook::currPage.isEmpty(); }));
    QCOMPARE(modPebblenook::currPage, main->HTMLViewer1()->pageTitle());
    // The parent's window writes no log line and sounds no beep for a page.
    QCOMPARE(MainWindowFixture::logText(), logBefore);
    QCOMPARE(m_program->seams->beeps, 0);

    // A hovered link replaces the verdict; the same hover again changes nothing.
    emit main->HTMLViewer1()->page()->linkHovered("http://www.storytime.example/songs/");
    QCOMPARE(main->txtStatus()->text(), QString("http://www.storytime.example/songs/"));
}

void TestMainBrowsing::advertisingPagesAreCancelledAndLeaveNoTrace()
{
    modPebblenook::aAdServers << "adnet.example";
    const QString story = "http://www.storytime.example/tales/index.html";
    frmMain *main = openAt(story);
    QVERIFY(main);
    // The status and history size are taken once the allowed page has settled, so anything the ad
    // page did to them would show.
    pnTest::settle(200);
    const QString status = main->txtStatus()->text();
    const int history = modPebblenook::aURLS.size();

    fixture()->setRoute("www.adnet.example", "/offer.html", HttpReply::page("Buy now"));
    main->txtURL()->setText("http://www.adnet.example/offer.html");
    main->cmdGo()->click();
    // A fixed wait, since success here means nothing happens.
    pnTest::settle(800);
    // The ad page never reached the server. The viewer, the verdict, currURL and the history
    // length all stay as they were for the story page.
    QVERIFY(fixture()->requestsTo("www.adnet.example", "/offer.html").isEmpty());
    QCOMPARE(main->HTMLViewer1()->url(), QUrl(story));
    QCOMPARE(main->txtStatus()->text(), status);
    QCOMPARE(modPebblenook::currURL, story);
    QCOMPARE(modPebblenook::aURLS.size(), history);

    // Frames from advertising servers are cancelled inside an allowed page too.
    fixture()->setRoute("www.storytime.example", "/tales/framed.html",
                        HttpReply::page("Framed", "<iframe src='http://www.adnet.example/frame.html'></iframe>"));
    fixture()->setRoute("www.adnet.example", "/frame.html", HttpReply::page("Ad"));
    main->txtURL()->setText("http://www.storytime.example/tales/framed.html");
    main->cmdGo()->click();
    QVERIFY(loaded(main, "http://www.storytime.example/tales/framed.html"));
    pnTest::settle(500);
    // The frame was never requested. The page's verdict still starts with the accepted line, so
    // the cancelled frame adds no verdict of its own.
    QVERIFY(fixture()->requestsTo("www.adnet.example", "/frame.html").isEmpty());
    QVERIFY(main->txtStatus()->text().startsWith("Would have accepted URL: http://www.storytime.example/tales/framed.html"));
    // The ad server is taken off the list again, because aAdServers is module state shared by
    // later cases.
    modPebblenook::aAdServers.removeAll("adnet.example");
}

void TestMainBrowsing::refusedFramesShowInTheVerdict()
{
    // A frame the page test takes for a page, and one the user opens inside a
    // frame of another site (a form sent): both would have been refused, both load.
    const QString framed = "http://www.storytime.example/tales/framed.html";
    // The page holds two frames. The first is on a host outside every site. The second is a widget
    // frame fixed over the whole window, so a click anywhere lands in it. The click helper script
    // is appended to the page.
    fixture()->setRoute("www.storytime.example", "/tales/framed.html",
                        HttpReply::page("Framed", "<iframe src='http://www.grownups.example/news.html'></iframe>"
                                                  "<iframe src='http://video.example/embed/widget' style='position:"
                                                  "fixed;left:0;top:0;width:100%;height:100%;border:0'></iframe>"
                                                  + pnTest::kFrameClickListener));
    // The widget frame's only content is a form whose submit button covers the whole frame;
    // sending it asks other.example for /search?q=x.
    fixture()->setRoute("video.example", "/embed/widget",
                        HttpReply::page("Widget", "<form action='http://other.example/search'><input type=hidden "
                                                  "name=q value=x><input type=submit value=go style='position:fixed;"
                                                  "left:0;top:0;width:100%;height:100%'></form>"
                                                  + pnTest::kFrameClickSender));
    fixture()->setRoute("other.example", "/search", HttpReply::page("Found"));
    frmMain *main = openAt(framed);
    QVERIFY(main);
    // The first verdict comes from the out-of-list frame and is polled, because frames finish
    // after the page does.
    QVERIFY(pnTest::waitUntil([&] {
        return main->txtStatus()->text() == "Would have rejected frame: http://www.grownups.example/news.html"
                                            " - Reason: Not in Allowed List";
    }));

    // The focus proxy is the widget that receives input for the web view, so clicks are sent to
    // it.
    QWidget *pageWidget = main->HTMLViewer1()->focusProxy();
    // Clicks at (100,100), which falls inside the full-window frame and its button, repeating
    // until the frame answers.
    QVERIFY(pnTest::clickUntilFrameAnswers(pageWidget, main->HTMLViewer1()->page(), QPoint(100, 100)));
    // The form's request actually went out, so the refused frame still loaded.
    QVERIFY(fixture()->waitForRequest("other.example", "/search"));
    // The frame verdict names the full address the form sent, query included.
    QCOMPARE(main->txtStatus()->text(), QString("Would have rejected frame: http://other.example/search?q=x"
                                                " - Reason: Not in Allowed List"));
    // The top page stays the framed page; only the frame moved.
    QCOMPARE(main->HTMLViewer1()->url(), QUrl(framed));
}

void TestMainBrowsing::framesFilledAfterThePageOpenedShowInTheVerdict()
{
    // The page's own timer fills an empty named frame with a page of another
    // site long after the page opened: kid mode would have refused it; here it loads.
    const QString late = "http://www.storytime.example/tales/late.html";
    const QString foreign = "http://evil.example/browse/t";
    // After the load event, a 1500 ms timer opens the foreign address in the frame named box, long
    // after the page itself finished.
    fixture()->setRoute("www.storytime.example", "/tales/late.html",
                        HttpReply::page("Late", "<iframe name=box></iframe><script>addEventListener('load', function () {"
                                                " setTimeout(function () { window.open('" + foreign
                                                + "', 'box'); }, 1500); });</script>"));
    frmMain *main = openAt(late);
    QVERIFY(main);
    // Waits for the frame's request instead of a fixed time, since the timer fires late.
    QVERIFY(fixture()->waitForRequest("evil.example", "/browse/t"));
    // The late frame still gets a verdict line, and the top page is untouched.
    QCOMPARE(main->txtStatus()->text(), "Would have rejected frame: " + foreign + " - Reason: Not in Allowed List");
    QCOMPARE(main->HTMLViewer1()->url(), QUrl(late));
}

void TestMainBrowsing::titleAndVerdictFollowALanguageChange()
{
    const QString news = "http://www.grownups.example/news.html";
    frmMain *main = openAt(news);
    QVERIFY(main);
    const QString verdict = "Would have rejected URL: " + news + " - Reason: Not in Allowed List";
    // The verdict for a page outside every site is polled, since it may be set after the load
    // finishes.
    QVERIFY(pnTest::waitUntil([&] { return main->txtStatus()->text() == verdict; }));
    QCOMPARE(main->windowTitle(), modLivery::lvProgramTitle + " | User: Default");

    // The parent picks another language in the chooser opened from the main window.
    modLanguages::aLangList = modLanguages::ListLangs();
    modMainForm::handleMenuGlobal("mnuChangeLanguages");
    // The chooser opened by the menu handler; null would mean it did not open.
    frmLangs *chooser = frmLangs::existing();
    QVERIFY(chooser);
    // findText gives -1 for an unknown name, and then pick returns false so QVERIFY fails.
    // activated is emitted by hand because setCurrentIndex alone does not emit it.
    auto pick = [chooser](const QString &name) {
        QComboBox *box = chooser->cmbLang();
        const int row = box->findText(name);
        box->setCurrentIndex(row);
        emit box->activated(row);
        return row >= 0;
    };
    QVERIFY(pick("German - Deutsch"));
    // At once, with no page loaded since.
    QCOMPARE(main->windowTitle(), modLivery::lvProgramTitle + " | Benutzer: Default");
    // In the expected text the verdict words and the reason are translated, while " - Reason: "
    // stays as it is.
    QCOMPARE(main->txtStatus()->text(),
             "Wäre abgewiesen worden URL: " + news + " - Reason: Nicht in der Liste erlaubter Websites");
    QCOMPARE(main->HTMLViewer1()->url(), QUrl(news));

    // A refused frame's verdict follows too; a hovered link's address is left as it is.
    main->txtURL()->setText("http://www.storytime.example/tales/framed.html");
    fixture()->setRoute("www.storytime.example", "/tales/framed.html",
                        HttpReply::page("Framed", "<iframe src='http://www.grownups.example/news.html'></iframe>"));
    main->cmdGo()->click();
    // The part every language shares, placed between the translated verdict words and the
    // translated reason.
    const QString frameVerdict = " frame: " + news + " - Reason: ";
    QVERIFY(pnTest::waitUntil(
        [&] {
            return main->txtStatus()->text()
                == "Wäre abgewiesen worden" + frameVerdict + "Nicht in der Liste erlaubter Websites";
        }));
    // Picking Spanish rewrites the German frame verdict in place.
    QVERIFY(pick("Spanish - Español"));
    QCOMPARE(main->windowTitle(), modLivery::lvProgramTitle + " | Usuario: Default");
    QCOMPARE(main->txtStatus()->text(), "Se habría rechazado" + frameVerdict + "No está en la lista permitida");
    // After a hover the status holds a bare address, which picking English must leave as it is.
    emit main->HTMLViewer1()->page()->linkHovered("http://www.storytime.example/songs/");
    QVERIFY(pick("English - English"));
    QCOMPARE(main->windowTitle(), modLivery::lvProgramTitle + " | User: Default");
    QCOMPARE(main->txtStatus()->text(), QString("http://www.storytime.example/songs/"));
    chooser->close();
    // The loaded language data is emptied once the chooser is closed.
    modLanguages::aLangData.clear();
}

void TestMainBrowsing::verdictLeavesTheHomePagePassAlone()
{
    frmMain *main = m_program->openMain();
    // A child's window has just begun to load its generated page.
    modGlobals::bLoadingHomePage = true;
    main->txtURL()->setText("http://www.grownups.example/news.html");
    main->cmdGo()->click();
    // A page outside every site loads and gets its real verdict while the flag is set.
    QVERIFY(loaded(main, "http://www.grownups.example/news.html"));
    QVERIFY(main->txtStatus()->text().startsWith("Would have rejected URL: http://www.grownups.example/news.html"));
    // Judging that page did not clear the flag, and the case resets it because it is module-wide
    // state.
    QVERIFY(modGlobals::bLoadingHomePage);
    modGlobals::bLoadingHomePage = false;
}

void TestMainBrowsing::homePageAndUnjudgedLoadsLeaveThePageRecordAlone()
{
    frmMain *main = m_program->openMain();
    QCOMPARE(main->txtURL()->text(), QString("http://www."));
    QCOMPARE(modPebblenook::currURL, QString("pnhomepage.html"));
    QVERIFY(main->HTMLViewer1()->url().isLocalFile());
    // The home page's pass is over once its load is done.
    QVERIFY(!modGlobals::bLoadingHomePage);

    // The home page's pass ended with its load: the first page judged after it
    // gets its true verdict.
    main->txtURL()->setText("http://www.grownups.example/news.html");
    main->cmdGo()->click();
    QVERIFY(loaded(main, "http://www.grownups.example/news.html"));
    QVERIFY(main->txtStatus()->text().startsWith("Would have rejected"));
    const QStringList history = modPebblenook::aURLS;

    // Loads that are no page to judge change nothing of the page record.
    for (const QString &other : {QString("about:blank"), QUrl::fromLocalFile(modPrefsStore::DBPrefs).toString()}) {
        // A marker in the status shows whether these loads write a verdict.
        main->txtStatus()->setText("verdict");
        main->txtURL()->setText(other);
        main->cmdGo()->click();
        // The wait ends once the viewer has left the news page and stopped loading.
        QVERIFY(pnTest::waitUntil([&] { return main->HTMLViewer1()->url() != QUrl("http://www.grownups.example/news.html")
                                                && !main->HTMLViewer1()->page()->isLoading(); }));
        pnTest::settle(200);
        QCOMPARE(main->txtStatus()->text(), QString("verdict"));
        // The field keeps what was typed, but currURL and the history still name the news page.
        QCOMPARE(main->txtURL()->text(), other);
        QCOMPARE(modPebblenook::currURL, QString("http://www.grownups.example/news.html"));
        QCOMPARE(modPebblenook::aURLS, history);
    }
}

void TestMainBrowsing::pagesReachedDuringASlowLoadAreRecorded_data()
{
    // An empty target makes the case press Home instead of following a link.
    QTest::addColumn<QString>("target"); // a link's address; empty: Home
    QTest::addColumn<QString>("lands");  // the address recorded
    QTest::newRow("link followed") << "http://www.storytime.example/tales/two.html"
                                   << "http://www.storytime.example/tales/two.html";
    // moved.html redirects to two.html, so the link is followed to one address and recorded under
    // the other.
    QTest::newRow("link that redirects") << "http://www.storytime.example/tales/moved.html"
                                         << "http://www.storytime.example/tales/two.html";
    QTest::newRow("Home") << "" << "pnhomepage.html";
}

void TestMainBrowsing::pagesReachedDuringASlowLoadAreRecorded()
{
    QFETCH(QString, target);
    QFETCH(QString, lands);
    const QString slow = "http://www.storytime.example/tales/slow.html";
    // The page shows its title and link at once, but its image answers only after 4000 ms, so the
    // page keeps loading.
    fixture()->setRoute("www.storytime.example", "/tales/slow.html",
                        HttpReply::page("Slow", "<a id='l' href='" + target + "'>next</a><img src='/pics/slow.png'>"));
    fixture()->setRoute("www.storytime.example", "/pics/slow.png", HttpReply::data("x", "image/png").withDelay(4000));
    fixture()->setRoute("www.storytime.example", "/tales/two.html", HttpReply::page("Two"));
    fixture()->setRoute("www.storytime.example", "/tales/moved.html",
                        HttpReply::redirect("http://www.storytime.example/tales/two.html"));
    frmMain *main = m_program->openMain();
    HTMLViewer *view = main->HTMLViewer1();
    main->txtURL()->setText(slow);
    main->cmdGo()->click();
    // Waits for currURL and the title to show the slow page while its image is still pending.
    QVERIFY(pnTest::waitUntil([&] { return modPebblenook::currURL == slow && view->pageTitle() == "Slow"; }));
    // The page is still loading, so the next navigation happens in the middle of that load.
    QVERIFY(view->page()->isLoading());
    const QStringList history = modPebblenook::aURLS;

    // Home goes through its menu action; a link is followed by clicking it from script.
    if (target.isEmpty())
        main->menuItem("mnuHome")->trigger();
    else
        view->page()->runJavaScript("document.getElementById('l').click();");
    // Done once the viewer has left the slow page and the new load has finished.
    QVERIFY(pnTest::waitUntil([&] { return view->url() != QUrl(slow) && !view->page()->isLoading(); }));
    pnTest::settle(200);
    QCOMPARE(modPebblenook::currURL, lands);
    if (target.isEmpty()) {
        // Going Home puts back the bare prefix in the field and adds nothing to the history.
        QCOMPARE(main->txtURL()->text(), QString("http://www."));
        QCOMPARE(modPebblenook::aURLS, history);
        // Back on the home page, a new width rebuilds it.
        main->showNormal();
        // DocumentBegin's first argument is the address being built, so the spy shows what was
        // reloaded.
        QSignalSpy begun(view, &HTMLViewer::DocumentBegin);
        main->resize(main->width() + 120, main->height() + 40);
        QVERIFY(pnTest::waitUntil([&] { return !begun.isEmpty(); }));
        QVERIFY(modPebblenook::isHomePageUrl(begun.first().at(0).toString()));
    } else {
        QCOMPARE(main->txtURL()->text(), lands);
        // Following a link appends exactly one entry, the landing address, after the slow page.
        QCOMPARE(modPebblenook::aURLS, history + QStringList{lands});
    }
}

void TestMainBrowsing::popUpsFollowTheOpenersSite_data()
{
    QTest::addColumn<QString>("opener");    // empty: the home page
    QTest::addColumn<bool>("opens");
    // The text expected in the log: a reason and the opener's address, separated by a tab.
    QTest::addColumn<QString>("logged");    // the blocked line's text part
    QTest::newRow("site allows pop-ups") << "http://www.storytime.example/tales/popper.html" << true << "";
    QTest::newRow("site forbids pop-ups") << "http://www.kidsgames.example/games/popper.html" << false
                                          << "Blocked - Popup not allowed\thttp://www.kidsgames.example/games/popper.html";
    QTest::newRow("outside every site") << "http://www.grownups.example/popper.html" << false
                                        << "Blocked - Not in Allowed List\thttp://www.grownups.example/popper.html";
}

void TestMainBrowsing::popUpsFollowTheOpenersSite()
{
    QFETCH(QString, opener);
    QFETCH(bool, opens);
    QFETCH(QString, logged);
    const QUrl openerUrl(opener);
    // The opener page, served at its own host and path, calls window.open for the prize page as
    // soon as it runs.
    fixture()->setRoute(openerUrl.host(), openerUrl.path(),
                        HttpReply::page("Popper", "<script>window.open('http://www.storytime.example/tales/prize.html');</script>"));
    fixture()->setRoute("www.storytime.example", "/tales/prize.html", HttpReply::page("Prize"));

    frmMain *main = openAt(opener);
    QVERIFY(main);
    if (opens) {
        // Scans the top-level widgets and answers for the first pop-up found, which must be
        // visible and showing Prize.
        QVERIFY(pnTest::waitUntil([] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *popup = qobject_cast<frmNewBrowser *>(w))
                    return popup->isVisible() && popup->HTMLViewer1()->pageTitle() == "Prize";
            return false;
        }));
        // An allowed pop-up gives no beep and no Blocked line in the log.
        QCOMPARE(m_program->seams->beeps, 0);
        QVERIFY(!MainWindowFixture::logText().contains("Blocked"));
        // It stands in the middle of the main screen.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *popup = qobject_cast<frmNewBrowser *>(w)) {
                // The pop-up frame's centre must be within 2 pixels (Manhattan distance) of the
                // centre of the primary screen's available area; a failure prints the centre it
                // got.
                const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
                QVERIFY2((popup->frameGeometry().center() - centre).manhattanLength() <= 2,
                         qPrintable(QString("%1,%2").arg(popup->frameGeometry().center().x()).arg(popup->frameGeometry().center().y())));
            }
    } else {
        // A blocked pop-up beeps exactly once, and the wait ends on that beep.
        QVERIFY(pnTest::waitUntil([&] { return m_program->seams->beeps == 1; }));
        pnTest::settle(300);
        // The prize page was never requested, the log names the opener with the reason, and no
        // pop-up window exists.
        QVERIFY(fixture()->requestsTo("www.storytime.example", "/tales/prize.html").isEmpty());
        QVERIFY2(MainWindowFixture::logText().contains(logged), qPrintable(MainWindowFixture::logText()));
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<frmNewBrowser *>(w));
    }
}

void TestMainBrowsing::searchWordsArePercentEncoded()
{
    // The stored search prefix; the words typed are appended after q=.
    modPrefsStore::savePrefsData("txtSearch", "http://search.kidsafe.example/search?q=");
    fixture()->setRoute("search.kidsafe.example", "/search", HttpReply::page("Results"));
    frmMain *main = m_program->openMain();
    main->txtSearch()->setText("fish & chips");
    QTest::keyClick(main->txtSearch(), Qt::Key_Return);
    QVERIFY(fixture()->waitForRequest("search.kidsafe.example", "/search"));
    // "fish & chips" reaches the server as q=fish%20%26%20chips: each blank becomes %20 and the
    // ampersand becomes %26, so it cannot split the query.
    QCOMPARE(fixture()->requestsTo("search.kidsafe.example", "/search").first().query, QString("q=fish%20%26%20chips"));
    QVERIFY(loaded(main, "http://search.kidsafe.example/search?q=fish%20%26%20chips"));

    // The button does the same; empty words search for the prefix alone.
    fixture()->clearRequests();
    main->txtSearch()->clear();
    main->cmdSearch()->click();
    QVERIFY(fixture()->waitForRequest("search.kidsafe.example", "/search"));
    // With no words, the request carries the prefix's q= and nothing after it.
    QCOMPARE(fixture()->requestsTo("search.kidsafe.example", "/search").first().query, QString("q="));
}

// An address typed or pasted with blanks around it asks for the page typed,
// and the verdict line, the address field and the history name that page.
void TestMainBrowsing::typedAddressWithBlanksLoadsThePageTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    const QString trail = QStringLiteral("http://www.storytime.example/tales/trail.html");
    QTest::newRow("a blank after") << trail + " " << false;
    QTest::newRow("a blank before") << " " + trail << false;
    QTest::newRow("pasted with blanks, a tab and a line end") << "\t " + trail + " \r\n" << true;
}

void TestMainBrowsing::typedAddressWithBlanksLoadsThePageTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    // The clean address each typed form must resolve to.
    const QString trail = QStringLiteral("http://www.storytime.example/tales/trail.html");
    const QString before = QStringLiteral("http://www.grownups.example/news.html");
    fixture()->setRoute("www.storytime.example", "/tales/trail.html", HttpReply::page("Trail"));
    // A page is opened first, so the history has an entry before the trail page to check.
    frmMain *main = openAt(before);
    QVERIFY(main);
    // Only requests made by the typed address are kept for the count below.
    fixture()->clearRequests();

    if (pasted) {
        // The field is emptied first, so the paste alone makes up its text.
        main->txtURL()->clear();
        QGuiApplication::clipboard()->setText(typed);
        main->txtURL()->paste();
    } else {
        main->txtURL()->setText(typed);
    }
    QTest::keyClick(main->txtURL(), Qt::Key_Return);
    // Its result is not checked; a timeout shows up in the address comparison that follows.
    pnTest::waitUntil(
        [&] { return main->HTMLViewer1()->url() != QUrl(before) && !main->HTMLViewer1()->page()->isLoading(); });
    // Fully encoded form, so a blank kept inside the address as %20 would fail the match.
    QCOMPARE(main->HTMLViewer1()->url().toString(QUrl::FullyEncoded), trail);
    QVERIFY(loaded(main, trail));
    QStringList asked;
    // Favicon requests are ignored; exactly one page request, the trail page, must remain.
    for (const pnTest::HttpRequest &request : fixture()->requests())
        if (request.path != "/favicon.ico")
            asked << request.host + request.path;
    QCOMPARE(asked, QStringList{"www.storytime.example/tales/trail.html"});
    pnTest::settle(300); // the page's own load events come and go
    QCOMPARE(main->txtStatus()->text(), "Would have accepted URL: " + trail);
    QCOMPARE(main->txtURL()->text(), trail);
    QCOMPARE(modPebblenook::currURL, trail);
    QCOMPARE(modPebblenook::aURLS.value(modPebblenook::iCurrentPage), trail);
    // The entry before the current one is the page open before the trailed address was typed.
    QCOMPARE(modPebblenook::aURLS.value(modPebblenook::iCurrentPage - 1), before);
}

void TestMainBrowsing::homePageFollowsTheWindowsWidth()
{
    frmMain *main = m_program->openMain();
    // The window is restored so the resizes below take effect.
    main->showNormal();
    HTMLViewer *view = main->HTMLViewer1();
    // Whatever the opening sizes asked for has been built and shown.
    auto settled = [&] {
        pnTest::settle(400);
        return !view->page()->isLoading() && view->viewWidth() == view->widthAtLastLoad();
    };
    QVERIFY(pnTest::waitUntil(settled));
    QSignalSpy begun(view, &HTMLViewer::DocumentBegin);
    // Two sizes 50 ms apart act as a drag, and only one rebuild, for the last size, may follow.
    main->resize(700, 500);
    pnTest::settle(50);
    main->resize(900, 600); // a drag: only the settled size counts
    QVERIFY(pnTest::waitUntil([&] { return begun.size() >= 1; }));
    pnTest::settle(500);
    // After another half second there is still just one rebuild, and it is of the home page.
    QCOMPARE(begun.size(), 1);
    QVERIFY(modPebblenook::isHomePageUrl(begun.first().at(0).toString()));

    // On any other page a resize leaves the page as it is.
    main->txtURL()->setText("http://www.storytime.example/tales/index.html");
    main->cmdGo()->click();
    QVERIFY(loaded(main, "http://www.storytime.example/tales/index.html"));
    // Earlier signals are dropped, so any rebuild caused by the resize on a normal page would
    // show.
    begun.clear();
    main->resize(640, 480);
    pnTest::settle(600);
    QCOMPARE(begun.size(), 0);
}

// A home page that cannot be written (a folder stands where its file goes)
// shows from its text, and it is the home page all the same: its address, its
// rebuild for a new width and Add Website's proposal are the home page's, not
// those of the page shown before it.
void TestMainBrowsing::homePageShownFromItsTextIsTheHomePage()
{
    const QString story = QStringLiteral("http://www.storytime.example/tales/index.html");
    frmMain *main = openAt(story);
    QVERIFY(main);
    QCOMPARE(modPebblenook::currURL, story);
    main->showNormal();
    // Something is placed at the home page's file path so it cannot be written, and isBlocked
    // confirms that before going on.
    pnTest::BlockedFile blocked(modUsefulFunctions::getProgramFolder() + QStringLiteral("/pnhomepage.html"));
    QVERIFY(blocked.isBlocked());
    // The records are emptied, so the message count below counts only what this Home press causes.
    m_program->seams->clearRecords();

    HTMLViewer *view = main->HTMLViewer1();
    // Home is pressed through the toolbar handler, by its item name.
    modMainForm::handleTbMainClickGlobal(QStringLiteral("tiHome"));
    QVERIFY(pnTest::waitUntil(
        [&] { return !view->page()->isLoading() && view->pageTitle() == QLatin1String("Pebblenook Homepage"); }));
    // The user is told once that the file could not be written, yet currURL and the field are
    // those of the home page.
    QCOMPARE(m_program->seams->messages.size(), 1);
    QCOMPARE(modPebblenook::currURL, QStringLiteral("pnhomepage.html"));
    QCOMPARE(main->txtURL()->text(), QStringLiteral("http://www."));

    main->AddWebsiteClick();
    frmAdd *dialog = frmAdd::existing();
    QVERIFY(dialog);
    QCOMPARE(dialog->txtURL()->text(), QStringLiteral("http://"));
    QCOMPARE(dialog->txtName()->text(), QString());
    dialog->close();

    // A new width builds it again, for that width, still from its text. The
    // window is no longer maximised (however late a busy machine carries that
    // out), and the new width is one it can take (not below its smallest).
    QVERIFY(pnTest::waitUntil([&] { return !main->isMaximized(); }));
    const int before = view->widthAtLastLoad();
    // Narrows by 120 unless that falls below the window's smallest width; otherwise it widens by
    // 120. For example, 800 wide with a minimum of 500 gives 680, while 560 wide gives 680 too,
    // because 440 is below 500.
    const int width = main->width() - 120 >= main->minimumSizeHint().width() ? main->width() - 120
                                                                               : main->width() + 120;
    main->resize(width, main->height());
    // Waits until the view's width has changed and the page has been rebuilt at that width. On
    // failure it prints both build widths, the view width, the window size and the state.
    QVERIFY2(pnTest::waitUntil(
                 [&] {
                     return view->viewWidth() != before && view->widthAtLastLoad() == view->viewWidth()
                         && !view->page()->isLoading();
                 }),
             qPrintable(QStringLiteral("built for %1, then for %2; the view is %3 wide%4; window %5x%6, state %7")
                            .arg(before)
                            .arg(view->widthAtLastLoad())
                            .arg(view->viewWidth())
                            .arg(view->page()->isLoading() ? QStringLiteral(" and loading") : QString())
                            .arg(main->width())
                            .arg(main->height())
                            .arg(int(main->windowState()))));
    QCOMPARE(modPebblenook::currURL, QStringLiteral("pnhomepage.html"));
    // Rebuilding from the text does not tell the user a second time.
    QCOMPARE(m_program->seams->messages.size(), 1); // told once
}

bool TestMainBrowsing::anotherUserChosenThenBack(frmMain *main)
{
    // The stored user is Default before the sqlite3 tool changes it to Ann and adds her list,
    // which holds one site, Zoo.
    modPrefsStore::savePrefsData("currUser", "Default");
    // Returns false if the tool fails, and the caller's QVERIFY then stops the case.
    if (!pnTest::otherProgramWritesStore(
            modPrefsStore::DBPrefs,
            "update prefs set Value = 'Ann' where Name = 'currUser';"
            "insert into prefs values ('AnnSiteList', 'Zoo|http://www.zoo.example/|True|True|True|True|True|Local,none|True*^*');"))
        return false;
    // Another window had the focus; the main window takes it back.
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    if (!QTest::qWaitForWindowActive(&elsewhere, pnTest::kConditionWait))
        return false;
    main->activateWindow();
    // True only once the main window is active again; the callers then wait for the title to name
    // Ann.
    return QTest::qWaitForWindowActive(main, pnTest::kConditionWait);
}

// The list, the filter and the title become the other user's; the page the
// parent reads stays, with what was typed into it.
void TestMainBrowsing::anotherUserChosenLeavesThePageBeingRead()
{
    const QString url = QStringLiteral("http://www.storytime.example/tales/form.html");
    fixture()->setRoute("www.storytime.example", "/tales/form.html",
                        HttpReply::page("Story Form", "<form><input id='words' name='words'></form>"));
    frmMain *main = openAt(url);
    QVERIFY(main);
    HTMLViewer *view = main->HTMLViewer1();
    // Fills the form field from script, and the trailing true gives runScript a value to report
    // success.
    QVERIFY(pnTest::runScript(view->page(), "document.getElementById('words').value = 'once upon'; true"));
    // Any reload of the page after the user change would be caught by this spy.
    QSignalSpy begun(view, &HTMLViewer::DocumentBegin);

    QVERIFY(anotherUserChosenThenBack(main));
    QVERIFY(pnTest::waitUntil([&] { return main->windowTitle().endsWith(QLatin1String(": Ann")); }));
    pnTest::settle(500);
    // No document was begun, the address is the same, and the typed words are still in the field,
    // so the page was not reloaded.
    QCOMPARE(begun.size(), 0);
    QCOMPARE(view->url(), QUrl(url));
    QCOMPARE(pnTest::runScript(view->page(), "document.getElementById('words').value").value_or(QVariant()),
             QVariant(QStringLiteral("once upon")));
    // The filter now holds Ann's single site: a Zoo page is accepted and a Story Time page is not.
    QCOMPARE(modPebblenook::aClsWebsites.size(), 1);
    QVERIFY(modPebblenook::isWebsiteAccepted("http://www.zoo.example/lions.html"));
    QVERIFY(!modPebblenook::isWebsiteAccepted("http://www.storytime.example/tales/index.html"));
}

// A home page on show is built again, with the other user's sites.
void TestMainBrowsing::anotherUserChosenRebuildsTheHomePageShown()
{
    frmMain *main = m_program->openMain();
    HTMLViewer *view = main->HTMLViewer1();
    QVERIFY(anotherUserChosenThenBack(main));
    QVERIFY(pnTest::waitUntil([&] {
        // The HTML is read only when no load is running, and the wait ends once the rebuilt home
        // page lists Ann's Zoo site.
        const std::optional<QString> html = view->page()->isLoading() ? std::nullopt : pnTest::pageHtml(view->page());
        return html && html->contains(QLatin1String("http://www.zoo.example/"));
    }));
    QVERIFY(main->windowTitle().endsWith(QLatin1String(": Ann")));
    // The title names Ann while currURL still names the home page.
    QCOMPARE(modPebblenook::currURL, QStringLiteral("pnhomepage.html"));
}

PN_WEBENGINE_TEST_MAIN(TestMainBrowsing)
#include "tst_mainbrowsing.moc"
