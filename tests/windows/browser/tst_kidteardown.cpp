// The browser windows, and what sees every object's events, as things are
// taken down, through the real engine: a web
// view goes while its window is still whole (its handlers and signals lead
// into that window), and from the moment a window's teardown has begun the
// windows' port (filter/BrowserWindows.h) hands out neither the window nor a
// view of it. A call through the port to a view in its teardown would reach
// the view's interface after its own part of it is gone ("pure virtual
// method called"), or a view already freed. A filter that sees every
// object's events (a page's box counts the child's input into it) sees the
// engine's inner objects too, which carry no type information and may be on
// their way out: it only compares them, never calls them.

#include "support/WebEngineTestMain.h"
#include "KidWindowFixture.h"

#include "filter/BrowserWindows.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <optional>

using pnTest::KidWindowFixture;
using pnTest::openPopups;
using pnTest::waitUntil;

namespace {

const QString kGames = QStringLiteral("http://kids.example/games/index.html");

// What the windows' port handed out while something was being taken down.
struct PortSeen {
    QString going;         // the object whose teardown it was
    BrowserView *kidView;  // the port's kid-mode view then
    BrowserView *mainView; // the port's main window's view then
    const frmBrowser *kidWindow;
    const frmMain *mainWindow;
};

} // namespace

class TestKidTeardown : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void portHandsOutNothingBeingTakenDown_data();
    void portHandsOutNothingBeingTakenDown();
    void viewsGoWhileTheirWindowIsWhole_data();
    void viewsGoWhileTheirWindowIsWhole();
    void pageBoxCallsNoObjectOfTheEngine();

private:
    pnTest::HttpFixture *web() { return pnTest::webFixture(); }
    // Kid mode with the child on an allowed page; with a pop-up of that page open when asked.
    bool startKidModeOnAPage(bool withPopup);
    // Takes a window down as the row says.
    void takeDown(const QString &how);
    // Notes, whenever one of them is destroyed, what the port hands out then.
    void watch(QObject *object, const QString &name);
    // Notes the order in which they are destroyed.
    void follow(QObject *object, const QString &name);

    std::optional<KidWindowFixture> m_kid;
    QList<QMetaObject::Connection> m_watches;
    QList<PortSeen> m_seen;
    QStringList m_gone;
};

void TestKidTeardown::init()
{
    web()->clearRoutes();
    web()->setRoute("kids.example", "/games/index.html", pnTest::HttpReply::page("Games", "<p>games</p>"));
    web()->setRoute("kids.example", "/games/pop.html", pnTest::HttpReply::page("Pop", "<p>pop</p>"));
    web()->setRoute("*", "*", pnTest::HttpReply::page("Elsewhere"));
    m_kid.emplace();
    m_seen.clear();
    m_gone.clear();
}

void TestKidTeardown::cleanup()
{
    // (the main window lives on into the next row)
    for (const QMetaObject::Connection &watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    // A window deleted as kid mode ran leaves kid mode itself on: it ends here.
    if (modPebblenook::bKidsMode)
        modPebblenook::FullscreenEnd();
    m_kid.reset();
}

bool TestKidTeardown::startKidModeOnAPage(bool withPopup)
{
    frmBrowser *window = m_kid->startKidMode();
    if (!window)
        return false;
    HTMLViewer *view = window->HTMLViewer1();
    bool loaded = false;
    const auto ended = connect(view, &HTMLViewer::LoadEnded, this,
                               [&loaded](const QString &url, bool ok) { loaded = loaded || (ok && url == kGames); });
    view->loadURL(kGames);
    const bool onPage = waitUntil([&] { return loaded; });
    disconnect(ended);
    if (!onPage || !withPopup)
        return onPage;
    view->page()->runJavaScript(QStringLiteral("window.open('/games/pop.html')"));
    return waitUntil([] { return openPopups().size() == 1 && openPopups().first()->windowTitle() == "Pop"; });
}

void TestKidTeardown::takeDown(const QString &how)
{
    if (how == "kid-mode window left") {
        // As the parent leaves kid mode: the window closes and goes at the next turn.
        const QPointer<frmBrowser> window = frmBrowser::existing();
        modPebblenook::FullscreenEnd();
        QVERIFY(pnTest::waitGone(window));
    } else if (how == "kid-mode window deleted") {
        // As at the program's end, kid mode still on.
        delete frmBrowser::existing();
    } else if (how == "pop-up closed") {
        const QPointer<frmNewBrowser> popup = openPopups().value(0);
        QVERIFY(popup);
        popup->close();
        QVERIFY(pnTest::waitGone(popup));
    } else if (how == "main window deleted") {
        delete frmMain::existing();
    } else {
        QFAIL(qPrintable("no such way: " + how));
    }
}

void TestKidTeardown::watch(QObject *object, const QString &name)
{
    m_watches << connect(object, &QObject::destroyed, this, [this, name] {
        modPebblenook::BrowserWindows *port = modPebblenook::browserWindows();
        // Only looked at, never called: the answer may be an object in its teardown.
        m_seen << PortSeen{name, port->kidView(), port->mainView(), frmBrowser::existing(), frmMain::existing()};
    });
}

void TestKidTeardown::follow(QObject *object, const QString &name)
{
    m_watches << connect(object, &QObject::destroyed, this, [this, name] { m_gone << name; });
}

void TestKidTeardown::portHandsOutNothingBeingTakenDown_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("withPopup");
    QTest::addColumn<bool>("kidWindowStays"); // the kid-mode window is not the one taken down

    QTest::newRow("kid-mode window left") << "kid-mode window left" << false << false;
    QTest::newRow("kid-mode window left, its pop-up open") << "kid-mode window left" << true << false;
    QTest::newRow("kid-mode window deleted, its pop-up open") << "kid-mode window deleted" << true << false;
    QTest::newRow("main window deleted") << "main window deleted" << false << true;
    // Controls: a pop-up that goes takes nothing of the kid-mode window along.
    QTest::newRow("pop-up closed") << "pop-up closed" << true << true;
}

void TestKidTeardown::portHandsOutNothingBeingTakenDown()
{
    QFETCH(QString, how);
    QFETCH(bool, withPopup);
    QFETCH(bool, kidWindowStays);

    QVERIFY(startKidModeOnAPage(withPopup));
    frmBrowser *kidWindow = frmBrowser::existing();
    frmMain *mainWindow = frmMain::existing();
    QVERIFY(kidWindow && mainWindow);
    BrowserView *kidView = kidWindow->HTMLViewer1();
    BrowserView *mainView = mainWindow->HTMLViewer1();
    // Controls: while they are whole, the port hands out the windows' views.
    modPebblenook::BrowserWindows *port = modPebblenook::browserWindows();
    QCOMPARE(port->kidView(), kidView);
    QCOMPARE(port->mainView(), mainView);

    watch(kidWindow, "kid-mode window");
    watch(kidWindow->HTMLViewer1(), "kid-mode view");
    watch(mainWindow, "main window");
    watch(mainWindow->HTMLViewer1(), "main view");
    if (withPopup) {
        watch(openPopups().first(), "pop-up");
        watch(openPopups().first()->HTMLViewer1(), "pop-up view");
    }
    takeDown(how);
    QVERIFY(!m_seen.isEmpty());

    const bool mainGoes = how == "main window deleted";
    for (const PortSeen &seen : std::as_const(m_seen)) {
        const QByteArray where = ("during the teardown of the " + seen.going).toUtf8();
        if (kidWindowStays) {
            QVERIFY2(seen.kidView == kidView && seen.kidWindow == kidWindow, where);
        } else {
            QVERIFY2(seen.kidView == nullptr, where + ": the port handed out the kid-mode view");
            QVERIFY2(seen.kidWindow == nullptr, where + ": the kid-mode window was still the open one");
        }
        if (mainGoes) {
            QVERIFY2(seen.mainView == nullptr, where + ": the port handed out the main window's view");
            QVERIFY2(seen.mainWindow == nullptr, where + ": the main window was still the open one");
        } else {
            QVERIFY2(seen.mainView == mainView && seen.mainWindow == mainWindow, where);
        }
    }
}

void TestKidTeardown::viewsGoWhileTheirWindowIsWhole_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("order"); // the destroyed objects, in order

    QTest::newRow("kid-mode window left, its pop-up open")
        << "kid-mode window left" << QStringList{"pop-up view", "pop-up", "kid-mode view", "kid-mode window"};
    QTest::newRow("kid-mode window deleted, its pop-up open")
        << "kid-mode window deleted" << QStringList{"pop-up view", "pop-up", "kid-mode view", "kid-mode window"};
    QTest::newRow("pop-up closed") << "pop-up closed" << QStringList{"pop-up view", "pop-up"};
}

void TestKidTeardown::viewsGoWhileTheirWindowIsWhole()
{
    QFETCH(QString, how);
    QFETCH(QStringList, order);

    QVERIFY(startKidModeOnAPage(true));
    frmBrowser *kidWindow = frmBrowser::existing();
    frmMain *mainWindow = frmMain::existing();
    frmNewBrowser *popup = openPopups().first();
    follow(kidWindow, "kid-mode window");
    follow(kidWindow->HTMLViewer1(), "kid-mode view");
    follow(popup, "pop-up");
    follow(popup->HTMLViewer1(), "pop-up view");
    follow(mainWindow, "main window");
    follow(mainWindow->HTMLViewer1(), "main view");
    takeDown(how);
    // (a window's destroyed signal comes as its teardown begins, before its children go)
    QCOMPARE(m_gone, order);
}

namespace {

// The engine's own item that shows a page, inside its widget in a view: the
// one item under the widget's root item (the widget's scene is the engine's
// alone). Only Qt's own items are asked: the engine's carries no type
// information, and the sanitizer build ends the test at a call on it.
QObject *enginePageItem()
{
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow *window : windows) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (!quick)
            continue;
        const QList<QQuickItem *> roots = quick->contentItem()->childItems();
        if (roots.size() != 1)
            continue;
        const QList<QQuickItem *> items = roots.first()->childItems();
        if (items.size() == 1)
            return items.first();
    }
    return nullptr;
}

} // namespace

void TestKidTeardown::pageBoxCallsNoObjectOfTheEngine()
{
    // While a page's box is open, a key reaches the engine's own item (as it
    // does when the engine's widget goes and hands the keys on): the box's
    // count of the child's input lets it pass unlooked-at. (The item's class
    // carries no type information: the sanitizer build ends the test at any
    // call on it.)
    QVERIFY(startKidModeOnAPage(false));
    QObject *item = enginePageItem();
    QVERIFY(item);
    // The box runs its own event loop: it is answered from there.
    bool keysSent = false;
    bool boxStayed = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box || keysSent)
            return;
        keysSent = true;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(item, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(item, &release);
        // The box is still the page's, open until answered.
        boxStayed = QApplication::activeModalWidget() == box;
        box->reject();
    });
    poll.start();
    frmBrowser::existing()->HTMLViewer1()->page()->runJavaScript(
        QStringLiteral("setTimeout(function () { alert('box'); }, 0)"));
    QVERIFY(waitUntil([&] { return keysSent && !QApplication::activeModalWidget(); }));
    QVERIFY(boxStayed);
}

PN_WEBENGINE_TEST_MAIN(TestKidTeardown)
#include "tst_kidteardown.moc"
