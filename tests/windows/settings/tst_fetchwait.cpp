// Windows waiting on one of the program's own fetches (the connection test,
// the add-website dialog's picture download), on a real display: clicks and
// keys given meanwhile come from the X server as a user's do. The wait shows a
// busy cursor, and nothing given to the waiting windows during it acts
// afterwards; a box that opens meanwhile takes input as usual, the program's
// own messages come once the wait is over, and a press begun before the wait
// still gets its release.

#include "core/HttpFetch.h"
#include "core/modPrefsStore.h"
#include "localization/modLanguages.h"
#include "platform/widgetSeams.h"
#include "support/EventLoopWait.h"
#include "support/MainWindowFixture.h"
#include "support/PageScript.h"
#include "support/PictureBytes.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/StoreHold.h"
#include "support/TempDataHome.h"
#include "support/WebEngineTestMain.h"
#include "support/XTestInput.h"
#include "windows/WindowPlacement.h"
#include "windows/settings/frmProxy.h"
#include "windows/sites/frmAdd.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

using pnTest::HttpReply;

namespace {

// The message box on screen, if any.
QMessageBox *shownBox()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

// A box still open this long after the wait began is closed by the test, so
// that a box that takes no input cannot hold the test up for ever.
constexpr int kBoxGivenUpMs = 9000;

// Routes the program's own fetches straight to the fixture (no proxy).
void fetchDirectly()
{
    modPrefsStore::savePrefsData(QStringLiteral("iProxy"), QStringLiteral("0"));
}

} // namespace

class TestFetchWait : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        pnTest::prepareProgram();
        QVERIFY(m_input.isReady());
    }

    // Three clicks and a key on "Go" while its 1.5-second test waits make no
    // second test; the address typed meanwhile is not typed afterwards either.
    void inputDuringTheConnectionTestIsDropped()
    {
        pnTest::SeamRecorder seams;
        pnTest::HttpFixture *web = pnTest::webFixture();
        web->clearRequests();
        web->setRoute(QStringLiteral("slow.example"), QStringLiteral("/"),
                      HttpReply::html("<html><body>slow</body></html>").withDelay(1500));
        modPrefsStore::savePrefsData(QStringLiteral("iProxy"), QStringLiteral("3"));
        modPrefsStore::savePrefsData(QStringLiteral("sProxyServer"), QStringLiteral("127.0.0.1"));
        modPrefsStore::savePrefsData(QStringLiteral("iProxyPort"), QString::number(web->port()));

        frmProxy *w = frmProxy::instance();
        windowPlacement::showInFront(w);
        QVERIFY(QTest::qWaitForWindowExposed(w, pnTest::kWindowManagerWait));
        QVERIFY(QTest::qWaitForWindowActive(w, pnTest::kWindowManagerWait));
        w->txtURL()->setText(QStringLiteral("http://slow.example/"));

        // What the wait looked like, seen from inside it.
        struct During {
            bool seen = false;
            int cursor = -1;
        };
        auto during = std::make_shared<During>();
        QPointer<frmProxy> window(w);
        QTimer::singleShot(300, this, [this, during, window] {
            if (!window)
                return;
            during->seen = true;
            if (const QCursor *cursor = QGuiApplication::overrideCursor())
                during->cursor = cursor->shape();
            m_input.click(window->cmdGO());
            m_input.click(window->cmdGO());
            m_input.key(0x20); // space on "Go", which has the focus since the click
            m_input.click(window->txtURL());
            m_input.key(0x61); // "a" in the address field
        });

        m_input.click(w->cmdGO());
        QVERIFY(pnTest::waitUntil([&] { return during->seen; }, 10000));
        QVERIFY(pnTest::waitUntil([&] { return w->ta1()->toPlainText().contains(QStringLiteral("slow")); }, 10000));
        // Long enough for every test the input could still start.
        pnTest::settle(5000);
        QCOMPARE(web->requestsTo(QStringLiteral("slow.example"), QStringLiteral("/")).size(), 1);
        QCOMPARE(w->txtURL()->text(), QStringLiteral("http://slow.example/"));
        QCOMPARE(during->cursor, int(Qt::WaitCursor));
        QVERIFY(!QGuiApplication::overrideCursor());

        // Input after the wait acts as ever.
        m_input.click(w->cmdGO());
        QVERIFY(pnTest::waitUntil(
            [&] { return web->requestsTo(QStringLiteral("slow.example"), QStringLiteral("/")).size() == 2; }, 10000));
        w->close();
    }

    // The add-website dialog's picture download: clicks on "Download" and on
    // another picture source while it waits neither fetch again nor drop the
    // picture that came.
    void inputDuringThePictureDownloadIsDropped()
    {
        pnTest::MainWindowFixture program;
        pnTest::HttpFixture *web = pnTest::webFixture();
        web->clearRequests();
        web->setRoute(QStringLiteral("pics.example"), QStringLiteral("/slow.png"),
                      HttpReply::data(pnTest::pngBytes({40, 20}, Qt::blue), "image/png").withDelay(1500));
        modPrefsStore::savePrefsData(QStringLiteral("iProxy"), QStringLiteral("3"));
        modPrefsStore::savePrefsData(QStringLiteral("sProxyServer"), QStringLiteral("127.0.0.1"));
        modPrefsStore::savePrefsData(QStringLiteral("iProxyPort"), QString::number(web->port()));
        program.openMain();
        frmAdd *dialog = frmAdd::instance();
        windowPlacement::showInFront(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog, pnTest::kWindowManagerWait));
        QVERIFY(QTest::qWaitForWindowActive(dialog, pnTest::kWindowManagerWait));
        dialog->rbIcon(2)->setChecked(true);
        dialog->txtImgURL()->setText(QStringLiteral("http://pics.example/slow.png"));

        auto seen = std::make_shared<bool>(false);
        QPointer<frmAdd> window(dialog);
        QTimer::singleShot(300, this, [this, seen, window] {
            if (!window)
                return;
            *seen = true;
            m_input.click(window->cmdDownload());
            m_input.click(window->cmdDownload());
            m_input.click(window->rbIcon(0));
        });
        m_input.click(dialog->cmdDownload());
        QVERIFY(pnTest::waitUntil([&] { return *seen; }, 10000));
        QVERIFY(pnTest::waitUntil([&] { return !dialog->pThumb.isNull(); }, 10000));
        pnTest::settle(5000);
        QCOMPARE(web->requestsTo(QStringLiteral("pics.example"), QStringLiteral("/slow.png")).size(), 1);
        QVERIFY(dialog->rbIcon(2)->isChecked());
        QCOMPARE(dialog->pThumb.size(), QSize(40, 20));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // While the settings file is held by another program, a save waits and the
    // store tells the parent so after its first retry; that comes during the
    // wait on the fetch. The message waits until the fetch is over: the window
    // goes on as soon as the answer came, then the box shows and takes Return.
    void storeMessageComesAfterTheWait_data()
    {
        QTest::addColumn<bool>("download"); // the picture download, else the connection test
        QTest::newRow("connection test") << false;
        QTest::newRow("picture download") << true;
    }
    void storeMessageComesAfterTheWait()
    {
        QFETCH(bool, download);
        pnTest::MainWindowFixture program;
        pnTest::HttpFixture *web = pnTest::webFixture();
        web->setRoute(QStringLiteral("*"), QStringLiteral("/later.png"),
                      HttpReply::data(pnTest::pngBytes({40, 20}, Qt::blue), "image/png").withDelay(3500));
        web->setRoute(QStringLiteral("*"), QStringLiteral("/later"),
                      HttpReply::html("<html><body>later</body></html>").withDelay(3500));
        program.openMain();
        modPrefsStore::savePrefsData(QStringLiteral("iProxy"), QStringLiteral("3"));
        const seams::Services recording = seams::services();
        seams::installWidgetSeams(); // the program's real message boxes

        QWidget *window = nullptr;
        QPushButton *start = nullptr;
        std::function<bool()> answered;
        if (download) {
            frmAdd *dialog = frmAdd::instance();
            dialog->rbIcon(2)->setChecked(true);
            dialog->txtImgURL()->setText(web->localUrl(QStringLiteral("/later.png")).toString());
            window = dialog;
            start = dialog->cmdDownload();
            answered = [dialog = QPointer<frmAdd>(dialog)] { return dialog && !dialog->pThumb.isNull(); };
        } else {
            frmProxy *proxy = frmProxy::instance();
            proxy->txtURL()->setText(web->localUrl(QStringLiteral("/later")).toString());
            window = proxy;
            start = proxy->cmdGO();
            // The test is over once the log shows the answer from its first line.
            answered = [proxy = QPointer<frmProxy>(proxy)] {
                return proxy && proxy->ta1()->toPlainText().contains(QStringLiteral("later"))
                    && proxy->ta1()->textCursor().atStart();
            };
        }
        windowPlacement::showInFront(window);
        QVERIFY(QTest::qWaitForWindowActive(window, pnTest::kWindowManagerWait));

        pnTest::StoreHold hold(modPrefsStore::DBPrefs);
        QVERIFY(hold.isHeld());
        fetchDirectly(); // a save that must wait; the fetch goes without a proxy
        pnTest::settle(1000);

        struct Seen {
            bool boxDuringWait = false;
            bool answeredBeforeBox = false;
            QString text;
            bool keyGiven = false;
            int closedByTest = 0;
        };
        auto seen = std::make_shared<Seen>();
        QElapsedTimer clock;
        clock.start();
        // Timers run inside the wait and inside a box's own loop, where the test's loop does not come round.
        QTimer watch;
        watch.setInterval(50);
        connect(&watch, &QTimer::timeout, this, [&, seen] {
            QMessageBox *box = shownBox();
            const bool done = answered();
            if (box && !done)
                seen->boxDuringWait = true;
            if (box && done && !seen->keyGiven && box->windowHandle() == QGuiApplication::focusWindow()) {
                seen->answeredBeforeBox = !seen->boxDuringWait;
                seen->text = box->text();
                seen->keyGiven = true;
                m_input.key(0xff0d); // Return
            }
            if (box && clock.elapsed() > kBoxGivenUpMs) {
                ++seen->closedByTest;
                box->done(0);
            }
        });
        watch.start();
        m_input.click(start);
        const bool done = pnTest::waitUntil(answered, 20000);
        const qint64 doneAfter = clock.elapsed();
        const bool boxAnswered = pnTest::waitUntil([&] { return seen->keyGiven && !shownBox(); }, 15000);
        watch.stop();
        seams::services() = recording;

        QVERIFY(done);
        QVERIFY2(!seen->boxDuringWait,
                 qPrintable(QStringLiteral("the store's message came up while the window waited "
                                           "for its answer; the window went on after %1 ms, "
                                           "boxes closed by the test: %2")
                                .arg(doneAfter)
                                .arg(seen->closedByTest)));
        QVERIFY(boxAnswered);
        QVERIFY(seen->answeredBeforeBox);
        QCOMPARE(seen->closedByTest, 0);
        QVERIFY2(seen->text.startsWith(modLanguages::getCaption(QStringLiteral("MSG_PREFSNOTSAVED"))),
                 qPrintable(seen->text));
        QVERIFY(!QGuiApplication::overrideCursor());
        window->close();
    }

    // A page's alert that comes up in the main window while the connection test
    // waits takes the user's click at once, and the test goes on when its answer came.
    void boxOpenedDuringTheWaitTakesInput()
    {
        pnTest::MainWindowFixture program;
        pnTest::HttpFixture *web = pnTest::webFixture();
        web->setRoute(QStringLiteral("*"), QStringLiteral("/later"),
                      HttpReply::html("<html><body>later</body></html>").withDelay(3500));
        web->setRoute(QStringLiteral("alerts.example"), QStringLiteral("/"),
                      HttpReply::page("Alerts", "<p>alerts</p>"));
        frmMain *main = program.openMain();
        main->txtURL()->setText(QStringLiteral("http://alerts.example/"));
        main->cmdGo()->click();
        QVERIFY(pnTest::waitUntil([&] {
            return main->HTMLViewer1()->url() == QUrl(QStringLiteral("http://alerts.example/"))
                && !main->HTMLViewer1()->page()->isLoading();
        }));
        fetchDirectly();
        frmProxy *w = frmProxy::instance();
        w->txtURL()->setText(web->localUrl(QStringLiteral("/later")).toString());
        windowPlacement::showInFront(w);
        QVERIFY(QTest::qWaitForWindowActive(w, pnTest::kWindowManagerWait));
        QVERIFY(pnTest::runScript(main->HTMLViewer1()->page(),
                                  QStringLiteral("setTimeout(function () { alert('Hello'); }, 1200); true")));

        const QPointer<frmProxy> window(w);
        const auto answered = [window] {
            return window && window->ta1()->toPlainText().contains(QStringLiteral("later"))
                && window->ta1()->textCursor().atStart();
        };
        struct Seen {
            bool boxSeen = false;
            bool clicked = false;
            bool closedDuringWait = false;
            int cursorOverBox = -1; // the override cursor while the box had the focus; 0 for none
            int closedByTest = 0;
        };
        auto seen = std::make_shared<Seen>();
        QElapsedTimer clock;
        clock.start();
        QTimer watch;
        watch.setInterval(50);
        connect(&watch, &QTimer::timeout, this, [&, seen] {
            QMessageBox *box = shownBox();
            const bool done = answered();
            if (box && !done) {
                seen->boxSeen = true;
                if (!seen->clicked && box->windowHandle() == QGuiApplication::focusWindow()) {
                    const QCursor *cursor = QGuiApplication::overrideCursor();
                    seen->cursorOverBox = cursor ? int(cursor->shape()) : 0;
                    seen->clicked = true;
                    m_input.click(box->buttons().value(0));
                }
            }
            if (!box && seen->clicked && !done)
                seen->closedDuringWait = true;
            if (box && clock.elapsed() > kBoxGivenUpMs) {
                ++seen->closedByTest;
                box->done(0);
            }
        });
        watch.start();
        m_input.click(w->cmdGO());
        QVERIFY(pnTest::waitUntil(answered, 20000));
        watch.stop();
        QVERIFY(seen->boxSeen);
        QVERIFY(seen->clicked);
        QVERIFY2(seen->closedDuringWait, "the alert took no click while the connection test waited");
        QCOMPARE(seen->closedByTest, 0);
        QCOMPARE(seen->cursorOverBox, 0);
        QVERIFY(!QGuiApplication::overrideCursor());
        w->close();
    }

    // A button held down when a wait begins (work started meanwhile) and let go
    // during it comes up again, and its click happens.
    void pressBeforeTheWaitGetsItsRelease_data()
    {
        QTest::addColumn<bool>("mouse"); // else the space key
        QTest::newRow("mouse button") << true;
        QTest::newRow("space key") << false;
    }
    void pressBeforeTheWaitGetsItsRelease()
    {
        QFETCH(bool, mouse);
        pnTest::SeamRecorder seams;
        pnTest::HttpFixture *web = pnTest::webFixture();
        web->clearRequests();
        web->setRoute(QStringLiteral("*"), QStringLiteral("/later"),
                      HttpReply::html("<html><body>later</body></html>").withDelay(1500));
        web->setRoute(QStringLiteral("*"), QStringLiteral("/quick"),
                      HttpReply::html("<html><body>quick</body></html>"));
        fetchDirectly();
        frmProxy *w = frmProxy::instance();
        windowPlacement::showInFront(w);
        QVERIFY(QTest::qWaitForWindowActive(w, pnTest::kWindowManagerWait));
        w->txtURL()->setText(web->localUrl(QStringLiteral("/quick")).toString());
        w->cmdGO()->setFocus();

        if (mouse)
            m_input.press(w->cmdGO());
        else
            m_input.keyDown(0x20);
        QVERIFY(pnTest::waitUntil([&] { return w->cmdGO()->isDown(); }, 5000));

        auto released = std::make_shared<bool>(false);
        auto waited = std::make_shared<bool>(false);
        const QString later = web->localUrl(QStringLiteral("/later")).toString();
        QTimer::singleShot(0, this, [this, mouse, released, waited, later] {
            QTimer::singleShot(300, this, [this, mouse, released] {
                if (mouse)
                    m_input.release();
                else
                    m_input.keyUp(0x20);
                *released = true;
            });
            modUsefulFunctions::getURLSource(later, {}, 0, 30);
            *waited = true;
        });
        QVERIFY(pnTest::waitUntil([&] { return *waited; }, 15000));
        QVERIFY(*released);
        const auto quick = [&] {
            return web->requestsTo(QStringLiteral("127.0.0.1"), QStringLiteral("/quick")).size();
        };
        pnTest::waitUntil([&] { return quick() > 0; }, 5000);
        QVERIFY2(!w->cmdGO()->isDown(), "the button stayed pressed");
        QCOMPARE(quick(), 1);
        w->close();
    }

private:
    pnTest::TempDataHome m_home;
    pnTest::XTestInput m_input;
};

PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestFetchWait)
#include "tst_fetchwait.moc"
