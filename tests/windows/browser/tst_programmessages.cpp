// The program's real message boxes among windows that come and go: a box
// outlives the window it was shown over (a pop-up that closes itself, a
// window of the parent's that the program closes), and can still be answered;
// no message of the parent's stands over the child's window while kid mode
// runs or is about to at start: it waits until the parent's windows are back.

#include "support/MainWindowFixture.h"
#include "support/MessageBoxWatch.h"
#include "support/WebEngineTestMain.h"

#include "core/HttpFetch.h"
#include "filter/KidMode.h"
#include "platform/TitledMessageBox.h"
#include "platform/widgetSeams.h"
#include "windows/WindowPlacement.h"
#include "windows/browser/frmNewBrowser.h"

#include <QPointer>
#include <QTest>
#include <QWindow>

using pnTest::HttpReply;
using pnTest::MainWindowFixture;
using pnTest::MessageBoxWatch;
using pnTest::waitUntil;

namespace {

const QString kPopupSites =
    QStringLiteral("Kids|http://kids.example/games/|True|False|False|False|False|Local,none|True*^*");

QString refusalText()
{
    return modLanguages::getCaption(QStringLiteral("MSG_CONNECTION03"));
}

// The kid-mode window on screen, kid mode on.
bool kidModeShows()
{
    const frmBrowser *window = frmBrowser::existing();
    return modPebblenook::bKidsMode && window && window->isVisible();
}

// When a message is asked for, as kid mode is started at the program's start.
enum class Asked { openAsKidModeBegins, whileKidModeIsAhead, duringKidMode };

} // namespace

Q_DECLARE_METATYPE(Asked)

class TestProgramMessages : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void boxOutlivesAPopupThatClosesItself();
    void boxOutlivesAParentsWindowClosedUnderIt();
    void parentsMessagesWaitForTheParent_data();
    void parentsMessagesWaitForTheParent();

private:
    void refusalWhileTheWindowGoes(QWidget *window, const std::function<void()> &makeItGo);
    pnTest::HttpFixture *web() { return pnTest::webFixture(); }
    std::unique_ptr<MainWindowFixture> m_program;
};

void TestProgramMessages::init()
{
    web()->clearRoutes();
    web()->clearRequests();
    m_program = std::make_unique<MainWindowFixture>();
    // The program's own boxes, on screen.
    seams::installWidgetSeams();
}

void TestProgramMessages::cleanup()
{
    if (modPebblenook::bKidsMode)
        modPebblenook::FullscreenEnd();
    m_program.reset();
    seams::resetToDefaults();
    pnTest::settle(100);
}

// The proxy's refusal is told over window, the active one; while its box is
// open, makeItGo has the window go. The program goes on, the box is answered
// once the window is gone, and it stood over that window.
void TestProgramMessages::refusalWhileTheWindowGoes(QWidget *window, const std::function<void()> &makeItGo)
{
    QPointer<QWidget> guard(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const QWindow *under = window->windowHandle();
    const QWindow *over = nullptr;
    MessageBoxWatch watch;
    watch.onSight = [&](QMessageBox *box) {
        over = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        QTimer::singleShot(0, makeItGo);
    };
    watch.answerWhen = [&](QMessageBox *) { return guard.isNull(); };
    modUsefulFunctions::showProxyRefusal();
    QVERIFY(guard.isNull());
    QCOMPARE(watch.answered, QStringList{refusalText()});
    QVERIFY(over == under);
}

// A page's pop-up closes itself (window.close() from its page) while the
// proxy's refusal is told over it.
void TestProgramMessages::boxOutlivesAPopupThatClosesItself()
{
    web()->setRoute("kids.example", "/games/index.html", HttpReply::page("Games"));
    web()->setRoute("kids.example", "/games/pop.html", HttpReply::page("Pop"));
    MainWindowFixture::setUserSetting(QStringLiteral("SiteList"), kPopupSites);
    frmMain *main = m_program->openMain();
    bool loaded = false;
    connect(main->HTMLViewer1(), &HTMLViewer::DocumentComplete, this, [&] { loaded = true; });
    main->HTMLViewer1()->loadURL(QStringLiteral("http://kids.example/games/index.html"));
    QVERIFY(waitUntil([&] { return loaded; }));
    main->HTMLViewer1()->page()->runJavaScript(QStringLiteral("window.open('/games/pop.html')"));
    frmNewBrowser *popup = nullptr;
    QVERIFY(waitUntil([&] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (auto *found = qobject_cast<frmNewBrowser *>(window); found && found->windowTitle() == "Pop")
                popup = found;
        }
        return popup && !popup->HTMLViewer1()->page()->isLoading();
    }));
    refusalWhileTheWindowGoes(popup, [popup = QPointer<frmNewBrowser>(popup)] {
        if (popup)
            popup->HTMLViewer1()->page()->runJavaScript(QStringLiteral("window.close()"));
    });
}

// The connection settings that an earlier refusal opened are closed by the
// program while the next refusal's box is over them.
void TestProgramMessages::boxOutlivesAParentsWindowClosedUnderIt()
{
    m_program->openMain();
    frmProxy *window = frmProxy::instance();
    windowPlacement::showInFront(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    refusalWhileTheWindowGoes(window, [] {
        if (frmProxy *open = frmProxy::existing())
            open->close();
    });
}

void TestProgramMessages::parentsMessagesWaitForTheParent_data()
{
    QTest::addColumn<Asked>("asked");
    QTest::newRow("a box open as kid mode begins") << Asked::openAsKidModeBegins;
    QTest::newRow("asked while the main window opens into kid mode") << Asked::whileKidModeIsAhead;
    QTest::newRow("asked during kid mode") << Asked::duringKidMode;
}

// "Run kid mode at start" is on: whenever a message of the parent's comes, no
// box of the parent's is on screen while the kid-mode window is; each message
// is shown, once, after kid mode, and can be answered.
void TestProgramMessages::parentsMessagesWaitForTheParent()
{
    QFETCH(Asked, asked);
    MainWindowFixture::setUserSetting(QStringLiteral("chkRunStart"), QStringLiteral("True"));
    const QString text = QStringLiteral("Your proxy requires authentication (%1).")
                             .arg(QString::fromUtf8(QTest::currentDataTag()));
    bool kidModeSeen = false;
    QStringList overTheChild;
    MessageBoxWatch watch;
    watch.answerWhen = [&](QMessageBox *box) {
        if (!kidModeShows())
            return kidModeSeen; // the parent answers once back
        if (!box->property(kChildWindowMessage).toBool() && !overTheChild.contains(box->text()))
            overTheChild << box->text();
        return true; // answered all the same, so that the program goes on
    };
    QTimer kidModeWatch;
    connect(&kidModeWatch, &QTimer::timeout, this, [&] { kidModeSeen = kidModeSeen || kidModeShows(); });
    kidModeWatch.start(10);

    bool asking = false;
    auto ask = [&] {
        asking = true;
        seams::services().messageBox(text);
        asking = false;
    };
    switch (asked) {
    case Asked::openAsKidModeBegins:
        // The box is open when the main window opens under it, into kid mode.
        QTimer::singleShot(0, this, ask);
        QTimer::singleShot(100, this, [] { frmMain::instance(); });
        break;
    case Asked::whileKidModeIsAhead:
        frmMain::instance();
        QTimer::singleShot(0, this, ask);
        break;
    case Asked::duringKidMode:
        frmMain::instance();
        break;
    }
    QVERIFY(waitUntil([&] { return kidModeSeen; }));
    if (asked == Asked::duringKidMode)
        ask();
    // Long enough for any box to come over the child's window.
    pnTest::settle(1500);
    QVERIFY(kidModeShows());
    QVERIFY(!asking);

    modPebblenook::FullscreenEnd();
    QVERIFY(waitUntil([&] { return watch.answered.contains(text); }, 10000));
    pnTest::settle(500);
    QCOMPARE(overTheChild, QStringList{});
    QCOMPARE(watch.answered, QStringList{text});
}

PN_WEBENGINE_TEST_MAIN(TestProgramMessages)
#include "tst_programmessages.moc"
