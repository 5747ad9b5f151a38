// Windows waiting on one of the program's own fetches (the connection test,
// the add-website dialog's picture download), on a real display: clicks and
// keys given meanwhile come from the X server as a user's do. The wait shows a
// busy cursor, and nothing given during it acts afterwards.

#include "core/modPrefsStore.h"
#include "support/EventLoopWait.h"
#include "support/MainWindowFixture.h"
#include "support/PictureBytes.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/TempDataHome.h"
#include "support/WebEngineTestMain.h"
#include "support/XTestInput.h"
#include "windows/WindowPlacement.h"
#include "windows/settings/frmProxy.h"
#include "windows/sites/frmAdd.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

using pnTest::HttpReply;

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

private:
    pnTest::TempDataHome m_home;
    pnTest::XTestInput m_input;
};

PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestFetchWait)
#include "tst_fetchwait.moc"
