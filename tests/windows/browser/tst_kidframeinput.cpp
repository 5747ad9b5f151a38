// The child's frame navigations while a page of the kid-mode window opens,
// through the real engine with real clicks: a redirect of the frame navigation
// the child's click started is judged like that navigation, whatever other
// frame navigations came between; a click in a pop-up window of kid mode is
// the child's input for the kid-mode window too; a click on the next page
// counts for it however late the program learns that the page is there, and
// so does any input that the page itself received (a pen's tap); the
// child's answer in a box the page opened is the child's input, and so is the
// text an input method enters for the child's keys.

#include "FrameReady.h"
#include "KidFramePages.h"
#include "KidWindowFixture.h"

#include "support/PageScript.h"
#include "support/WebEngineTestMain.h"

#include <QAbstractButton>
#include <QDialog>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>

using pnTest::HttpReply;
using pnTest::kFrameBlocked;
using pnTest::KidWindowFixture;
using pnTest::giveUntilTaken;
using pnTest::waitUntil;

class TestKidFrameInput : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void redirectOfTheChildsFrameNavigation_data();
    void redirectOfTheChildsFrameNavigation();
    void clickInAPopupCountsForTheKidWindow();
    void clickBeforeTheNewPageIsKnown();
    void penTapOnTheOpeningPage();
    void answerInThePagesBox_data();
    void answerInThePagesBox();
    void textFromAnInputMethod();

private:
    pnTest::HttpFixture *web() { return pnTest::webFixture(); }
    // Clicks at `at` in view until the page there has taken the click (its title says so).
    static bool clickUntilTitle(HTMLViewer *view, const QString &title, QPoint at = QPoint(100, 60));

    std::optional<KidWindowFixture> m_kid;
    frmBrowser *m_window = nullptr;
};

void TestKidFrameInput::init()
{
    pnTest::routeFramePages(*web());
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
    return giveUntilTaken([&] { QTest::mouseClick(pnTest::inputTarget(view), Qt::LeftButton, {}, at); },
                          [&] { return view->page()->title() == title; });
}

void TestKidFrameInput::redirectOfTheChildsFrameNavigation_data()
{
    QTest::addColumn<QString>("onClick"); // what the page's script does on the child's click
    QTest::addColumn<QStringList>("more"); // the log lines that adds
    QTest::addColumn<int>("beeps");

    // The page puts in a frame of its own 2 s after the click, before the
    // redirect: the click ended the page's opening, so that frame is judged
    // like a page too, and refused quietly (the child's click is long past).
    QTest::newRow("page's own frame") << "setTimeout(function () { var f = document.createElement('iframe');"
                                         " f.src = 'http://video.example/embed/between'; document.body.appendChild(f);"
                                         " }, 2000);"
                                      << QStringList{kFrameBlocked + "http://video.example/embed/between"} << 1;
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
    // link of it aimed at its named frame; the allowed site answers 3 s later
    // with a redirect to another site. The redirect continues the child's
    // navigation: judged like a page, refused, logged, with the beep.
    const QString page = QStringLiteral("http://kids.example/games/redirect.html");
    const QString redir = QStringLiteral("http://kids.example/games/redir.html");
    web()->setRoute("kids.example", "/games/redir.html", HttpReply::redirect("http://evil.example/games").withDelay(3000));
    web()->setRoute(
        "kids.example", "/games/redirect.html",
        HttpReply::page("Redirect",
                        "<a href='/games/redir.html' target=box style='" + pnTest::kFrameCover
                            + "' onclick=\"document.title = 'clicked'; " + onClick + "\">go</a>" + pnTest::kNamedBox
                            + "<iframe name=other style='position:fixed;left:0;top:300px;border:0'></iframe>"
                            + "<img src='/games/held.png'>"));
    HTMLViewer *view = m_window->HTMLViewer1();
    view->loadURL(page);
    QVERIFY(waitUntil([&] { return view->url() == QUrl(page) && view->page()->title() == QLatin1String("Redirect"); }));
    QVERIFY(view->page()->isLoading());
    KidWindowFixture::clearLog();
    web()->clearRequests();

    QVERIFY(clickUntilTitle(view, QStringLiteral("clicked")));
    QStringList lines = QStringList{"Allowed\t" + redir, kFrameBlocked + "http://evil.example/games"} + more;
    waitUntil([&] { return KidWindowFixture::logLines().size() >= lines.size(); });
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
    waitUntil([] { return !KidWindowFixture::logLines().isEmpty(); });
    pnTest::settle(500);
    QCOMPARE(KidWindowFixture::logLines(), QStringList{kFrameBlocked + foreign});
    QCOMPARE(m_kid->seams->beeps, 1);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
    QCOMPARE(view->url(), QUrl(framed));
}

void TestKidFrameInput::clickBeforeTheNewPageIsKnown()
{
    // An allowed page floods the console as it is left, so the program learns
    // late that the next page's document is there. The child clicks a link to
    // the next page and goes on clicking where that page has a button, which
    // fills its named frame with a page of another site while it opens (a
    // picture never arrives). The click came after the navigation to the page
    // was let through: it counts for that page, so the frame is judged like a
    // page, refused, logged and beeped, however late the program learned of it.
    const QString leaving = QStringLiteral("http://kids.example/games/flood.html");
    const QString next = QStringLiteral("http://kids.example/games/next.html");
    const QString foreign = QStringLiteral("http://evil.example/browse/c");
    web()->setRoute("kids.example", "/games/flood.html",
                    HttpReply::page("Flood", "<a href='/games/next.html' style='" + pnTest::kFrameCover
                                                 + "'>next</a><script>"
                                                   "function flood() { var pad = new Array(200).join('x');"
                                                   " for (var i = 0; i < 30000; i++) console.log('flood ' + i + pad); }"
                                                   "addEventListener('pagehide', flood);"
                                                   "addEventListener('unload', flood);</script>"));
    web()->setRoute("kids.example", "/games/next.html",
                    HttpReply::page("Next", "<button style='position:fixed;left:0;top:300px;width:100%;height:100px'"
                                            " onclick=\"new Image().src = '/games/clicked.png'; window.open('"
                                                + foreign + "', 'box');\">go</button>" + pnTest::kNamedBox
                                                + "<img src='/games/held.png'>"));
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(pnTest::loadAndWait(view, leaving));
    KidWindowFixture::clearLog();
    m_kid->seams->clearRecords();

    // A page that has just arrived may not take clicks yet.
    QVERIFY(giveUntilTaken([&] { QTest::mouseClick(pnTest::inputTarget(view), Qt::LeftButton, {}, QPoint(100, 60)); },
                           [this] { return !web()->requestsTo("kids.example", "/games/next.html").isEmpty(); }));
    // The page tells the fixture at once that it took the click (the program
    // hears of it only behind the flood).
    const auto clicked = [this] { return !web()->requestsTo("kids.example", "/games/clicked.png").isEmpty(); };
    QVERIFY(giveUntilTaken([&] { QTest::mouseClick(pnTest::inputTarget(view), Qt::LeftButton, {}, QPoint(100, 350)); },
                           clicked, 30));
    waitUntil([] { return KidWindowFixture::logLines().size() >= 2; });
    pnTest::settle(1000);
    // Each click that reached the button before the page heard of it filled the frame once more.
    const QStringList lines = KidWindowFixture::logLines();
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join(u'|')));
    QCOMPARE(lines.constFirst(), "Allowed\t" + next);
    QCOMPARE(lines.mid(1), QStringList(lines.size() - 1, kFrameBlocked + foreign));
    QCOMPARE(m_kid->seams->beeps, lines.size() - 1);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
}

void TestKidFrameInput::penTapOnTheOpeningPage()
{
    // While an allowed page opens (a picture never arrives), the child taps
    // with a pen on its link aimed at its named frame, to a page of another
    // site. The engine takes the tap as a click on the link, and the page
    // received it as the child's input: the frame is judged like a page,
    // refused, logged and beeped.
    const QString page = QStringLiteral("http://kids.example/games/pen.html");
    const QString foreign = QStringLiteral("http://evil.example/browse/pen");
    web()->setRoute("kids.example", "/games/pen.html",
                    HttpReply::page("Pen", pnTest::kNamedBox + "<a href='" + foreign + "' target=box style='"
                                               + pnTest::kFrameCover
                                               + "' onclick=\"document.title = 'clicked';\">go</a>"
                                                 "<img src='/games/held.png'>"));
    HTMLViewer *view = m_window->HTMLViewer1();
    view->loadURL(page);
    QVERIFY(waitUntil([&] { return view->url() == QUrl(page) && view->page()->title() == QLatin1String("Pen"); }));
    QVERIFY(view->page()->isLoading());
    KidWindowFixture::clearLog();
    web()->clearRequests();
    m_kid->seams->clearRecords();

    // A page that has just arrived may not take input yet.
    giveUntilTaken([&] { pnTest::penTap(pnTest::inputTarget(view), QPointF(100, 60)); },
                   [&] { return view->page()->title() == QLatin1String("clicked"); });
    QCOMPARE(view->page()->title(), QStringLiteral("clicked"));
    waitUntil([] { return !KidWindowFixture::logLines().isEmpty(); });
    pnTest::settle(500);
    QCOMPARE(KidWindowFixture::logLines(), QStringList{kFrameBlocked + foreign});
    QCOMPARE(m_kid->seams->beeps, 1);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
}

void TestKidFrameInput::answerInThePagesBox_data()
{
    QTest::addColumn<QString>("box");    // the page's call that opens the box
    QTest::addColumn<QString>("answer"); // how the child answers: "Return" or "click"

    QTest::newRow("alert, Return") << "alert('Hello')" << "Return";
    QTest::newRow("alert, click on OK") << "alert('Hello')" << "click";
    QTest::newRow("confirm, Return") << "confirm('Go on?')" << "Return";
    QTest::newRow("prompt, Return") << "prompt('Name?', 'Kim')" << "Return";
}

void TestKidFrameInput::answerInThePagesBox()
{
    QFETCH(QString, box);
    QFETCH(QString, answer);
    // While an allowed page opens (a picture never arrives), it opens a box
    // and, as the box returns, fills its named frame with a page of another
    // site. The child's answer in the box is the child's input: the frame is
    // judged like a page, refused, logged and beeped.
    const QString page = QStringLiteral("http://kids.example/games/box.html");
    const QString foreign = QStringLiteral("http://evil.example/browse/b");
    web()->setRoute("kids.example", "/games/box.html", pnTest::pageOpeningABox(box, foreign));
    // The box runs its own event loop: the child answers it from a timer.
    QPointer<QDialog> answered;
    int answers = 0;
    QTimer child;
    child.setInterval(100);
    connect(&child, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog == answered)
            return;
        answered = dialog;
        ++answers;
        auto *message = qobject_cast<QMessageBox *>(dialog);
        if (answer == QLatin1String("click") && message && !message->buttons().isEmpty())
            QTest::mouseClick(message->buttons().constFirst(), Qt::LeftButton);
        else
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
    });
    child.start();
    HTMLViewer *view = m_window->HTMLViewer1();
    view->loadURL(page);
    waitUntil([] { return KidWindowFixture::logLines().size() >= 2; });
    pnTest::settle(500);
    child.stop();
    QCOMPARE(answers, 1);
    QCOMPARE(KidWindowFixture::logLines(), (QStringList{"Allowed\t" + page, kFrameBlocked + foreign}));
    QCOMPARE(m_kid->seams->beeps, 1);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
}

void TestKidFrameInput::textFromAnInputMethod()
{
    // While an allowed page opens (a picture never arrives), its text field has
    // the focus, and an input method, which takes the child's keys for itself,
    // enters text in it; as the text comes, the page fills its named frame
    // with a page of another site: judged like a page, refused, logged and
    // beeped. (No input method serves the test's display: the view gets the
    // event Qt makes of an input method's text.)
    const QString page = QStringLiteral("http://kids.example/games/text.html");
    const QString foreign = QStringLiteral("http://evil.example/browse/text");
    web()->setRoute("kids.example", "/games/text.html",
                    HttpReply::page("Text", pnTest::kNamedBox
                                        + "<input id=name style='position:fixed;left:0;top:0;width:300px;height:40px'>"
                                          "<img src='/games/held.png'><script>"
                                          "var field = document.getElementById('name'); field.focus();"
                                          "field.addEventListener('input', function () {"
                                          " if (document.title === 'typed') return; document.title = 'typed';"
                                          " window.open('" + foreign + "', 'box'); });</script>"));
    HTMLViewer *view = m_window->HTMLViewer1();
    view->loadURL(page);
    QVERIFY(waitUntil([&] { return view->url() == QUrl(page) && view->page()->title() == QLatin1String("Text"); }));
    QVERIFY(view->page()->isLoading());
    // The page's renderer has a widget of its own in the view: the focus goes there now.
    view->setFocus();
    KidWindowFixture::clearLog();
    web()->clearRequests();
    m_kid->seams->clearRecords();

    // A page that has just arrived may not take input yet.
    QVERIFY(giveUntilTaken(
        [&] {
            QInputMethodEvent text;
            text.setCommitString(QStringLiteral("k"));
            QApplication::sendEvent(pnTest::inputTarget(view), &text);
        },
        [&] { return view->page()->title() == QLatin1String("typed"); }));
    waitUntil([] { return !KidWindowFixture::logLines().isEmpty(); });
    pnTest::settle(500);
    QCOMPARE(KidWindowFixture::logLines(), QStringList{kFrameBlocked + foreign});
    QCOMPARE(m_kid->seams->beeps, 1);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
}

PN_WEBENGINE_TEST_MAIN(TestKidFrameInput)
#include "tst_kidframeinput.moc"
