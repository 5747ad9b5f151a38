// The proxy password in a real keyring: QtKeychain speaks over a D-Bus session
// bus of the test's own to a desktop wallet of the test's own (WalletStandIn),
// which answers each call after the delay the test chooses. The connection
// settings window is on a real display, and the parent's keys come from the X
// server at a person's pace.

#include "core/HttpFetch.h"
#include "core/ProxyPassword.h"
#include "core/modPrefsStore.h"
#include "localization/modLanguages.h"
#include "support/EventCount.h"
#include "support/EventLoopWait.h"
#include "support/PictureBytes.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/SessionBus.h"
#include "support/StoreFile.h"
#include "support/StoreHold.h"
#include "support/TempDataHome.h"
#include "support/WalletStandIn.h"
#include "support/WebEngineTestMain.h"
#include "support/XTestInput.h"
#include "windows/WindowPlacement.h"
#include "windows/settings/frmProxy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

using pnTest::HttpReply;

Q_DECLARE_METATYPE(pnTest::WalletStandIn::Writes)

namespace {

const QString kKey = QStringLiteral("sProxyPass");

QString stored(const char *key)
{
    return modPrefsStore::getPrefsData(QString::fromLatin1(key), QStringLiteral("<absent>"));
}

void store(const char *key, const QString &value)
{
    modPrefsStore::savePrefsData(QString::fromLatin1(key), value);
}

// What the settings file itself holds (as the next start reads it); "" for no row.
QString inFile(const char *key)
{
    return pnTest::storedValue(modPrefsStore::DBPrefs, QString::fromLatin1(key)).value_or(QString());
}

QByteArray basic(const QByteArray &credentials)
{
    return "Basic " + credentials.toBase64();
}

} // namespace

class TestProxyKeyring : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_input.isReady());
        pnTest::prepareProgram();
        m_wallet = std::make_unique<pnTest::WalletStandIn>();
        QVERIFY(m_wallet->isServing());
        installConnectionSettingsOpener();
    }

    void init()
    {
        m_seams = std::make_unique<pnTest::SeamRecorder>();
        modUsefulFunctions::resetKeyring(); // the system keyring, with nothing known yet
        m_wallet->setServing(true);
        m_wallet->clear();
        m_wallet->setDelay(0);
        // What the keyring still does for the test before has ended once a
        // read asked now has its answer (the library runs its calls in turn).
        m_wallet->answerHeld();
        const auto earlierEnded = std::make_shared<bool>(false);
        modUsefulFunctions::keyring().read(kKey, [earlierEnded](std::optional<QString>) { *earlierEnded = true; });
        QVERIFY(pnTest::waitUntil([earlierEnded] { return *earlierEnded; }));
        m_wallet->clear();
        QFile::remove(modPrefsStore::DBPrefs);
        modPrefsStore::createDatabase();
        pnTest::webFixture()->clearRoutes();
        pnTest::webFixture()->clearRequests();
    }

    void cleanup()
    {
        modLanguages::aLangData.clear();
        if (frmProxy *w = frmProxy::existing()) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        m_seams.reset();
    }

    void cleanupTestCase() { m_wallet.reset(); }

    // Twelve letters typed into the password field at a person's pace, with a
    // wallet that takes a moment over each call: every letter is in the field,
    // no part of the text reaches the wallet, the wallet gets exactly what was
    // typed once the window closes, and the settings file never holds it in
    // the clear.
    void typingThePasswordKeepsEveryKey()
    {
        m_wallet->setDelay(150);
        useManualProxy(true);
        frmProxy *w = openInFront();
        m_input.click(w->txtPass());
        QVERIFY(pnTest::waitUntil([w] { return w->txtPass()->hasFocus(); }, 5000));

        // The parent types on, whatever the program does meanwhile: the keys
        // come from a thread of the test's own, through the X server.
        const QString typed = QStringLiteral("pebblenook12");
        std::atomic<bool> typing{true};
        std::thread typist([&] {
            const int pace[] = {80, 120, 95, 150, 110, 85, 140, 100, 130, 90, 125, 105};
            for (int i = 0; i < typed.size(); ++i) {
                m_input.key(typed.at(i).unicode());
                std::this_thread::sleep_for(std::chrono::milliseconds(pace[i]));
            }
            typing = false;
        });
        const bool typed12 = pnTest::waitUntil([&] { return !typing; }, 30000);
        typist.join();
        QVERIFY(typed12);
        pnTest::waitUntil([&] { return w->txtPass()->text() == typed; }, 5000);
        QCOMPARE(w->txtPass()->text(), typed);
        QCOMPARE(modUsefulFunctions::readProxyPassword(), typed);
        QCOMPARE(m_wallet->writes(), QStringList());

        // Leaving the window keeps it, whole.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_COMPARE_WITH_TIMEOUT(m_wallet->entry(kKey), std::optional<QString>(typed), 20000);
        QCOMPARE(m_wallet->writes(), QStringList{typed});
        QVERIFY(stored("sProxyPass").isEmpty() || stored("sProxyPass") == QLatin1String("<absent>"));
    }

    // A wallet slower than the program's wait: the window does not pass an
    // unknown password off as an empty one; it says the stored one is kept, and
    // shows it once the wallet has answered.
    void slowKeyringWindowSaysThePasswordIsKept()
    {
        m_wallet->setEntry(kKey, QStringLiteral("s3cret"));
        m_wallet->setDelay(3000); // four calls to read: twelve seconds, far beyond the window's coming up
        useManualProxy(true);
        frmProxy *w = openInFront();
        QCOMPARE(w->txtPass()->text(), QString());
        QCOMPARE(w->txtPass()->placeholderText(), modLanguages::getCaption(QStringLiteral("MSG_PROXY06")));
        QVERIFY(!w->txtPass()->placeholderText().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(w->txtPass()->text(), QStringLiteral("s3cret"), 40000);
        QCOMPARE(w->txtPass()->placeholderText(), QString());
        QCOMPARE(m_wallet->writes(), QStringList());
    }

    void lateAnswerLeavesTheParentsFieldAlone_data()
    {
        QTest::addColumn<QStringList>("steps"); // the parent's, and "answer": the wallet's read ends there
        QTest::addColumn<bool>("joinsRead");    // the read was on its way before the window opened
        QTest::addColumn<QString>("shown");     // the field once the steps are done
        QTest::addColumn<bool>("hint");         // it still says that the stored password is kept
        QTest::addColumn<QString>("password");  // what Go sends and the wallet holds in the end
        const QString old = QStringLiteral("oldpassword1");
        const QString typed = QStringLiteral("pebblenook12");
        const QStringList selectAllType = {"click", "Ctrl+A", "answer", "type pebblenook12"};
        QTest::newRow("Ctrl+A, the answer, typing") << selectAllType << false << typed << false << typed;
        QTest::newRow("Ctrl+A, the answer, typing; the window joined a read on its way")
            << selectAllType << true << typed << false << typed;
        QTest::newRow("End, the answer, typing")
            << QStringList{"click", "End", "answer", "type pebblenook12"} << false << typed << false << typed;
        QTest::newRow("in the field, the answer, Ctrl+V")
            << QStringList{"click", "answer", "Ctrl+V"} << false << typed << false << typed;
        QTest::newRow("in the field, the answer, a middle click")
            << QStringList{"click", "answer", "middle-click"} << false << typed << false << typed;
        QTest::newRow("an input method composing, the answer, its text")
            << QStringList{"click", "preedit pebble", "answer", "commit pebblenook12"} << false << typed << false
            << typed;
        QTest::newRow("Ctrl+A, Backspace, the answer")
            << QStringList{"click", "Ctrl+A", "Backspace", "answer"} << false << QString() << false << QString();
        QTest::newRow("typed, cleared with Backspace, the answer")
            << QStringList{"click", "type p", "Backspace", "answer"} << false << QString() << false << QString();
        QTest::newRow("typed before the answer")
            << QStringList{"click", "Ctrl+A", "type pebblenook12", "answer"} << false << typed << false << typed;
        QTest::newRow("typed before the answer; the window joined a read on its way")
            << QStringList{"click", "type pebblenook12", "answer"} << true << typed << false << typed;
        // The stored password stays unless the parent changes the field.
        QTest::newRow("Ctrl+A, the answer, nothing typed")
            << QStringList{"click", "Ctrl+A", "answer"} << false << QString() << true << old;
        QTest::newRow("in the field and out again, the answer")
            << QStringList{"click", "Tab", "answer"} << false << old << false << old;
        QTest::newRow("in the field, the answer, out again")
            << QStringList{"click", "answer", "Tab"} << false << old << false << old;
        // The other ways the field is filled anew while the answer is on its way.
        QTest::newRow("in the field, another language, the answer, typing")
            << QStringList{"click", "Ctrl+A", "language", "answer", "type pebblenook12"} << false << typed << false
            << typed;
        QTest::newRow("in the field, another language, the answer")
            << QStringList{"click", "Ctrl+A", "language", "answer"} << false << QString() << true << old;
        QTest::newRow("typed, another language, the answer")
            << QStringList{"click", "type pebblenook12", "language", "answer"} << false << typed << false << typed;
        QTest::newRow("typed, automatic and manual again, the answer")
            << QStringList{"click", "type pebblenook12", "automatic", "manual", "answer"} << false << typed << false
            << typed;
        QTest::newRow("typed, the window closed and opened again, the answer")
            << QStringList{"click", "type pebblenook12", "reopen", "answer"} << false << typed << false << typed;
        QTest::newRow("the window closed and opened again, in the field, the answer, typing")
            << QStringList{"reopen", "click", "answer", "type pebblenook12"} << false << typed << false << typed;
        QTest::newRow("in the field, another window, the answer, back, typing")
            << QStringList{"click", "another window", "answer", "back", "type pebblenook12"} << false << typed << false
            << typed;
        QTest::newRow("in the field, another window, the answer, back by a click on another field")
            << QStringList{"click", "another window", "answer", "click the address"} << false << old << false << old;
        QTest::newRow("nothing done") << QStringList{"answer"} << false << old << false << old;
        QTest::newRow("nothing done; the window joined a read on its way")
            << QStringList{"answer"} << true << old << false << old;
        // A wallet that answered before the parent began: the field edits as any.
        QTest::newRow("the answer first, Ctrl+A, typing")
            << QStringList{"answer", "click", "Ctrl+A", "type pebblenook12"} << false << typed << false << typed;
        QTest::newRow("the answer first, End, typing")
            << QStringList{"answer", "click", "End", "type 3"} << false << old + "3" << false << old + "3";
    }

    // A wallet that answers only after the parent has begun in the password
    // field: what the parent made of the field stays as it is, it is what Go
    // sends and what the wallet keeps; the stored password comes into the
    // field only while the parent has changed nothing, and not under their
    // keys (only once they have left the field).
    void lateAnswerLeavesTheParentsFieldAlone()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, joinsRead);
        QFETCH(QString, shown);
        QFETCH(bool, hint);
        QFETCH(QString, password);
        const QString old = QStringLiteral("oldpassword1");
        m_wallet->setEntry(kKey, old);
        m_wallet->setDelay(QStringLiteral("readPassword"), -1); // held until the step "answer"
        useManualProxy(true);
        pnTest::webFixture()->setRoute(QStringLiteral("kids.example"), QStringLiteral("/"),
                                       HttpReply::html("<html><body>Through the proxy</body></html>"));
        QGuiApplication::clipboard()->setText(QStringLiteral("pebblenook12"));
        QGuiApplication::clipboard()->setText(QStringLiteral("pebblenook12"), QClipboard::Selection);
        QObject earlier;
        if (joinsRead) // a fetch of the program's own that does not wait (the banner's)
            modUsefulFunctions::readProxyPasswordLater(&earlier, [](const QString &) {});
        frmProxy *w = openInFront();
        QCOMPARE(w->txtPass()->text(), QString());
        const auto kept = [] { return modLanguages::getCaption(QStringLiteral("MSG_PROXY06")); };
        QCOMPARE(w->txtPass()->placeholderText(), kept());

        // The X server's keys and clicks, each one handled before the next step.
        auto releases = std::make_unique<pnTest::EventCount>(w->windowHandle(), pnTest::isRelease);
        std::unique_ptr<QWidget> other;
        const auto handled = [&releases](int before, int more) {
            return pnTest::waitUntil([&releases, before, more] { return releases->count >= before + more; });
        };
        const auto withControl = [this](unsigned long keysym) {
            m_input.keyDown(0xffe3); // Control_L
            m_input.key(keysym);
            m_input.keyUp(0xffe3);
        };
        for (const QString &step : steps) {
            const QString text = step.section(QLatin1Char(' '), 1);
            const int before = releases->count;
            if (step == QLatin1String("answer")) {
                m_wallet->setDelay(QStringLiteral("readPassword"), 0);
                m_wallet->answerHeld();
                // The library runs its calls in turn: the window's read has
                // ended once one asked now has its answer.
                const auto ended = std::make_shared<bool>(false);
                modUsefulFunctions::keyring().read(kKey, [ended](std::optional<QString>) { *ended = true; });
                QVERIFY(pnTest::waitUntil([ended] { return *ended; }));
                QCoreApplication::processEvents();
            } else if (step == QLatin1String("language")) {
                // The parent picks German in the language chooser: every window hears of it.
                modLanguages::aLangData = {QStringLiteral("<MSG_PROXY06>Gespeichertes Passwort bleibt</MSG_PROXY06>")};
                QEvent change(QEvent::LanguageChange);
                QCoreApplication::sendEvent(w, &change);
            } else if (step == QLatin1String("automatic") || step == QLatin1String("manual")) {
                m_input.click(w->rbProxy(step == QLatin1String("manual") ? 3 : 1));
                QVERIFY(handled(before, 1));
            } else if (step == QLatin1String("another window")) {
                other = std::make_unique<QWidget>();
                other->resize(200, 100);
                windowPlacement::showInFront(other.get());
                QVERIFY(QTest::qWaitForWindowActive(other.get(), pnTest::kConditionWait));
            } else if (step == QLatin1String("back")) {
                windowPlacement::showInFront(w);
                QVERIFY(QTest::qWaitForWindowActive(w, pnTest::kConditionWait));
            } else if (step == QLatin1String("click the address")) {
                m_input.click(w->txtURL());
                QVERIFY(handled(before, 1));
                QVERIFY(pnTest::waitUntil([w] { return w->txtURL()->hasFocus(); }));
            } else if (step == QLatin1String("reopen")) {
                w->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                w = openInFront();
                releases = std::make_unique<pnTest::EventCount>(w->windowHandle(), pnTest::isRelease);
            } else if (step == QLatin1String("click")) {
                m_input.click(w->txtPass());
                QVERIFY(handled(before, 1));
                QVERIFY(w->txtPass()->hasFocus());
            } else if (step == QLatin1String("middle-click")) {
                m_input.middleClick(w->txtPass());
                QVERIFY(handled(before, 1));
            } else if (step == QLatin1String("Ctrl+A") || step == QLatin1String("Ctrl+V")) {
                withControl(step.back().toLower().unicode());
                QVERIFY(handled(before, 2));
            } else if (step == QLatin1String("End") || step == QLatin1String("Backspace")
                       || step == QLatin1String("Tab")) {
                m_input.key(step == QLatin1String("End") ? 0xff57 : step == QLatin1String("Tab") ? 0xff09 : 0xff08);
                QVERIFY(handled(before, 1));
            } else if (step.startsWith(QLatin1String("type "))) {
                // One key at a time: the platform takes a key pressed again
                // straight after its release, both queued, for a held key's repeat.
                for (const QChar c : text) {
                    const int released = releases->count;
                    m_input.key(c.unicode());
                    QVERIFY(handled(released, 1));
                }
            } else if (step.startsWith(QLatin1String("preedit ")) || step.startsWith(QLatin1String("commit "))) {
                // As Qt hands an input method's text to the focused field.
                QInputMethodEvent event(step.startsWith(QLatin1String("preedit ")) ? text : QString(), {});
                if (step.startsWith(QLatin1String("commit ")))
                    event.setCommitString(text);
                QCoreApplication::sendEvent(w->txtPass(), &event);
            } else {
                QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
            }
        }
        QCOMPARE(w->txtPass()->text(), shown);
        QCOMPARE(w->txtPass()->placeholderText(), hint ? kept() : QString());

        w->txtURL()->setText(QStringLiteral("http://kids.example/"));
        m_input.click(w->cmdGO());
        QVERIFY2(pnTest::waitUntil([w] { return w->ta1()->toPlainText().contains(QStringLiteral("Through the proxy")); }),
                 qPrintable(w->ta1()->toPlainText()));
        QCOMPARE(pnTest::webFixture()->requestsTo(QStringLiteral("kids.example")).value(0).header("Proxy-Authorization"),
                 basic(QStringLiteral("mum:%1").arg(password).toUtf8()));
        QCOMPARE(w->txtPass()->text(), password);
        QCOMPARE(w->txtPass()->placeholderText(), QString());

        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        modUsefulFunctions::finishProxyPassword(pnTest::kConditionWait);
        QCOMPARE(m_wallet->entry(kKey).value_or(QStringLiteral("<none>")), password);
        QCOMPARE(m_wallet->writes(), password == old ? QStringList() : QStringList{password});
    }

    // Go with nothing changed while the wallet is that slow: nothing is written
    // (neither to the wallet nor as a newer copy in the settings), and the
    // fetch goes with the stored password once the wallet has answered.
    void goWithASlowKeyringStoresNoPassword()
    {
        m_wallet->setEntry(kKey, QStringLiteral("s3cret"));
        m_wallet->setDelay(1500);
        useManualProxy(true);
        pnTest::webFixture()->setRoute(QStringLiteral("kids.example"), QStringLiteral("/"),
                                       HttpReply::html("<html><body>Through the proxy</body></html>"));
        frmProxy *w = openInFront();
        w->txtURL()->setText(QStringLiteral("http://kids.example/"));
        QTest::mouseClick(w->cmdGO(), Qt::LeftButton);
        QVERIFY2(w->ta1()->toPlainText().contains(QStringLiteral("Through the proxy")), qPrintable(w->ta1()->toPlainText()));

        QCOMPARE(stored("sProxyPassNewer"), QStringLiteral("<absent>"));
        QCOMPARE(stored("sProxyPass"), QStringLiteral("<absent>"));
        QCOMPARE(m_wallet->writes(), QStringList());
        const QList<pnTest::HttpRequest> sent = pnTest::webFixture()->requestsTo(QStringLiteral("kids.example"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.constFirst().header("Proxy-Authorization"), basic("mum:s3cret"));
        QTRY_COMPARE_WITH_TIMEOUT(w->txtPass()->text(), QStringLiteral("s3cret"), 20000);

        // Nothing written later either.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pnTest::settle(6000);
        QCOMPARE(m_wallet->writes(), QStringList());
        QCOMPARE(m_wallet->entry(kKey), std::optional<QString>(QStringLiteral("s3cret")));
        QCOMPARE(stored("sProxyPassNewer"), QStringLiteral("<absent>"));
    }

    // A wallet that never answers (a locked one whose question nobody
    // answers): Go waits no longer than the keyring's own bound, stores
    // nothing, and the window still says the stored password is kept; once
    // the wallet answers again, the window shows it.
    void goWithAWalletThatNeverAnswersStoresNoPassword()
    {
        m_wallet->setEntry(kKey, QStringLiteral("s3cret"));
        m_wallet->setDelay(-1);
        useManualProxy(true);
        pnTest::webFixture()->setRoute(QStringLiteral("kids.example"), QStringLiteral("/"),
                                       HttpReply::html("<html><body>Through the proxy</body></html>"));
        frmProxy *w = openInFront();
        w->txtURL()->setText(QStringLiteral("http://kids.example/"));
        QTest::mouseClick(w->cmdGO(), Qt::LeftButton);
        QVERIFY2(w->ta1()->toPlainText().contains(QStringLiteral("Through the proxy")), qPrintable(w->ta1()->toPlainText()));
        QCOMPARE(w->txtPass()->text(), QString());
        QCOMPARE(w->txtPass()->placeholderText(), modLanguages::getCaption(QStringLiteral("MSG_PROXY06")));
        QCOMPARE(stored("sProxyPassNewer"), QStringLiteral("<absent>"));
        QCOMPARE(stored("sProxyPass"), QStringLiteral("<absent>"));
        QCOMPARE(m_wallet->writes(), QStringList());

        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_wallet->setDelay(0);
        w = openInFront();
        QTRY_COMPARE_WITH_TIMEOUT(w->txtPass()->text(), QStringLiteral("s3cret"), 20000);
        QCOMPARE(m_wallet->writes(), QStringList());
    }

    // The usual case: no authentication, no wallet on the desktop, user name
    // and password never stored. Go with nothing changed while another
    // program holds the settings file stores nothing, so nothing waits and
    // the parent hears nothing.
    void goWithNothingChangedUnderAHeldStoreSaysNothing()
    {
        m_wallet->setServing(false);
        useManualProxy(false);
        pnTest::webFixture()->setRoute(QStringLiteral("kids.example"), QStringLiteral("/"),
                                       HttpReply::html("<html><body>Through the proxy</body></html>"));
        frmProxy *w = openInFront();
        w->txtURL()->setText(QStringLiteral("http://kids.example/"));
        {
            pnTest::StoreHold hold(modPrefsStore::DBPrefs);
            QVERIFY(hold.isHeld());
            QTest::mouseClick(w->cmdGO(), Qt::LeftButton);
            QVERIFY2(w->ta1()->toPlainText().contains(QStringLiteral("Through the proxy")),
                     qPrintable(w->ta1()->toPlainText()));
            pnTest::settle(3500); // past the first retry of anything that waits
            modPrefsStore::finishSaves();
            QVERIFY2(m_seams->messages.isEmpty(), qPrintable(m_seams->messages.join(QStringLiteral(" / "))));
        }
        for (const char *key : {"sProxyUser", "sProxyPass", "sProxyPassNewer"})
            QCOMPARE(stored(key), QStringLiteral("<absent>"));
    }

    void newPasswordIsKeptWhateverTheWallet_data()
    {
        using Writes = pnTest::WalletStandIn::Writes;
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Writes>("writes");
        QTest::addColumn<int>("walletDelay");   // a call's answer, ms (-1 never)
        QTest::addColumn<int>("readBackDelay"); // the reads' after the write (-1 never)
        QTest::addColumn<bool>("walletServes"); // false: no wallet on the desktop
        QTest::addColumn<bool>("closeWindow");  // the window closes in place of Go
        QTest::addColumn<bool>("believed");     // the wallet holds it, the file nothing
        const QString typed = QStringLiteral("new");
        QTest::newRow("a write answered with a D-Bus error, Go")
            << typed << Writes::refusedWithError << 0 << 0 << true << false << false;
        QTest::newRow("a write answered with a D-Bus error, the window closes")
            << typed << Writes::refusedWithError << 0 << 0 << true << true << false;
        QTest::newRow("a write answered with a failure code, Go")
            << typed << Writes::refusedWithCode << 0 << 0 << true << false << false;
        QTest::newRow("a write answered with a failure code in 1 s a call, Go")
            << typed << Writes::refusedWithCode << 1000 << 1000 << true << false << false;
        QTest::newRow("a wallet answering at once, Go") << typed << Writes::taken << 0 << 0 << true << false << true;
        QTest::newRow("the field emptied, a wallet answering at once, Go")
            << QString() << Writes::taken << 0 << 0 << true << false << true;
        QTest::newRow("a wallet answering in 1 s a call, Go")
            << typed << Writes::taken << 1000 << 1000 << true << false << true;
        QTest::newRow("a wallet that never answers, Go") << typed << Writes::taken << -1 << -1 << true << false << false;
        QTest::newRow("a write taken, its read-back never answered, Go")
            << typed << Writes::taken << 0 << -1 << true << false << false;
        QTest::newRow("no wallet, Go") << typed << Writes::taken << 0 << 0 << false << false << false;
    }

    // The parent gives a new password in place of the wallet's and Go shows
    // the proxy takes it (or the window closes). A write is believed only when
    // a read of the wallet gives the password back; until then the settings
    // file keeps it, marked as the newest, so the next start's fetch sends it,
    // whatever the wallet did with the write.
    void newPasswordIsKeptWhateverTheWallet()
    {
        QFETCH(QString, typed);
        QFETCH(pnTest::WalletStandIn::Writes, writes);
        QFETCH(int, walletDelay);
        QFETCH(int, readBackDelay);
        QFETCH(bool, walletServes);
        QFETCH(bool, closeWindow);
        QFETCH(bool, believed);
        m_wallet->setEntry(kKey, QStringLiteral("old"));
        useManualProxy(true);
        pnTest::webFixture()->setRoute(QStringLiteral("kids.example"), QStringLiteral("/"),
                                       HttpReply::html("<html><body>Through the proxy</body></html>"));
        frmProxy *w = openInFront();
        QTRY_COMPARE_WITH_TIMEOUT(w->txtPass()->text(), QStringLiteral("old"), 20000);

        m_wallet->setWrites(writes);
        m_wallet->setDelay(walletDelay);
        for (const char *read : {"hasEntry", "entryType", "readPassword"})
            m_wallet->setDelay(QString::fromLatin1(read), readBackDelay);
        m_wallet->setServing(walletServes);
        w->txtPass()->clear();
        QTest::keyClicks(w->txtPass(), typed);
        if (closeWindow) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            w->txtURL()->setText(QStringLiteral("http://kids.example/"));
            QTest::mouseClick(w->cmdGO(), Qt::LeftButton);
            QCOMPARE(pnTest::webFixture()->requestsTo(QStringLiteral("kids.example")).value(0).header("Proxy-Authorization"),
                     basic("mum:" + typed.toUtf8()));
        }

        if (believed) {
            // The write and its read-back end, as the program's end waits for them.
            modUsefulFunctions::finishProxyPassword(pnTest::kConditionWait);
            QCOMPARE(m_wallet->entry(kKey), std::optional<QString>(typed));
            QCOMPARE(inFile("sProxyPass"), QString());
            QCOMPARE(inFile("sProxyPassNewer"), QString());
        } else {
            QVERIFY2(pnTest::waitUntil([&] {
                         return inFile("sProxyPass") == typed && inFile("sProxyPassNewer") == QStringLiteral("True");
                     }),
                     qPrintable(QStringLiteral("the wallet holds \"%1\" after %2 writes, the file \"%3\"")
                                    .arg(m_wallet->entry(kKey).value_or(QString()))
                                    .arg(m_wallet->calls(QStringLiteral("writePassword")))
                                    .arg(inFile("sProxyPass"))));
        }
        if (walletServes && writes == pnTest::WalletStandIn::Writes::taken && walletDelay >= 0)
            QCOMPARE(m_wallet->entry(kKey), std::optional<QString>(typed));
        else
            QCOMPARE(m_wallet->entry(kKey), std::optional<QString>(QStringLiteral("old")));

        // The next start, the wallet as it was: its first fetch sends the new password.
        if (frmProxy *open = frmProxy::existing()) {
            open->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        modUsefulFunctions::resetKeyring();
        m_wallet->setDelay(0);
        pnTest::webFixture()->clearRequests();
        modUsefulFunctions::getURLSource(QStringLiteral("http://kids.example/"), {}, 0, 30);
        QCOMPARE(pnTest::webFixture()->requestsTo(QStringLiteral("kids.example")).value(0).header("Proxy-Authorization"),
                 basic("mum:" + typed.toUtf8()));
    }

    void fetchLimitLeavesOutTheKeyringWait_data()
    {
        QTest::addColumn<bool>("waits");
        QTest::newRow("picture without waiting (the banner's)") << false;
        QTest::newRow("picture the caller waits for") << true;
    }

    // A wallet that takes about four seconds to answer, and a picture that
    // takes two to come, under a limit of five: the limit is the fetch's, and
    // the wait for the keyring (bounded on its own) is no part of it.
    void fetchLimitLeavesOutTheKeyringWait()
    {
        QFETCH(bool, waits);
        m_wallet->setEntry(kKey, QStringLiteral("secret"));
        m_wallet->setDelay(1000); // four calls to read
        useManualProxy(true);
        pnTest::webFixture()->setRoute(QStringLiteral("pics.example"), QStringLiteral("/b.png"),
                                       HttpReply::data(pnTest::pngBytes({8, 8}, Qt::red), "image/png").withDelay(2000));
        const QString address = QStringLiteral("http://pics.example/b.png");
        QImage picture;
        if (waits) {
            picture = modUsefulFunctions::getPictureSource(address, {}, 0, 5);
        } else {
            QObject context;
            bool came = false;
            modUsefulFunctions::getPictureLater(address, 5, &context, [&](const modUsefulFunctions::LaterPicture &got) {
                picture = got.picture;
                came = true;
            });
            QVERIFY(pnTest::waitUntil([&] { return came; }, 30000));
        }
        QVERIFY(!picture.isNull());
        QCOMPARE(pnTest::webFixture()->requestsTo(QStringLiteral("pics.example")).value(0).header("Proxy-Authorization"),
                 basic("mum:secret"));
    }

private:
    void useManualProxy(bool auth)
    {
        store("iProxy", QStringLiteral("3"));
        store("sProxyServer", QStringLiteral("127.0.0.1"));
        store("iProxyPort", QString::number(pnTest::webFixture()->port()));
        if (auth) {
            store("bProxyAuth", QStringLiteral("True"));
            store("sProxyUser", QStringLiteral("mum"));
        }
    }

    frmProxy *openInFront()
    {
        frmProxy *w = frmProxy::instance();
        windowPlacement::showInFront(w);
        if (!QTest::qWaitForWindowActive(w, 10000))
            qWarning("the connection window did not become active");
        return w;
    }

    pnTest::TempDataHome m_home;
    pnTest::XTestInput m_input;
    std::unique_ptr<pnTest::WalletStandIn> m_wallet;
    std::unique_ptr<pnTest::SeamRecorder> m_seams;
};

PN_WEBENGINE_TEST_MAIN_WITH(TestProxyKeyring, pnTest::WalletStandIn::useKdeDesktop(); pnTest::SessionBus pnBus;
                            if (!pnBus.isRunning()) {
                                qCritical("%s", qPrintable(pnBus.problem()));
                                return 1;
                            } pnTest::WindowManager pnWindowManager;)
#include "tst_proxykeyring.moc"
