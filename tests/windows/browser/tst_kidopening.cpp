// When a page of the kid-mode window opens, through the real engine: only a new
// document in the main frame begins an opening. A page that changes its own
// address without a new document (history.pushState, replaceState) opens
// nothing, so the frames it fills afterwards are judged like pages; nor does a
// document the page makes itself (a javascript: address, document.open); a
// page that loads itself again is a new document and opens again, so its own
// embeds load as on a first visit; and an opening ends with the page's load,
// also when the engine reports that end at another form of the page's address
// or the page has moved itself to another one.

#include "KidFramePages.h"
#include "KidWindowFixture.h"

#include "support/WebEngineTestMain.h"

#include <QTest>
#include <atomic>
#include <memory>
#include <optional>

using pnTest::HttpReply;
using pnTest::kFrameBlocked;
using pnTest::KidWindowFixture;
using pnTest::waitUntil;

class TestKidOpening : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sameDocumentChangeOpensNothing_data();
    void sameDocumentChangeOpensNothing();
    void documentThePageMakesOpensNothing_data();
    void documentThePageMakesOpensNothing();
    void pageLoadedAgainKeepsItsOwnEmbeds_data();
    void pageLoadedAgainKeepsItsOwnEmbeds();
    void loadEndAtAnotherFormOfTheAddress_data();
    void loadEndAtAnotherFormOfTheAddress();

private:
    pnTest::HttpFixture *web() { return pnTest::webFixture(); }

    std::optional<KidWindowFixture> m_kid;
    frmBrowser *m_window = nullptr;
};

void TestKidOpening::init()
{
    web()->clearRoutes();
    web()->clearRequests();
    web()->setRoute("*", "*", HttpReply::page("Elsewhere"));
    m_kid.emplace();
    m_window = m_kid->startKidMode();
    QVERIFY(m_window);
}

void TestKidOpening::cleanup()
{
    m_kid.reset();
    m_window = nullptr;
}

void TestKidOpening::sameDocumentChangeOpensNothing_data()
{
    QTest::addColumn<QString>("change"); // the history call that shows the new address
    QTest::addColumn<int>("rounds");

    QTest::newRow("pushState") << "pushState" << 1;
    QTest::newRow("replaceState") << "replaceState" << 1;
    QTest::newRow("pushState, twice in a row") << "pushState" << 2;
}

void TestKidOpening::sameDocumentChangeOpensNothing()
{
    QFETCH(QString, change);
    QFETCH(int, rounds);
    // Long after it opened, an allowed page sends its main frame to an allowed
    // address that never answers, shows that address with a history call, and
    // 1.5 s later adds a frame of another site: no new document came, so the
    // page has long opened and the frame is refused and logged (silently: the
    // child did nothing).
    const QString page = QStringLiteral("http://kids.example/games/restart.html");
    web()->setRoute("kids.example", "/games/hang1.html", HttpReply::silence());
    web()->setRoute("kids.example", "/games/hang2.html", HttpReply::silence());
    web()->setRoute(
        "kids.example", "/games/restart.html",
        HttpReply::page("Restart", QStringLiteral("<script>"
                                                  "function round(n) {"
                                                  "  var hang = '/games/hang' + n + '.html';"
                                                  "  location.href = hang;"
                                                  "  setTimeout(function () {"
                                                  "    history.%1({}, '', hang);"
                                                  "    setTimeout(function () {"
                                                  "      var f = document.createElement('iframe');"
                                                  "      f.src = 'http://evil.example/browse/x' + n;"
                                                  "      document.body.appendChild(f);"
                                                  "      if (n < %2) setTimeout(function () { round(n + 1); }, 300);"
                                                  "    }, 1500);"
                                                  "  }, 200);"
                                                  "}"
                                                  "addEventListener('load', function () {"
                                                  "  setTimeout(function () { round(1); }, 1000); });"
                                                  "</script>")
                                       .arg(change)
                                       .arg(rounds)));
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(pnTest::loadAndWait(view, page));

    QStringList lines{"Allowed\t" + page};
    for (int n = 1; n <= rounds; ++n)
        lines << QStringLiteral("Allowed\thttp://kids.example/games/hang%1.html").arg(n)
              << kFrameBlocked + QStringLiteral("http://evil.example/browse/x%1").arg(n);
    waitUntil([&] { return KidWindowFixture::logLines().size() >= lines.size(); }, 4000 * rounds + 4000);
    pnTest::settle(500);
    QCOMPARE(KidWindowFixture::logLines(), lines);
    QCOMPARE(m_kid->seams->beeps, 0);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
}

void TestKidOpening::documentThePageMakesOpensNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("make");    // the script that puts the new document in the page's place
    QTest::addColumn<QStringList>("more"); // log lines that adds before the frame's

    // What the made document does: 1.5 s after it is there, it adds a frame of another site.
    const QString made = QStringLiteral("<html><body><p>made</p><script>setTimeout(function () {"
                                        " var f = document.createElement(\"iframe\");"
                                        " f.src = \"http://evil.example/browse/%1\";"
                                        " document.body.appendChild(f); }, 1500);<\\/script></body></html>");
    // As the text of a javascript: address inside the page's script.
    const auto address = [&made](const QString &name) {
        return "\"javascript:'" + QString(made.arg(name)).replace(u'"', QStringLiteral("\\\"")) + "'\"";
    };
    QTest::newRow("javascript: address") << "js" << "location.href = " + address("js") + ";" << QStringList();
    // Its own navigation to a listed address is let through but never answered.
    QTest::newRow("javascript: address, own navigation pending")
        << "jshang"
        << "location.href = '/games/hang-made.html'; setTimeout(function () {"
           " location.href = " + address("jshang") + "; }, 300);"
        << QStringList{"Allowed\thttp://kids.example/games/hang-made.html"};
    QTest::newRow("document.open") << "open"
                                   << "document.open(); document.write('" + made.arg("open")
                                          + "'); document.close();"
                                   << QStringList();
}

void TestKidOpening::documentThePageMakesOpensNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, make);
    QFETCH(QStringList, more);
    // Long after it opened, an allowed page puts a document of its own making
    // in its place, with no navigation the program judged: nothing opens, so
    // the frame of another site that document adds is refused and logged
    // (silently: the child did nothing).
    const QString page = QStringLiteral("http://kids.example/games/made-%1.html").arg(name);
    web()->setRoute("kids.example", "/games/hang-made.html", HttpReply::silence());
    web()->setRoute("kids.example", QStringLiteral("/games/made-%1.html").arg(name),
                    HttpReply::page("Maker", "<script>addEventListener('load', function () {"
                                             " setTimeout(function () { "
                                                 + make + " }, 1000); });</script>"));
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(pnTest::loadAndWait(view, page));

    const QStringList lines =
        QStringList{"Allowed\t" + page} + more + QStringList{kFrameBlocked + "http://evil.example/browse/" + name};
    waitUntil([&] { return KidWindowFixture::logLines().size() >= lines.size(); }, 8000);
    pnTest::settle(500);
    QCOMPARE(KidWindowFixture::logLines(), lines);
    QCOMPARE(m_kid->seams->beeps, 0);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
}

void TestKidOpening::pageLoadedAgainKeepsItsOwnEmbeds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("again"); // how the first copy of the page loads itself again; "" for none
    QTest::addColumn<QString>("own");   // what every copy of the page does first
    QTest::addColumn<QString>("policy"); // the page's Content-Security-Policy; "" for none

    QTest::newRow("first visit") << "first" << "" << "" << "";
    // The first copy loads itself again while it is still loading (its picture is slow)...
    QTest::newRow("location.reload()") << "reload"
                                       << "<script>setTimeout(function () { location.reload(); }, 300);</script>"
                                       << "" << "";
    QTest::newRow("meta refresh") << "refresh" << "<meta http-equiv=refresh content=1>" << "" << "";
    QTest::newRow("location.href = location.href")
        << "href" << "<script>setTimeout(function () { location.href = location.href; }, 300);</script>" << ""
        << "";
    QTest::newRow("history.go(0)") << "go" << "<script>setTimeout(function () { history.go(0); }, 300);</script>"
                                   << "" << "";
    // The page empties its console, or keeps everything out but its own scripts, pictures and the player.
    QTest::newRow("emptied console, reload")
        << "console" << "<script>setTimeout(function () { location.reload(); }, 300);</script>"
        << "<script>for (var k in console) console[k] = function () {}; window.console = null;</script>" << "";
    QTest::newRow("strict Content-Security-Policy, reload")
        << "policy" << "<script>setTimeout(function () { location.reload(); }, 300);</script>" << ""
        << "default-src 'none'; script-src 'unsafe-inline'; img-src 'self'; frame-src http://video.example";
    // ... or once it has loaded.
    QTest::newRow("location.reload(), loaded") << "reload-loaded"
                                               << "<script>addEventListener('load', function () {"
                                                  " setTimeout(function () { location.reload(); }, 300); });</script>"
                                               << "" << "";
}

void TestKidOpening::pageLoadedAgainKeepsItsOwnEmbeds()
{
    QFETCH(QString, name);
    QFETCH(QString, again);
    QFETCH(QString, own);
    QFETCH(QString, policy);
    // The copy of the page that stays puts in a player of another site 1 s
    // after it arrived, while a slow picture keeps it opening: the page's own
    // embed keeps the page test and loads, on a first visit and after the page
    // loaded itself again alike.
    const QString path = QStringLiteral("/games/again-%1.html").arg(name);
    const QString page = QStringLiteral("http://kids.example") + path;
    HttpReply stays = HttpReply::page("Again", own + QStringLiteral("<img src='/games/slow-again.png'>")
                                                   + pnTest::addFrameLater("http://video.example/embed/again", 1000));
    stays.withHeader("Cache-Control", "no-store");
    const QString slowFirst =
        name.endsWith(QLatin1String("loaded")) ? QString() : QStringLiteral("<img src='/games/slow-first.png'>");
    HttpReply first = again.isEmpty() ? stays : HttpReply::page("First", own + again + slowFirst);
    first.withHeader("Cache-Control", "no-store");
    if (!policy.isEmpty()) {
        stays.withHeader("Content-Security-Policy", policy.toUtf8());
        first.withHeader("Content-Security-Policy", policy.toUtf8());
    }
    auto served = std::make_shared<std::atomic<int>>(0);
    web()->setRoute("kids.example", path, [served, first, stays](const pnTest::HttpRequest &) {
        return served->fetch_add(1) == 0 ? first : stays;
    });
    web()->setRoute("kids.example", "/games/slow-again.png", HttpReply::data("x", "image/png").withDelay(4000));
    web()->setRoute("kids.example", "/games/slow-first.png", HttpReply::data("x", "image/png").withDelay(1500));
    HTMLViewer *view = m_window->HTMLViewer1();
    view->loadURL(page);
    QVERIFY(waitUntil([&] { return view->page()->title() == QLatin1String("Again"); }, 12000));

    QVERIFY(waitUntil([this] { return !web()->requestsTo("video.example", "/embed/again").isEmpty(); }, 6000));
    pnTest::settle(300);
    const QStringList lines = KidWindowFixture::logLines();
    QCOMPARE(lines, QStringList(again.isEmpty() ? 1 : 2, "Allowed\t" + page));
    QCOMPARE(m_kid->seams->beeps, 0);
}

void TestKidOpening::loadEndAtAnotherFormOfTheAddress_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("address");  // as the window is asked to load it
    QTest::addColumn<QString>("judged");   // as judged and logged
    QTest::addColumn<QString>("whileOpen"); // what the page does while it loads
    QTest::addColumn<QString>("shown");     // the address the page shows once loaded; "" for the one asked for

    QTest::newRow("bare host") << "nopop.example"
                               << "/"
                               << "http://nopop.example"
                               << "http://nopop.example/" << "" << "";
    QTest::newRow("fragment") << "kids.example"
                              << "/games/part.html"
                              << "http://kids.example/games/part.html#top"
                              << "http://kids.example/games/part.html#top" << "" << "";
    QTest::newRow("fragment set while loading") << "kids.example"
                                                << "/games/anchor.html"
                                                << "http://kids.example/games/anchor.html"
                                                << "http://kids.example/games/anchor.html"
                                                << "<script>location.hash = 'later';</script>"
                                                   "<img src='/games/anchor.png'>"
                                                << "";
    // The page moves itself to another path or query while it loads.
    QTest::newRow("pushState to another path while loading")
        << "kids.example"
        << "/games/move.html"
        << "http://kids.example/games/move.html"
        << "http://kids.example/games/move.html"
        << "<script>history.pushState({}, '', '/games/moved.html');</script><img src='/games/anchor.png'>"
        << "http://kids.example/games/moved.html";
    QTest::newRow("replaceState to another query while loading")
        << "kids.example"
        << "/games/query.html"
        << "http://kids.example/games/query.html"
        << "http://kids.example/games/query.html"
        << "<script>history.replaceState({}, '', '?moved=1');</script><img src='/games/anchor.png'>"
        << "http://kids.example/games/query.html?moved=1";
}

void TestKidOpening::loadEndAtAnotherFormOfTheAddress()
{
    QFETCH(QString, host);
    QFETCH(QString, path);
    QFETCH(QString, address);
    QFETCH(QString, judged);
    QFETCH(QString, whileOpen);
    QFETCH(QString, shown);
    // An allowed page's timer puts a frame of another site in 1.5 s after its
    // load has ended: the page has opened, so the frame is refused and logged.
    web()->setRoute(host, path,
                    HttpReply::page("Form", whileOpen
                                                + pnTest::addFrameLater("http://evil.example/browse/f", 1500,
                                                                        QStringLiteral("load"))));
    web()->setRoute("kids.example", "/games/anchor.png", HttpReply::data("x", "image/png").withDelay(300));
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(pnTest::loadAndWait(view, address, 8000, shown));

    const QStringList lines{"Allowed\t" + judged, kFrameBlocked + "http://evil.example/browse/f"};
    waitUntil([&] { return KidWindowFixture::logLines().size() >= lines.size(); }, 6000);
    pnTest::settle(500);
    QCOMPARE(KidWindowFixture::logLines(), lines);
    QCOMPARE(m_kid->seams->beeps, 0);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
}

PN_WEBENGINE_TEST_MAIN(TestKidOpening)
#include "tst_kidopening.moc"
