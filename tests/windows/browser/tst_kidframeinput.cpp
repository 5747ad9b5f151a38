// The child's frame navigations while a page of the kid-mode window opens,
// through the real engine with real clicks: a redirect of the frame navigation
// the child's click started is judged like that navigation, whatever other
// frame navigations came between; and a click in a pop-up window of kid mode is
// the child's input for the kid-mode window too.

#include "FrameReady.h"
#include "KidFramePages.h"
#include "KidWindowFixture.h"

#include "support/PageScript.h"
#include "support/WebEngineTestMain.h"

#include <QTest>
#include <algorithm>
#include <optional>

using pnTest::HttpReply;
using pnTest::kFrameBlocked;
using pnTest::KidWindowFixture;
using pnTest::waitUntil;

class TestKidFrameInput : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void redirectOfTheChildsFrameNavigation_data();
    void redirectOfTheChildsFrameNavigation();
    void clickInAPopupCountsForTheKidWindow();

private:
    pnTest::HttpFixture *web() { return pnTest::webFixture(); }
    // Clicks at `at` in view until the page there has taken the click (its title says so).
    static bool clickUntilTitle(HTMLViewer *view, const QString &title, QPoint at = QPoint(100, 60));

    std::optional<KidWindowFixture> m_kid;
    frmBrowser *m_window = nullptr;
};

void TestKidFrameInput::init()
{
    web()->clearRoutes();
    web()->clearRequests();
    web()->setRoute("*", "*", HttpReply::page("Elsewhere"));
    web()->setRoute("kids.example", "/games/held.png", HttpReply::silence());
    m_kid.emplace();
    m_window = m_kid->startKidMode();
    QVERIFY(m_window);
}

void TestKidFrameInput::cleanup()
{
    m_kid.reset();
    m_window = nullptr;
}

bool TestKidFrameInput::clickUntilTitle(HTMLViewer *view, const QString &title, QPoint at)
{
    // A page that has just arrived may not take clicks yet.
    for (int attempt = 0; attempt < 10 && view->page()->title() != title; ++attempt) {
        QTest::mouseClick(pnTest::inputTarget(view), Qt::LeftButton, {}, at);
        waitUntil([&] { return view->page()->title() == title; }, 700);
    }
    return view->page()->title() == title;
}

void TestKidFrameInput::redirectOfTheChildsFrameNavigation_data()
{
    QTest::addColumn<QString>("onClick"); // what the page's script does on the child's click
    QTest::addColumn<QStringList>("more"); // the log lines that adds
    QTest::addColumn<int>("beeps");

    // The page puts in a frame of its own 1.1 s after the click, before the redirect.
    QTest::newRow("page's own frame") << "setTimeout(function () { var f = document.createElement('iframe');"
                                         " f.src = 'http://video.example/embed/between'; document.body.appendChild(f);"
                                         " }, 1100);"
                                      << QStringList() << 1;
    // Just after the click, the page sends another frame to another site, which is refused.
    QTest::newRow("refused frame")
        << "setTimeout(function () { window.open('http://evil.example/other.html', 'other'); }, 300);"
                                   << QStringList{kFrameBlocked + "http://evil.example/other.html"} << 2;
}

void TestKidFrameInput::redirectOfTheChildsFrameNavigation()
{
    QFETCH(QString, onClick);
    QFETCH(QStringList, more);
    QFETCH(int, beeps);
    // While an allowed page opens (a picture never arrives), the child clicks a
    // link of it aimed at its named frame; the allowed site answers 1.8 s later
    // with a redirect to another site. The redirect continues the child's
    // navigation: judged like a page, refused, logged, with the beep.
    const QString page = QStringLiteral("http://kids.example/games/redirect.html");
    const QString redir = QStringLiteral("http://kids.example/games/redir.html");
    web()->setRoute("kids.example", "/games/redir.html", HttpReply::redirect("http://evil.example/games").withDelay(1800));
    web()->setRoute(
        "kids.example", "/games/redirect.html",
        HttpReply::page("Redirect",
                        "<a href='/games/redir.html' target=box style='" + pnTest::kFrameCover
                            + "' onclick=\"document.title = 'clicked'; " + onClick + "\">go</a>" + pnTest::kNamedBox
                            + "<iframe name=other style='position:fixed;left:0;top:300px;border:0'></iframe>"
                            + "<img src='/games/held.png'>"));
    HTMLViewer *view = m_window->HTMLViewer1();
    view->loadURL(page);
    QVERIFY(waitUntil([&] { return view->url() == QUrl(page) && view->page()->title() == QLatin1String("Redirect"); },
                      8000));
    QVERIFY(view->page()->isLoading());
    KidWindowFixture::clearLog();
    web()->clearRequests();

    QVERIFY(clickUntilTitle(view, QStringLiteral("clicked")));
    QStringList lines = QStringList{"Allowed\t" + redir, kFrameBlocked + "http://evil.example/games"} + more;
    waitUntil([&] { return KidWindowFixture::logLines().size() >= lines.size(); }, 6000);
    pnTest::settle(500);
    QStringList got = KidWindowFixture::logLines();
    std::sort(lines.begin(), lines.end());
    std::sort(got.begin(), got.end());
    QVERIFY2(got == lines, qPrintable(QStringLiteral("log: ") + got.join(QStringLiteral(" | "))));
    QCOMPARE(m_kid->seams->beeps, beeps);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
}

void TestKidFrameInput::clickInAPopupCountsForTheKidWindow()
{
    // An allowed page of the kid-mode window opens an allowed pop-up window,
    // then goes on to an allowed page with a named frame that opens for long
    // (a picture never arrives). While it opens, the child clicks in the
    // pop-up, whose script fills that frame with a page of another site: the
    // child asked for it, so it is judged like a page, refused, logged, beeped.
    const QString opener = QStringLiteral("http://kids.example/games/opener.html");
    const QString framed = QStringLiteral("http://kids.example/games/framed.html");
    const QString foreign = QStringLiteral("http://evil.example/browse/p");
    web()->setRoute("kids.example", "/games/opener.html",
                    HttpReply::page("Opener", "<script>addEventListener('load', function () {"
                                              " window.open('/games/pop.html', 'pop'); });</script>"));
    web()->setRoute("kids.example", "/games/framed.html",
                    HttpReply::page("Framed", pnTest::kNamedBox + "<img src='/games/held.png'>"));
    web()->setRoute("kids.example", "/games/pop.html",
                    HttpReply::page("Pop", "<button style='" + pnTest::kFrameCover
                                               + "' onclick=\"document.title = 'clicked';"
                                                 " if (opener && opener.frames.box) window.open('"
                                               + foreign + "', 'box');\">go</button>"));
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(pnTest::loadAndWait(view, opener));
    frmNewBrowser *popup = nullptr;
    QVERIFY(waitUntil([&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<frmNewBrowser *>(window))
                popup = found;
        return popup && popup->HTMLViewer1()->page()->title() == QLatin1String("Pop")
            && !popup->HTMLViewer1()->page()->isLoading();
    }, 8000));
    HTMLViewer *popView = popup->HTMLViewer1();
    // The pop-up takes clicks (the kid-mode page has no frame for it to fill yet).
    QVERIFY(clickUntilTitle(popView, QStringLiteral("clicked")));
    QVERIFY(pnTest::runScript(popView->page(), QStringLiteral("document.title = 'ready'")).has_value());

    QVERIFY(pnTest::runScript(view->page(), "location.href = '" + framed + "'").has_value());
    QVERIFY(waitUntil([&] { return view->url() == QUrl(framed) && view->page()->title() == QLatin1String("Framed"); },
                      8000));
    QVERIFY(view->page()->isLoading());
    KidWindowFixture::clearLog();
    web()->clearRequests();
    m_kid->seams->clearRecords();

    QVERIFY(clickUntilTitle(popView, QStringLiteral("clicked")));
    waitUntil([] { return !KidWindowFixture::logLines().isEmpty(); }, 3000);
    pnTest::settle(500);
    QCOMPARE(KidWindowFixture::logLines(), QStringList{kFrameBlocked + foreign});
    QCOMPARE(m_kid->seams->beeps, 1);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
    QCOMPARE(view->url(), QUrl(framed));
}

PN_WEBENGINE_TEST_MAIN(TestKidFrameInput)
#include "tst_kidframeinput.moc"
