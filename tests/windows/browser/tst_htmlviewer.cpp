// The web-view adapter against real pages served by the loopback fixture.

#include "support/WebEngineTestMain.h"
#include "windows/browser/HTMLViewer.h"
#include "support/EventLoopWait.h"
#include "support/PageScript.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

using pnTest::HttpReply;

namespace {

// Records every event of one view, in order, as "Event url-or-text".
struct EventLog {
    QStringList events;
    QStringList vetoed;          // addresses to cancel
    bool newWindowAllowed = false;
    std::vector<std::unique_ptr<HTMLViewer>> popups;

    void attach(HTMLViewer &view, const QString &tag = QString())
    {
        view.setCancelLoadHandler([this, tag](const QString &url, modPebblenook::NavigationOrigin origin) {
            const bool mainFrame = origin == modPebblenook::NavigationOrigin::MainFrame;
            events << tag + (mainFrame ? "CancelLoad " : "CancelLoad(frame) ") + url;
            return vetoed.contains(url);
        });
        view.setNewWindowHandler([this]() -> HTMLViewer * {
            events << "NewWindow";
            if (!newWindowAllowed)
                return nullptr;
            popups.push_back(std::make_unique<HTMLViewer>());
            attach(*popups.back(), "popup:");
            return popups.back().get();
        });
        QObject::connect(&view, &HTMLViewer::DocumentBegin, [this, tag](const QString &u) { events << tag + "DocumentBegin " + u; });
        QObject::connect(&view, &HTMLViewer::DocumentComplete, [this, tag](const QString &u) { events << tag + "DocumentComplete " + u; });
        QObject::connect(&view, &HTMLViewer::LoadEnded, [this, tag](const QString &u, bool ok) {
            events << tag + (ok ? "LoadEnded ok " : "LoadEnded failed ") + u;
        });
        QObject::connect(&view, &HTMLViewer::StatusChanged, [this, tag](const QString &t) { events << tag + "StatusChanged " + t; });
        QObject::connect(&view, &HTMLViewer::TitleChanged, [this, tag](const QString &t) { events << tag + "TitleChanged " + t; });
    }
    QStringList matching(const QString &prefix) const
    {
        QStringList out;
        for (const QString &e : events)
            if (e.startsWith(prefix))
                out << e;
        return out;
    }
};

} // namespace

class TestHTMLViewer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void acceptedPageRaisesItsEventsInOrder();
    void cancelledPageRaisesNoBeginAndNeverLoads_data();
    void cancelledPageRaisesNoBeginAndNeverLoads();
    void redirectsAndFramesAreAskedButPicturesAreNot();
    void everyCommittedPageBeginsEvenDuringASlowLoad_data();
    void everyCommittedPageBeginsEvenDuringASlowLoad();
    void popUpBeginsOnceAtTheAddressItLandsOn();
    void newWindowRefusedOpensNothing();
    void newWindowAcceptedLoadsInTheGivenView();
    void hoversPassOnlyChangesAndCommitsKeepTheStatus();
    void localFileAndUntitledPagesGiveNoStandInTitle();
    void addressTextWithoutSchemeIsAWebAddress();
    void typedAddressEncodedOnce_data();
    void typedAddressEncodedOnce();
    void editCommandsActOnThePage();

private:
    pnTest::HttpFixture *fixture() { return pnTest::webFixture(); }
    static bool waitFor(const EventLog &log, const QString &event, int ms = 20000)
    {
        return pnTest::waitUntil([&] { return log.events.contains(event); }, ms);
    }
};

void TestHTMLViewer::init()
{
    fixture()->clearRoutes();
    fixture()->clearRequests();
}

void TestHTMLViewer::acceptedPageRaisesItsEventsInOrder()
{
    fixture()->setRoute("www.kidsgames.example", "/puzzles/index.html", HttpReply::page("Puzzle Corner", "<p>hi</p>"));
    HTMLViewer view;
    view.resize(640, 480);
    view.show();
    EventLog log;
    log.attach(view);

    const QString url = "http://www.kidsgames.example/puzzles/index.html";
    view.loadURL(url);
    QVERIFY(waitFor(log, "LoadEnded ok " + url));
    QVERIFY(pnTest::waitUntil([&] { return log.events.contains("TitleChanged Puzzle Corner"); }));

    // The stand-in title (the address without its scheme) never reaches the program,
    // and the empty hover the engine sends at commit is not a status change.
    QCOMPARE(log.matching("TitleChanged"), QStringList{"TitleChanged Puzzle Corner"});
    QCOMPARE(log.matching("StatusChanged"), QStringList{});
    const QStringList order = {"CancelLoad " + url, "DocumentBegin " + url, "DocumentComplete " + url};
    QCOMPARE(log.matching("CancelLoad").first(), order[0]);
    QVERIFY(log.events.indexOf(order[0]) < log.events.indexOf(order[1]));
    QVERIFY(log.events.indexOf(order[1]) < log.events.indexOf(order[2]));
    QCOMPARE(view.pageTitle(), QString("Puzzle Corner"));
}

void TestHTMLViewer::cancelledPageRaisesNoBeginAndNeverLoads_data()
{
    QTest::addColumn<bool>("byScript");
    QTest::newRow("typed address") << false;
    QTest::newRow("page script") << true;
}

void TestHTMLViewer::cancelledPageRaisesNoBeginAndNeverLoads()
{
    QFETCH(bool, byScript);
    fixture()->setRoute("www.kidsgames.example", "/", HttpReply::page("Kids Games"));
    fixture()->setRoute("www.grownups.example", "/news.html", HttpReply::page("Grown-up News"));
    HTMLViewer view;
    view.resize(640, 480);
    view.show();
    EventLog log;
    log.attach(view);
    view.loadURL("http://www.kidsgames.example/");
    QVERIFY(waitFor(log, "LoadEnded ok http://www.kidsgames.example/"));
    log.events.clear();

    const QString refused = "http://www.grownups.example/news.html";
    log.vetoed << refused;
    if (byScript)
        view.page()->runJavaScript("location.href = '" + refused + "';");
    else
        view.loadURL(refused);
    QVERIFY(waitFor(log, "CancelLoad " + refused));
    pnTest::settle(500);
    QCOMPARE(log.events, QStringList{"CancelLoad " + refused});
    QVERIFY(fixture()->requestsTo("www.grownups.example", "/news.html").isEmpty());

    // The same address, allowed afterwards, begins normally.
    log.vetoed.clear();
    view.loadURL(refused);
    QVERIFY(waitFor(log, "DocumentComplete " + refused));
    QVERIFY(log.events.contains("DocumentBegin " + refused));
}

void TestHTMLViewer::redirectsAndFramesAreAskedButPicturesAreNot()
{
    fixture()->setRoute("www.kidsgames.example", "/go", HttpReply::redirect("http://www.kidsgames.example/arcade/"));
    fixture()->setRoute("www.kidsgames.example", "/arcade/",
                        HttpReply::page("Arcade", "<img src='/pics/star.png'>"
                                                  "<iframe src='http://video.kidstube.example/embed/7'></iframe>"
                                                  "<iframe src='http://ads.adnet.example/banner.html'></iframe>"));
    fixture()->setRoute("video.kidstube.example", "/embed/7", HttpReply::page("Clip"));
    fixture()->setRoute("ads.adnet.example", "/banner.html", HttpReply::page("Buy"));
    fixture()->setRoute("www.kidsgames.example", "/pics/star.png", HttpReply::data("x", "image/png"));
    HTMLViewer view;
    view.resize(640, 480);
    view.show();
    EventLog log;
    log.attach(view);
    log.vetoed << "http://ads.adnet.example/banner.html";

    view.loadURL("http://www.kidsgames.example/go");
    QVERIFY(waitFor(log, "LoadEnded ok http://www.kidsgames.example/arcade/"));
    QVERIFY(fixture()->waitForRequest("video.kidstube.example", "/embed/7"));
    QVERIFY(fixture()->waitForRequest("www.kidsgames.example", "/pics/star.png"));

    // The page begins once, at the address it ended at.
    QCOMPARE(log.matching("DocumentBegin"), QStringList{"DocumentBegin http://www.kidsgames.example/arcade/"});
    QCOMPARE(log.matching("CancelLoad"), (QStringList{
                 "CancelLoad http://www.kidsgames.example/go",
                 "CancelLoad http://www.kidsgames.example/arcade/",
                 "CancelLoad(frame) http://video.kidstube.example/embed/7",
                 "CancelLoad(frame) http://ads.adnet.example/banner.html",
             }));
    QVERIFY(fixture()->requestsTo("ads.adnet.example", "/banner.html").isEmpty());

    // A cancelled redirect stops the load before the target is fetched.
    log.events.clear();
    log.vetoed << "http://www.kidsgames.example/arcade/";
    fixture()->clearRequests();
    view.loadURL("http://www.kidsgames.example/go");
    QVERIFY(waitFor(log, "CancelLoad http://www.kidsgames.example/arcade/"));
    QVERIFY(pnTest::waitUntil([&] { return !log.matching("LoadEnded").isEmpty(); }));
    QVERIFY(!log.events.contains("DocumentComplete http://www.kidsgames.example/arcade/"));
    QVERIFY(fixture()->requestsTo("www.kidsgames.example", "/arcade/").isEmpty());
    // Nothing was shown in its place: no page began.
    QCOMPARE(log.matching("DocumentBegin"), QStringList{});
}

void TestHTMLViewer::everyCommittedPageBeginsEvenDuringASlowLoad_data()
{
    QTest::addColumn<QString>("how");    // "link", "address", "file" or "back" (to the page before)
    QTest::addColumn<QString>("target"); // what is followed or loaded
    QTest::addColumn<QString>("lands");  // the address the page ends at

    const QString site = "http://www.kidsgames.example";
    QTest::newRow("link followed") << "link" << site + "/two.html" << site + "/two.html";
    QTest::newRow("link to a redirect") << "link" << site + "/go" << site + "/arcade/";
    QTest::newRow("address typed") << "address" << site + "/two.html" << site + "/two.html";
    QTest::newRow("address that redirects") << "address" << site + "/go" << site + "/arcade/";
    QTest::newRow("the same page again") << "address" << site + "/slow.html" << site + "/slow.html";
    QTest::newRow("local home page") << "file" << "pnhomepage.html" << "pnhomepage.html";
    QTest::newRow("back") << "back" << site + "/two.html" << site + "/two.html";
}

void TestHTMLViewer::everyCommittedPageBeginsEvenDuringASlowLoad()
{
    QFETCH(QString, how);
    QFETCH(QString, target);
    QFETCH(QString, lands);
    // A page whose picture takes seconds: the engine is still busy with it
    // when the next navigation starts.
    fixture()->setRoute("www.kidsgames.example", "/slow.html",
                        HttpReply::page("Slow", "<a id='l' href='" + target + "'>next</a><img src='/pics/slow.png'>"));
    fixture()->setRoute("www.kidsgames.example", "/pics/slow.png", HttpReply::data("x", "image/png").withDelay(4000));
    fixture()->setRoute("www.kidsgames.example", "/two.html", HttpReply::page("Two"));
    fixture()->setRoute("www.kidsgames.example", "/go", HttpReply::redirect("http://www.kidsgames.example/arcade/"));
    fixture()->setRoute("www.kidsgames.example", "/arcade/", HttpReply::page("Arcade"));
    QTemporaryDir dir;
    if (how == "file") {
        QFile home(dir.filePath(target));
        QVERIFY(home.open(QIODevice::WriteOnly));
        home.write("<html><head><title>Home</title></head><body>home</body></html>");
        target = home.fileName();
        lands = QUrl::fromLocalFile(target).toString(QUrl::FullyEncoded);
    }
    HTMLViewer view;
    view.resize(640, 480);
    view.show();
    EventLog log;
    log.attach(view);

    QStringList begun;
    if (how == "back") {
        view.loadURL(target);
        QVERIFY(waitFor(log, "DocumentComplete " + target));
        log.events.clear();
    }
    const QString slow = "http://www.kidsgames.example/slow.html";
    view.loadURL(slow);
    QVERIFY(pnTest::waitUntil([&] { return log.events.contains("TitleChanged Slow"); }));
    QVERIFY(view.page()->isLoading());
    if (how == "link")
        view.page()->runJavaScript("document.getElementById('l').click();");
    else if (how == "file")
        view.loadFile(target);
    else if (how == "back")
        view.back();
    else
        view.loadURL(target);
    QVERIFY(waitFor(log, "DocumentComplete " + lands));
    begun << "DocumentBegin " + slow << "DocumentBegin " + lands;
    QCOMPARE(log.matching("DocumentBegin"), begun);
    QVERIFY(log.events.indexOf("DocumentBegin " + lands) < log.events.indexOf("DocumentComplete " + lands));
}

void TestHTMLViewer::popUpBeginsOnceAtTheAddressItLandsOn()
{
    // A pop-up's first page: the engine shows the requested address in the new
    // view before anything has arrived for it.
    fixture()->setRoute("www.kidsgames.example", "/popper.html",
                        HttpReply::page("Popper", "<script>window.open('http://www.kidsgames.example/go');</script>"));
    fixture()->setRoute("www.kidsgames.example", "/go",
                        HttpReply::redirect("http://www.kidsgames.example/arcade/").withDelay(500));
    fixture()->setRoute("www.kidsgames.example", "/arcade/",
                        HttpReply::page("Arcade", "<a id='l' href='/two.html'>next</a><img src='/pics/slow.png'>"));
    fixture()->setRoute("www.kidsgames.example", "/pics/slow.png", HttpReply::data("x", "image/png").withDelay(4000));
    fixture()->setRoute("www.kidsgames.example", "/two.html", HttpReply::page("Two"));
    HTMLViewer view;
    view.resize(640, 480);
    view.show();
    EventLog log;
    log.newWindowAllowed = true;
    log.attach(view);
    view.loadURL("http://www.kidsgames.example/popper.html");
    QVERIFY(pnTest::waitUntil([&] { return log.events.contains("popup:TitleChanged Arcade"); }));
    QCOMPARE(log.matching("popup:DocumentBegin"), QStringList{"popup:DocumentBegin http://www.kidsgames.example/arcade/"});

    // A link followed in it while its picture is still on its way.
    log.popups.front()->page()->runJavaScript("document.getElementById('l').click();");
    QVERIFY(waitFor(log, "popup:DocumentComplete http://www.kidsgames.example/two.html"));
    QCOMPARE(log.matching("popup:DocumentBegin"), (QStringList{
                 "popup:DocumentBegin http://www.kidsgames.example/arcade/",
                 "popup:DocumentBegin http://www.kidsgames.example/two.html",
             }));
}

void TestHTMLViewer::newWindowRefusedOpensNothing()
{
    fixture()->setRoute("www.kidsgames.example", "/popper.html",
                        HttpReply::page("Popper", "<script>window.open('http://www.prizes.example/win.html');</script>"));
    fixture()->setRoute("www.prizes.example", "/win.html", HttpReply::page("You won"));
    HTMLViewer view;
    view.resize(640, 480);
    view.show();
    EventLog log;
    log.attach(view);
    view.loadURL("http://www.kidsgames.example/popper.html");
    QVERIFY(waitFor(log, "NewWindow"));
    pnTest::settle(500);
    QVERIFY(log.matching("popup:").isEmpty());
    QVERIFY(fixture()->requestsTo("www.prizes.example", "/win.html").isEmpty());
}

void TestHTMLViewer::newWindowAcceptedLoadsInTheGivenView()
{
    fixture()->setRoute("www.kidsgames.example", "/popper.html",
                        HttpReply::page("Popper", "<script>window.open('http://www.kidsgames.example/help.html');</script>"));
    fixture()->setRoute("www.kidsgames.example", "/help.html", HttpReply::page("Game Help"));
    HTMLViewer view;
    view.resize(640, 480);
    view.show();
    EventLog log;
    log.newWindowAllowed = true;
    log.attach(view);
    view.loadURL("http://www.kidsgames.example/popper.html");
    QVERIFY(waitFor(log, "popup:DocumentComplete http://www.kidsgames.example/help.html"));
    // The new view judges the pop-up's first page itself.
    QVERIFY(log.events.contains("popup:CancelLoad http://www.kidsgames.example/help.html"));
    QVERIFY(pnTest::waitUntil([&] { return log.events.contains("popup:TitleChanged Game Help"); }));
    QCOMPARE(log.popups.size(), size_t(1));
}

void TestHTMLViewer::hoversPassOnlyChangesAndCommitsKeepTheStatus()
{
    fixture()->setRoute("www.kidsgames.example", "/a.html", HttpReply::page("A"));
    fixture()->setRoute("www.kidsgames.example", "/b.html", HttpReply::page("B"));
    HTMLViewer view;
    view.resize(640, 480);
    view.show();
    EventLog log;
    log.attach(view);
    view.loadURL("http://www.kidsgames.example/a.html");
    QVERIFY(waitFor(log, "LoadEnded ok http://www.kidsgames.example/a.html"));

    QWebEnginePage *page = view.page();
    emit page->linkHovered("http://www.kidsgames.example/b.html");
    emit page->linkHovered("http://www.kidsgames.example/b.html");
    emit page->linkHovered("");
    emit page->linkHovered("http://www.kidsgames.example/b.html");
    QCOMPARE(log.matching("StatusChanged"), (QStringList{
                 "StatusChanged http://www.kidsgames.example/b.html",
                 "StatusChanged ",
                 "StatusChanged http://www.kidsgames.example/b.html",
             }));

    // Following the hovered link: the engine's empty hover at commit is not passed on.
    log.events.clear();
    view.page()->runJavaScript("location.href = 'http://www.kidsgames.example/b.html';");
    QVERIFY(waitFor(log, "LoadEnded ok http://www.kidsgames.example/b.html"));
    pnTest::settle(200);
    QCOMPARE(log.matching("StatusChanged"), QStringList{});
}

void TestHTMLViewer::localFileAndUntitledPagesGiveNoStandInTitle()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("pnhomepage.html");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><head><title>Pebblenook Homepage</title></head><body>home</body></html>");
    }
    fixture()->setRoute("www.kidsgames.example", "/plain.html", HttpReply::html("<html><body>no title</body></html>"));
    HTMLViewer view;
    view.resize(640, 480);
    view.show();
    EventLog log;
    log.attach(view);

    view.loadFile(file);
    const QString fileUrl = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    QVERIFY(waitFor(log, "DocumentComplete " + fileUrl));
    QVERIFY(pnTest::waitUntil([&] { return log.events.contains("TitleChanged Pebblenook Homepage"); }));
    QCOMPARE(log.matching("TitleChanged"), QStringList{"TitleChanged Pebblenook Homepage"});
    QCOMPARE(log.matching("CancelLoad"), QStringList{"CancelLoad " + fileUrl});

    log.events.clear();
    view.loadURL("http://www.kidsgames.example/plain.html");
    QVERIFY(waitFor(log, "DocumentComplete http://www.kidsgames.example/plain.html"));
    pnTest::settle(300);
    QCOMPARE(log.matching("TitleChanged"), QStringList{});
    QCOMPARE(view.pageTitle(), QString());
}

void TestHTMLViewer::addressTextWithoutSchemeIsAWebAddress()
{
    fixture()->setRoute("www.kidsgames.example", "/", HttpReply::page("Kids Games"));
    HTMLViewer view;
    EventLog log;
    log.attach(view);
    view.loadURL("");
    view.loadURL("www.kidsgames.example");
    QVERIFY(waitFor(log, "DocumentComplete http://www.kidsgames.example/"));
    QCOMPARE(log.matching("CancelLoad"), QStringList{"CancelLoad http://www.kidsgames.example/"});
}

// An address as typed, with a stray "%": each character is encoded once, the
// escapes typed stay as they are, so the page asked for is the page typed.
void TestHTMLViewer::typedAddressEncodedOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path"); // as the site receives it
    QTest::newRow("stray percent and a space") << "www.kidsgames.example/a% b" << "/a%25%20b";
    QTest::newRow("typed escapes beside a stray percent")
        << "http://www.kidsgames.example/a%20b/c%2Fd% e" << "/a%20b/c%2Fd%25%20e";
}

void TestHTMLViewer::typedAddressEncodedOnce()
{
    QFETCH(QString, typed);
    QFETCH(QString, path);
    fixture()->setRoute("www.kidsgames.example", path, HttpReply::page("Found"));
    fixture()->setFallback(HttpReply::html("another page", 404));
    HTMLViewer view;
    EventLog log;
    log.attach(view);
    view.loadURL(typed);
    QVERIFY(waitFor(log, "DocumentComplete http://www.kidsgames.example" + path));
    const QList<pnTest::HttpRequest> requests = fixture()->requestsTo("www.kidsgames.example");
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.constFirst().path, path);
}

void TestHTMLViewer::editCommandsActOnThePage()
{
    fixture()->setRoute("www.kidsgames.example", "/write.html",
                        HttpReply::page("Write", "<div id='e' contenteditable='true'>hello world</div>"
                                                 "<script>document.getElementById('e').focus();</script>"));
    HTMLViewer view;
    view.resize(640, 480);
    view.show();
    view.activateWindow();
    view.setFocus();
    EventLog log;
    log.attach(view);
    view.loadURL("http://www.kidsgames.example/write.html");
    QVERIFY(waitFor(log, "LoadEnded ok http://www.kidsgames.example/write.html"));

    auto text = [&] {
        const auto value = pnTest::runScript(view.page(), "document.getElementById('e').innerText");
        return value.value_or(QVariant()).toString().trimmed();
    };
    view.page()->runJavaScript("document.getElementById('e').focus();");
    view.editSelectAll();
    view.editCopy();
    QVERIFY(pnTest::waitUntil([&] { return QGuiApplication::clipboard()->text().trimmed() == QString("hello world"); }));
    view.editClear();
    QVERIFY(pnTest::waitUntil([&] { return text() == QString(); }));
    view.editUndo();
    QVERIFY(pnTest::waitUntil([&] { return text() == QString("hello world"); }));
}

PN_WEBENGINE_TEST_MAIN(TestHTMLViewer)
#include "tst_htmlviewer.moc"
