// The turning banner on a real display: its pictures come while the parent
// types and clicks, and nothing the parent gives meanwhile is lost.

#include "core/ProxyPassword.h"
#include "support/EventLoopWait.h"
#include "support/MainWindowFixture.h"
#include "support/PictureBytes.h"
#include "support/WebEngineTestMain.h"
#include "support/XTestInput.h"
#include "windows/ImageWell.h"
#include "windows/WindowPlacement.h"
#include "windows/browser/modBanner.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

using pnTest::HttpReply;

class TestBannerWait : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_input.isReady()); }
    void cleanup() { modUsefulFunctions::resetKeyring(); }

    void typingWhileTheBannerTurnsLosesNothing_data()
    {
        QTest::addColumn<bool>("credentials");
        QTest::newRow("no credentials") << false;
        // Each picture goes with the proxy's credentials, from a keyring that
        // takes a second to answer.
        QTest::newRow("credentials from a slow keyring") << true;
    }

    // A new picture every second, each taking a good half second to come,
    // while the parent types into the address field: every key arrives.
    void typingWhileTheBannerTurnsLosesNothing()
    {
        QFETCH(bool, credentials);
        pnTest::MainWindowFixture program;
        pnTest::HttpFixture *web = pnTest::webFixture();
        web->clearRoutes();
        web->clearRequests();
        modPrefsStore::savePrefsData("iProxy", "3");
        modPrefsStore::savePrefsData("sProxyServer", "127.0.0.1");
        modPrefsStore::savePrefsData("iProxyPort", QString::number(web->port()));
        if (credentials) {
            modPrefsStore::savePrefsData("bProxyAuth", "True");
            modPrefsStore::savePrefsData("sProxyUser", "kim");
            useSlowKeyring(QStringLiteral("secret"));
        }
        web->setRoute(
            "banners.larkhaw.example", "/list.txt",
            HttpReply::data("rotate=true,rotateseconds=1\r\n"
                            "|imageurl=http://pics.larkhaw.example/b1.png,linkurl=https://www.larkhaw.example/a,"
                            "width=468,height=60,valign=top,halign=left"
                            "|imageurl=http://pics.larkhaw.example/b2.png,linkurl=https://www.larkhaw.example/b,"
                            "width=468,height=60,valign=top,halign=left",
                            "text/plain"));
        web->setRoute("pics.larkhaw.example", "/b1.png",
                      HttpReply::data(pnTest::pngBytes({40, 20}, Qt::red), "image/png").withDelay(600));
        web->setRoute("pics.larkhaw.example", "/b2.png",
                      HttpReply::data(pnTest::pngBytes({40, 20}, Qt::blue), "image/png").withDelay(600));
        modLivery::lvBanner = true;
        modLivery::lvBannerURL = "http://banners.larkhaw.example/list.txt";
        frmMain *main = program.openMain();
        windowPlacement::showInFront(main);
        QVERIFY(QTest::qWaitForWindowActive(main, pnTest::kWindowManagerWait));
        QVERIFY(main->timBanner()->isActive());
        main->txtURL()->clear();
        main->txtURL()->setFocus();
        const auto pictures = [&] { return web->requestsTo("pics.larkhaw.example").size(); };
        const int before = pictures();

        // Keys come from a timer, which also runs while the program waits; the
        // typing goes on, the sentence again and again, until the banner has
        // turned at least twice meanwhile, however slowly a busy machine turns it.
        const QString sentence = QStringLiteral("thequickbrownfoxjumpsoverthelazydog");
        QString typed;
        QTimer typist;
        typist.setInterval(150);
        connect(&typist, &QTimer::timeout, this, [&] {
            if (typed.size() >= sentence.size() && pictures() - before >= 2) {
                typist.stop();
                return;
            }
            const QChar key = sentence.at(typed.size() % sentence.size());
            typed += key;
            m_input.key(key.unicode());
        });
        typist.start();
        QVERIFY(pnTest::waitUntil([&] { return !typist.isActive(); }));
        QVERIFY(pnTest::waitUntil([&] { return main->txtURL()->text() == typed; }));
        // The banner turned meanwhile, fetching its pictures.
        QVERIFY2(pictures() - before >= 2, qPrintable(QString::number(pictures() - before)));
        if (credentials) {
            QCOMPARE(web->requestsTo("pics.larkhaw.example").constLast().header("Proxy-Authorization"),
                     QByteArray("Basic " + QByteArray("kim:secret").toBase64()));
        }

        modLivery::lvBanner = false;
        modLivery::lvBannerURL.clear();
    }

private:
    // The keyring answers every read a second after it was asked.
    static void useSlowKeyring(const QString &secret)
    {
        modUsefulFunctions::keyring().read = [secret](const QString &,
                                                      std::function<void(std::optional<QString>)> done) {
            QTimer::singleShot(1000, QCoreApplication::instance(), [done, secret] { done(secret); });
        };
        modUsefulFunctions::keyring().write = [](const QString &, const QString &, auto done) { done(true); };
    }

    pnTest::XTestInput m_input;
};

PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestBannerWait)
#include "tst_bannerwait.moc"
