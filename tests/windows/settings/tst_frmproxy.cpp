// The connection settings window: what each control stores, and the
// connection test through the loopback fixture acting as the proxy.

#include "core/HttpFetch.h"
#include "core/ProxyPassword.h"
#include "core/modPrefsStore.h"
#include "localization/modLanguages.h"
#include "support/ActionClock.h"
#include "support/BlockedFile.h"
#include "support/PageScript.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/StoreFile.h"
#include "support/StoreHold.h"
#include "support/TempDataHome.h"
#include "support/WebEngineTestMain.h"
#include "windows/LocalPageView.h"
#include "windows/UpDownArrows.h"
#include "windows/settings/frmProxy.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineSettings>

using pnTest::HttpReply;

namespace {

// Reads a preference with "<absent>" as the fallback, so an assertion can tell a key the window
// never wrote from one written as an empty string, such as the emptied port further down.
QString stored(const char *key)
{
    return modPrefsStore::getPrefsData(QString::fromLatin1(key), QStringLiteral("<absent>"));
}

// Writes through the program's own store, the same path the window's saves take, so a value set
// here is what the window reads when it opens.
void store(const char *key, const QString &value)
{
    modPrefsStore::savePrefsData(QString::fromLatin1(key), value);
}

} // namespace

// Each slot starts from a fresh preferences database, an empty web fixture and an empty in-memory
// keyring, opens the single connection window through open(), and leaves it destroyed through
// cleanup(), so no window state carries over between slots.
class TestFrmProxy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstOpening();
    void openingSelectsStoredMode_data();
    void openingSelectsStoredMode();
    void translatedByDesignNames();
    void manualAutoManualKeepsStoredValues();
    void noProxyStoresOnlyTheMode();
    void typingStoresEachChange();
    void portArrows_data();
    void portArrows();
    void authenticationBoxStoresOnlyUserChanges();
    void passwordGoesToTheKeyring_data();
    void passwordGoesToTheKeyring();
    void testPageText_data();
    void testPageText();
    void goStoresFieldsThenShowsPage();
    void goWithoutProxyShowsConnectionError();
    void goWithManualProxyButNoServerFails();
    void testPageThatCannotBeWrittenShowsTheNewResult();
    void proxyDemandingCredentialsBringsWindowUp();
    void manualFieldsUnderAHeldStore();
    void openingUnderAHeldStoreChangesNothing();
    void goUnderAHeldStoreStoresNothingNew_data();
    void goUnderAHeldStoreStoresNothingNew();

private:
    frmProxy *open();
    void close();
    bool waitForPage(frmProxy *w);

    // Must stay valid for the whole run; initTestCase fails at once if it is not.
    pnTest::TempDataHome m_home;
    // Made anew in init and dropped in cleanup, so its message list holds only what the current
    // slot caused.
    std::unique_ptr<pnTest::SeamRecorder> m_seams;
    // Stands in for the system keyring: the read and write hooks installed in initTestCase look up
    // and insert here, and init empties it before every slot.
    QMap<QString, QString> m_keyring;
};

// Runs once: after the program is prepared, the keyring hooks are replaced so that password reads
// and writes land in m_keyring and answer through their callback at once, without a real keyring.
void TestFrmProxy::initTestCase()
{
    QVERIFY(m_home.isValid());
    pnTest::prepareProgram();
    // A key never written answers std::nullopt rather than an empty string.
    modUsefulFunctions::keyring().read = [this](const QString &key, auto done) {
        done(m_keyring.contains(key) ? std::optional<QString>(m_keyring.value(key)) : std::nullopt);
    };
    // Every write succeeds; goUnderAHeldStoreStoresNothingNew swaps in a failing pair for one of
    // its rows and puts these back afterwards.
    modUsefulFunctions::keyring().write = [this](const QString &key, const QString &secret, auto done) {
        m_keyring.insert(key, secret);
        done(true);
    };
    installConnectionSettingsOpener();
}

// Removing the database file and creating it again gives each slot the "first opening" state that
// firstOpening checks; clearing the fixture's requests makes the request counts in later checks
// start at zero.
void TestFrmProxy::init()
{
    m_seams = std::make_unique<pnTest::SeamRecorder>();
    m_keyring.clear();
    QFile::remove(modPrefsStore::DBPrefs);
    modPrefsStore::createDatabase();
    pnTest::webFixture()->clearRoutes();
    pnTest::webFixture()->clearRequests();
}

// The window is closed while the recorder still exists, so a message raised while closing still
// lands in this slot's recorder.
void TestFrmProxy::cleanup()
{
    close();
    m_seams.reset();
}

// instance() is also called after close() has destroyed the window, so the next open builds a new
// window that reads the store again; show() does not wait for the window to be exposed, and the
// slots work on the widgets directly.
frmProxy *TestFrmProxy::open()
{
    frmProxy *w = frmProxy::instance();
    w->show();
    return w;
}

// Closing alone leaves the window waiting for deferred deletion; sending the posted DeferredDelete
// events destroys it now, so existing() is null before the next open. A failing QVERIFY here
// returns only from this helper, but the failure is still recorded for the slot.
void TestFrmProxy::close()
{
    if (frmProxy *w = frmProxy::existing()) {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY(!frmProxy::existing());
}

// Waits up to 20 seconds for the viewer's next loadFinished and reports whether it succeeded. Only
// loads that finish after the spy is made are counted, and only the first one is looked at.
bool TestFrmProxy::waitForPage(frmProxy *w)
{
    QSignalSpy loaded(w->HTMLViewer1(), &QWebEngineView::loadFinished);
    return loaded.wait(20000) && loaded.constFirst().constFirst().toBool();
}

// With nothing stored, opening selects the automatic mode and also writes "1" to the store; the
// manual group and its fields start disabled, while the status line stays enabled.
void TestFrmProxy::firstOpening()
{
    frmProxy *w = open();
    QVERIFY(w->rbProxy(1)->isChecked());
    QVERIFY(!w->rbProxy(0)->isChecked() && !w->rbProxy(3)->isChecked());
    QCOMPARE(stored("iProxy"), QStringLiteral("1"));
    QCOMPARE(w->txtStatus()->text(), QStringLiteral("Auto Detect: Proxy Disabled"));
    QVERIFY(!w->grpManual()->isEnabled());
    QVERIFY(!w->txtServer()->isEnabled() && !w->UpDownArrows1()->isEnabled());
    QVERIFY(w->txtStatus()->isEnabled());
    QCOMPARE(w->txtServer()->text(), QString());
    QCOMPARE(w->windowTitle(), QStringLiteral("Connection Settings"));
    QCOMPARE(w->size(), QSize(666, 416));
}

// The mode buttons are indexed 0, 1 and 3 with no 2, so a stored "2" selects none of them and the
// status line falls back to its plain caption.
void TestFrmProxy::openingSelectsStoredMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("selected"); // -1: none
    QTest::addColumn<QString>("status");
    QTest::newRow("no proxy") << "0" << 0 << "Proxy Disabled";
    QTest::newRow("manual") << "3" << 3 << "Manual: Proxy Enabled";
    QTest::newRow("unknown mode") << "2" << -1 << "Proxy Status";
}

void TestFrmProxy::openingSelectsStoredMode()
{
    QFETCH(QString, mode);
    QFETCH(int, selected);
    QFETCH(QString, status);
    store("iProxy", mode);
    frmProxy *w = open();
    // Each of the three buttons is checked; for the -1 row all of them must be unchecked.
    for (int index : {0, 1, 3})
        QCOMPARE(w->rbProxy(index)->isChecked(), index == selected);
    QCOMPARE(w->txtStatus()->text(), status);
    QCOMPARE(w->grpManual()->isEnabled(), selected == 3);
    // Opening leaves whatever mode was stored, an unknown one included, unchanged.
    QCOMPARE(stored("iProxy"), mode);
}

// Writes a translation file into the program folder and loads it. Keys are FRMPROXY_ plus the
// control name, with the button index appended for rbProxy 1 and 3 but not for 0.
void TestFrmProxy::translatedByDesignNames()
{
    QFile program(m_home.programFile(QStringLiteral("Localization.xml")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<LANGUAGE_GROUP xml:lang=\"de\">\n<LANGUAGE_NAME>German - Deutsch</LANGUAGE_NAME>\n"
                  "<TRANSLATION_ITEMS>\n"
                  "<FRMPROXY_CAPTION>Verbindung</FRMPROXY_CAPTION>\n"
                  "<FRMPROXY_rbProxy>Kein Proxy</FRMPROXY_rbProxy>\n"
                  "<FRMPROXY_rbProxy1>Automatisch</FRMPROXY_rbProxy1>\n"
                  "<FRMPROXY_rbProxy3>Manuell:</FRMPROXY_rbProxy3>\n"
                  "<FRMPROXY_txtStatus>Proxy-Status</FRMPROXY_txtStatus>\n"
                  "<FRMPROXY_grpTest>Verbindungstest</FRMPROXY_grpTest>\n"
                  "</TRANSLATION_ITEMS>\n</LANGUAGE_GROUP>\n");
    program.close();
    modLanguages::LoadLang(QStringLiteral("German - Deutsch"));
    store("iProxy", "2"); // no mode selected: the status line keeps its translation
    frmProxy *w = open();
    // Cleared right after opening so later slots see the built-in captions; the open window has
    // already taken its texts.
    modLanguages::aLangData.clear();
    QCOMPARE(w->windowTitle(), QStringLiteral("Verbindung"));
    QCOMPARE(w->rbProxy(0)->text(), QStringLiteral("Kein Proxy"));
    QCOMPARE(w->rbProxy(1)->text(), QStringLiteral("Automatisch"));
    QCOMPARE(w->rbProxy(3)->text(), QStringLiteral("Manuell:"));
    QCOMPARE(w->txtStatus()->text(), QStringLiteral("Proxy-Status"));
    QCOMPARE(w->grpTest()->title(), QStringLiteral("Verbindungstest"));
    // The file has no entry for this label, so it keeps its built-in caption.
    QCOMPARE(w->lblURL()->text(), QStringLiteral("URL:"));
}

void TestFrmProxy::manualAutoManualKeepsStoredValues()
{
    store("iProxy", "3");
    store("sProxyServer", "proxy.example");
    store("iProxyPort", "3128");
    store("bProxyAuth", "True");
    store("sProxyUser", "mum");
    modUsefulFunctions::storeProxyPassword(QStringLiteral("s3cret"));
    frmProxy *w = open();
    QCOMPARE(w->txtServer()->text(), QStringLiteral("proxy.example"));
    QCOMPARE(w->txtPort()->text(), QStringLiteral("3128"));
    QVERIFY(w->chkAuth()->isChecked());
    QCOMPARE(w->txtUser()->text(), QStringLiteral("mum"));
    QCOMPARE(w->txtPass()->text(), QStringLiteral("s3cret"));
    QCOMPARE(w->txtPass()->echoMode(), QLineEdit::Password);

    // Switching to automatic writes the mode at once but empties the manual fields on screen only,
    // as the checks below show.
    w->rbProxy(1)->click();
    QCOMPARE(stored("iProxy"), QStringLiteral("1"));
    QCOMPARE(w->txtServer()->text(), QString());
    QCOMPARE(w->txtPort()->text(), QString());
    QVERIFY(!w->chkAuth()->isChecked());
    QCOMPARE(w->txtPass()->text(), QString());
    // Emptied on screen only.
    QCOMPARE(stored("sProxyServer"), QStringLiteral("proxy.example"));
    QCOMPARE(stored("iProxyPort"), QStringLiteral("3128"));
    QCOMPARE(stored("bProxyAuth"), QStringLiteral("True"));
    QCOMPARE(stored("sProxyUser"), QStringLiteral("mum"));

    // Switching back to manual fills the fields again from the store, the password included.
    w->rbProxy(3)->click();
    QCOMPARE(stored("iProxy"), QStringLiteral("3"));
    QCOMPARE(w->txtServer()->text(), QStringLiteral("proxy.example"));
    QCOMPARE(w->txtPort()->text(), QStringLiteral("3128"));
    QVERIFY(w->chkAuth()->isChecked());
    QCOMPARE(w->txtPass()->text(), QStringLiteral("s3cret"));

    // An empty stored port shows as 0; an absent one as 80.
    store("iProxyPort", QString());
    // Closing and opening again makes a new window that reads the emptied port from the store.
    close();
    QCOMPARE(open()->txtPort()->text(), QStringLiteral("0"));
}

void TestFrmProxy::noProxyStoresOnlyTheMode()
{
    store("iProxy", "3");
    store("sProxyServer", "proxy.example");
    frmProxy *w = open();
    // The port was never stored, so the field shows its default of 80.
    QCOMPARE(w->txtPort()->text(), QStringLiteral("80"));
    w->rbProxy(0)->click();
    QCOMPARE(stored("iProxy"), QStringLiteral("0"));
    QCOMPARE(w->txtServer()->text(), QStringLiteral("proxy.example"));
    QVERIFY(!w->grpManual()->isEnabled());
    QCOMPARE(w->txtStatus()->text(), QStringLiteral("Proxy Disabled"));
    // Choosing no proxy wrote only the mode; the displayed 80 never reached the store.
    QCOMPARE(stored("iProxyPort"), QStringLiteral("<absent>"));
}

void TestFrmProxy::typingStoresEachChange()
{
    store("iProxy", "3");
    frmProxy *w = open();
    // Cleared by code, which stores nothing, so the first key gives "8" rather than being added to
    // the default 80 that the field showed.
    w->txtPort()->clear();
    QStringList seen;
    // The whole field text is stored after each key, so the four keys store "8", "80", "808" and
    // "8080" in turn.
    for (QChar c : QStringLiteral("8080")) {
        QTest::keyClick(w->txtPort(), c.toLatin1());
        seen << stored("iProxyPort");
    }
    QCOMPARE(seen, (QStringList{"8", "80", "808", "8080"}));

    QTest::keyClicks(w->txtServer(), QStringLiteral("proxy.home"));
    QTest::keyClicks(w->txtUser(), QStringLiteral("dad"));
    QCOMPARE(stored("sProxyServer"), QStringLiteral("proxy.home"));
    QCOMPARE(stored("sProxyUser"), QStringLiteral("dad"));
    // Text the window sets itself is no edit and stores nothing.
    w->txtServer()->setText(QStringLiteral("set by code"));
    QCOMPARE(stored("sProxyServer"), QStringLiteral("proxy.home"));
}

// The arrows step by one with no bounds: from 1, two downs give 0 and then -1, and from 65535 one
// up gives 65536. A non-numeric text is left as it is and stored unchanged on each click.
void TestFrmProxy::portArrows_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("arrows"); // u = up, d = down
    QTest::addColumn<QStringList>("stores");
    QTest::newRow("down below zero") << "1" << "dd" << QStringList{"0", "-1"};
    QTest::newRow("beyond the highest port") << "65535" << "u" << QStringList{"65536"};
    QTest::newRow("not a number") << "abc" << "ud" << QStringList{"abc", "abc"};
}

void TestFrmProxy::portArrows()
{
    QFETCH(QString, start);
    QFETCH(QString, arrows);
    QFETCH(QStringList, stores);
    store("iProxy", "3");
    store("iProxyPort", start);
    frmProxy *w = open();
    w->txtPort()->setText(start); // "abc" reads back as 0 through the number conversion
    QStringList seen;
    for (QChar arrow : arrows) {
        // Each letter of the row picks the up or the down button of the arrows.
        QToolButton *button = arrow == QLatin1Char('u') ? w->UpDownArrows1()->upButton()
                                                        : w->UpDownArrows1()->downButton();
        QTest::mouseClick(button, Qt::LeftButton);
        seen << stored("iProxyPort");
    }
    QCOMPARE(seen, stores);
    // The field ends on the last stored value, so screen and store agree.
    QCOMPARE(w->txtPort()->text(), stores.constLast());
}

void TestFrmProxy::authenticationBoxStoresOnlyUserChanges()
{
    store("iProxy", "3");
    frmProxy *w = open();
    // A real click is a user's change and stores "True" at once.
    QTest::mouseClick(w->chkAuth(), Qt::LeftButton);
    QCOMPARE(stored("bProxyAuth"), QStringLiteral("True"));
    // The automatic mode unticks the box on screen; the choice stays stored.
    w->rbProxy(1)->click();
    QCOMPARE(stored("bProxyAuth"), QStringLiteral("True"));
    // Back in manual mode the box is ticked again from the stored choice.
    w->rbProxy(3)->click();
    QVERIFY(w->chkAuth()->isChecked());
    QTest::mouseClick(w->chkAuth(), Qt::LeftButton);
    QCOMPARE(stored("bProxyAuth"), QStringLiteral("False"));
}

// Three ways the typed password counts as whole: closing the window, Return in the field, or Go.
void TestFrmProxy::passwordGoesToTheKeyring_data()
{
    QTest::addColumn<QString>("whole"); // what says the text is whole
    QTest::newRow("the window closes") << "close";
    QTest::newRow("Return") << "return";
    QTest::newRow("Go") << "go";
}

// The password typed serves the fetches at once, but only the whole text
// reaches the keyring, never a part of it.
void TestFrmProxy::passwordGoesToTheKeyring()
{
    QFETCH(QString, whole);
    store("iProxy", "3");
    store("sProxyServer", "127.0.0.1");
    store("iProxyPort", QString::number(pnTest::webFixture()->port()));
    frmProxy *w = open();
    QTest::keyClicks(w->txtPass(), QStringLiteral("pw"));
    // After two keys the fetches already have "pw", while the keyring still has nothing.
    QCOMPARE(modUsefulFunctions::readProxyPassword(), QStringLiteral("pw"));
    QVERIFY(!m_keyring.contains(QStringLiteral("sProxyPass")));
    if (whole == QLatin1String("close")) {
        close();
    } else if (whole == QLatin1String("return")) {
        QTest::keyClick(w->txtPass(), Qt::Key_Return);
    } else {
        // No route is set for this host; only the click on Go matters here, not the answer it
        // gets.
        w->txtURL()->setText(QStringLiteral("http://kids.example/"));
        QTest::mouseClick(w->cmdGO(), Qt::LeftButton);
    }
    QCOMPARE(m_keyring.value(QStringLiteral("sProxyPass")), QStringLiteral("pw"));
    // The password never reaches the preferences store, only the keyring.
    QCOMPARE(stored("sProxyPass"), QStringLiteral("<absent>"));
}

// A result containing the marker in any case, anywhere, even inside a comment as in the capitals
// row, is used unchanged; any other text, "Connection Error" included, is wrapped in html and body
// tags.
void TestFrmProxy::testPageText_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("page");
    QTest::newRow("a page") << "<html><body>hi</body></html>" << "<html><body>hi</body></html>";
    QTest::newRow("marker in capitals, in a comment") << "<!-- <HTML> -->text" << "<!-- <HTML> -->text";
    QTest::newRow("plain text") << "just text" << "<html><body>just text</body></html>";
    QTest::newRow("error text") << "Connection Error" << "<html><body>Connection Error</body></html>";
}

void TestFrmProxy::testPageText()
{
    QFETCH(QString, result);
    // QTEST compares the returned page with this row's "page" column.
    QTEST(frmProxy::testPageText(result), "page");
}

void TestFrmProxy::goStoresFieldsThenShowsPage()
{
    pnTest::HttpFixture *web = pnTest::webFixture();
    web->setRoute(QStringLiteral("kids.example"), QStringLiteral("/"),
                  HttpReply::html("<html><head><title>static</title>"
                                  "<script>document.title = 'script ran';</script></head>"
                                  "<body>Hello from the proxy</body></html>"));
    store("iProxy", "3");
    frmProxy *w = open();
    // Filled without key releases (as a paste by mouse would): Go stores them first.
    w->txtServer()->setText(QStringLiteral("127.0.0.1"));
    w->txtPort()->setText(QString::number(web->port()));
    // Ticked by code, so nothing is stored until Go.
    w->chkAuth()->setChecked(true);
    w->txtUser()->setText(QStringLiteral("user"));
    w->txtPass()->setText(QStringLiteral("pass"));
    w->txtURL()->setText(QStringLiteral("http://kids.example/"));
    // Old log text, which Go replaces: the log checked below starts with the proxy lines.
    w->ta1()->setPlainText(QStringLiteral("left from before"));

    QTest::mouseClick(w->cmdGO(), Qt::LeftButton);
    QCOMPARE(stored("sProxyServer"), QStringLiteral("127.0.0.1"));
    QCOMPARE(stored("iProxyPort"), QString::number(web->port()));
    QCOMPARE(stored("bProxyAuth"), QStringLiteral("True"));
    QCOMPARE(stored("sProxyUser"), QStringLiteral("user"));
    QCOMPARE(m_keyring.value(QStringLiteral("sProxyPass")), QStringLiteral("pass"));

    const QList<pnTest::HttpRequest> sent = web->requestsTo(QStringLiteral("kids.example"));
    QCOMPARE(sent.size(), 1);
    // The fixture received a Basic proxy credential built from the user and password typed above;
    // the log must not show it.
    QCOMPARE(sent.constFirst().header("Proxy-Authorization"), QByteArray("Basic dXNlcjpwYXNz"));
    const QString log = w->ta1()->toPlainText();
    // The log lists server, port and a masked authorization line, then two blank lines, then the
    // fetched page.
    QVERIFY2(log.startsWith(QStringLiteral("Proxy Server: 127.0.0.1\nProxy Port: %1\n"
                                           "Proxy Authorization: Basic ********\n\n\n<html>")
                                .arg(web->port())),
             qPrintable(log));
    QVERIFY(!log.contains(QStringLiteral("dXNlcjpwYXNz")));
    // The cursor is put back at the start, so the log shows its first line.
    QCOMPARE(w->ta1()->textCursor().position(), 0);

    // The result is written to the test page file, and the viewer loads that local file.
    QFile page(frmProxy::testPagePath());
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(page.readAll().contains("Hello from the proxy"));
    QVERIFY(waitForPage(w));
    QCOMPARE(w->HTMLViewer1()->url(), QUrl::fromLocalFile(frmProxy::testPagePath()));
    // The page's script never ran.
    QCOMPARE(w->HTMLViewer1()->title(), QStringLiteral("static"));
    // The viewer runs the page with JavaScript off and without access to file URLs, which is why
    // the title stays "static".
    QWebEngineSettings *settings = w->HTMLViewer1()->page()->settings();
    QVERIFY(!settings->testAttribute(QWebEngineSettings::JavascriptEnabled));
    QVERIFY(!settings->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
}

void TestFrmProxy::goWithoutProxyShowsConnectionError()
{
    // In no-proxy mode Go stores none of the manual fields, and the log starts with "Proxy: None".
    store("iProxy", "0");
    frmProxy *w = open();
    w->txtServer()->setText(QStringLiteral("not stored"));
    // Nothing answers on port 1 of the loopback address here, so the fetch gives the "Connection
    // Error" text, which is then wrapped as a page.
    w->txtURL()->setText(QStringLiteral("http://127.0.0.1:1/"));
    QTest::mouseClick(w->cmdGO(), Qt::LeftButton);
    QCOMPARE(stored("sProxyServer"), QStringLiteral("<absent>"));
    QCOMPARE(w->ta1()->toPlainText(), QStringLiteral("Proxy: None\n\n\nConnection Error\n"));
    QFile page(frmProxy::testPagePath());
    QVERIFY(page.open(QIODevice::ReadOnly));
    // The file may begin with a byte-order mark, which is removed before comparing.
    QCOMPARE(QString::fromUtf8(page.readAll()).remove(QChar(0xFEFF)),
             QStringLiteral("<html><body>Connection Error</body></html>"));
    QVERIFY(waitForPage(w));
}

void TestFrmProxy::goWithManualProxyButNoServerFails()
{
    pnTest::HttpFixture *web = pnTest::webFixture();
    web->setRoute(QStringLiteral("*"), QStringLiteral("/direct"), HttpReply::html("<html>went direct</html>"));
    store("iProxy", "3");
    frmProxy *w = open();
    // Manual mode with an empty server: the fetch must fail rather than go direct, so the fixture
    // sees no request for /direct.
    w->txtServer()->setText(QString());
    w->txtPort()->setText(QString::number(web->port()));
    w->txtURL()->setText(web->localUrl(QStringLiteral("/direct")).toString());
    QTest::mouseClick(w->cmdGO(), Qt::LeftButton);

    QCOMPARE(w->ta1()->toPlainText(), QStringLiteral("No proxy server is set\n\n\nConnection Error\n"));
    QVERIFY(web->requestsTo(QStringLiteral("127.0.0.1"), QStringLiteral("/direct")).isEmpty());
    QFile page(frmProxy::testPagePath());
    QVERIFY(page.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(page.readAll()).remove(QChar(0xFEFF)),
             QStringLiteral("<html><body>Connection Error</body></html>"));
    QVERIFY(waitForPage(w));
}

// A page file that cannot be written (a full disk, a read-only folder; here a
// folder stands where the file goes): the new result shows all the same, never
// the page of the test before, and the parent hears why the file is missing.
void TestFrmProxy::testPageThatCannotBeWrittenShowsTheNewResult()
{
    pnTest::HttpFixture *web = pnTest::webFixture();
    web->setRoute(QStringLiteral("kids.example"), QStringLiteral("/first"),
                  HttpReply::html("<html><head><title>first</title></head><body>First result</body></html>"));
    web->setRoute(QStringLiteral("kids.example"), QStringLiteral("/second"),
                  HttpReply::html("<html><head><title>second</title></head><body>Second result"
                                  "<script>document.title = 'script ran';</script></body></html>"));
    store("iProxy", "3");
    frmProxy *w = open();
    w->txtServer()->setText(QStringLiteral("127.0.0.1"));
    w->txtPort()->setText(QString::number(web->port()));
    w->txtURL()->setText(QStringLiteral("http://kids.example/first"));
    QTest::mouseClick(w->cmdGO(), Qt::LeftButton);
    QVERIFY(waitForPage(w));
    QCOMPARE(w->HTMLViewer1()->title(), QStringLiteral("first"));

    const QString path = frmProxy::testPagePath();
    QVERIFY(QFile::exists(path));
    // Puts a folder where the page file goes, so writing the second result fails.
    pnTest::BlockedFile blocked(path);
    QVERIFY(blocked.isBlocked());

    w->txtURL()->setText(QStringLiteral("http://kids.example/second"));
    QTest::mouseClick(w->cmdGO(), Qt::LeftButton);
    // The viewer still shows the new result, taken from its text instead of the file.
    QVERIFY(pnTest::waitUntil([w] { return w->HTMLViewer1()->title() == QLatin1String("second"); }, 20000));
    QVERIFY(pnTest::pageText(w->HTMLViewer1()->page()).value_or(QString()).contains(QStringLiteral("Second result")));
    // Exactly one message, and it names the path in native separators.
    QCOMPARE(m_seams->messages.size(), 1);
    QVERIFY2(m_seams->messages.first().contains(QDir::toNativeSeparators(path)), qPrintable(m_seams->messages.first()));
    // Shown from its text, the page is still untrusted: its script never ran.
    pnTest::settle(200);
    QCOMPARE(w->HTMLViewer1()->title(), QStringLiteral("second"));
    QVERIFY(QFileInfo(path).isDir()); // what stood in the way is left alone
}

void TestFrmProxy::proxyDemandingCredentialsBringsWindowUp()
{
    pnTest::HttpFixture *web = pnTest::webFixture();
    web->setRoute(QStringLiteral("kids.example"), QStringLiteral("/"),
                  HttpReply::html("no", 407).withHeader("Proxy-Authenticate", "Basic realm=\"x\""));
    store("iProxy", "3");
    store("sProxyServer", "127.0.0.1");
    store("iProxyPort", QString::number(web->port()));
    // The window does not exist yet, so it is the fetch that must open it.
    QVERIFY(!frmProxy::existing());

    // Any fetch opens the window after its message.
    const QString result = modUsefulFunctions::getURLSource(QStringLiteral("http://kids.example/"), {}, 0, 5);
    // The fetch gives this text instead of a page when the proxy answers 407 with a
    // Proxy-Authenticate header, and the user is told once.
    QCOMPARE(result, QStringLiteral("Authentication Required"));
    QCOMPARE(m_seams->messages.size(), 1);
    QVERIFY(m_seams->messages.constFirst().startsWith(QStringLiteral("Your proxy requires authentication.")));
    QVERIFY(frmProxy::existing());
    QVERIFY(frmProxy::existing()->isVisible());
    // The window opens on the stored manual mode.
    QVERIFY(frmProxy::existing()->rbProxy(3)->isChecked());
}

// The window opened and used while another program holds the store past any
// wait: it shows the stored settings at once, the manual choice shows the stored
// proxy, the port's arrow steps from the stored port, and every change is in the
// file once the store is free.
void TestFrmProxy::manualFieldsUnderAHeldStore()
{
    // The stored mode is automatic, so the manual fields have to come from the store when manual
    // is chosen under the hold.
    store("iProxy", "1");
    store("sProxyServer", "proxy.example");
    store("iProxyPort", "3128");
    store("bProxyAuth", "True");
    store("sProxyUser", "mum");
    // Times each action passed to it; allWithinAMoment fails if any of them was held up by the
    // locked store.
    pnTest::ActionClock timed;
    {
        pnTest::StoreHold hold(modPrefsStore::DBPrefs);
        QVERIFY(hold.isHeld());
        // timed returns the value of the action it runs.
        frmProxy *w = timed([this] { return open(); });
        timed([w] { w->rbProxy(3)->click(); });
        QCOMPARE(w->txtServer()->text(), QStringLiteral("proxy.example"));
        QCOMPARE(w->txtPort()->text(), QStringLiteral("3128"));
        QCOMPARE(w->txtUser()->text(), QStringLiteral("mum"));
        QVERIFY(w->chkAuth()->isChecked());
        timed([w] { QTest::mouseClick(w->UpDownArrows1()->upButton(), Qt::LeftButton); });
        // The up arrow steps from the stored 3128 to 3129.
        QCOMPARE(w->txtPort()->text(), QStringLiteral("3129"));
        timed([w] { w->saveProxy(); });
        QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
    }
    // Leaving the block releases the hold; the pending saves then reach the file, which is read
    // directly, with up to 20 seconds allowed.
    QTRY_COMPARE_WITH_TIMEOUT(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("iProxyPort")),
                              std::optional<QString>(QStringLiteral("3129")), 20000);
    QCOMPARE(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("iProxy")), std::optional<QString>(QStringLiteral("3")));
    QCOMPARE(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("sProxyServer")),
             std::optional<QString>(QStringLiteral("proxy.example")));
    QCOMPARE(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("sProxyUser")), std::optional<QString>(QStringLiteral("mum")));
    QCOMPARE(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("bProxyAuth")), std::optional<QString>(QStringLiteral("True")));
}

// Opening the window shows the stored mode and stores nothing new: under
// another program's hold nothing waits, and the parent is told nothing.
void TestFrmProxy::openingUnderAHeldStoreChangesNothing()
{
    store("iProxy", "3");
    {
        pnTest::StoreHold hold(modPrefsStore::DBPrefs);
        QVERIFY(hold.isHeld());
        frmProxy *w = open();
        QVERIFY(w->rbProxy(3)->isChecked());
        QTest::qWait(3500); // past the first retry of anything that waits
        // Runs while the hold is still in place, before the messages are checked.
        modPrefsStore::finishSaves();
        QVERIFY2(m_seams->messages.isEmpty(), qPrintable(m_seams->messages.join(QStringLiteral(" / "))));
    }
}

// One row with a working keyring, one where the keyring reads nothing and refuses every write.
void TestFrmProxy::goUnderAHeldStoreStoresNothingNew_data()
{
    QTest::addColumn<bool>("keyringAnswers");
    QTest::newRow("password in the keyring") << true;
    QTest::newRow("no keyring: password in the store") << false;
}

// Go while another program holds the store, the fields as stored: the test
// runs, nothing waits for the store, and the parent is told nothing.
void TestFrmProxy::goUnderAHeldStoreStoresNothingNew()
{
    QFETCH(bool, keyringAnswers);
    // Puts back the keyring hooks when the slot ends, also when a failing QVERIFY returns early,
    // since the destructor runs on any return.
    struct KeyringBack {
        modUsefulFunctions::Keyring kept = modUsefulFunctions::keyring();
        ~KeyringBack() { modUsefulFunctions::keyring() = kept; }
    } keyringBack;
    if (!keyringAnswers) {
        modUsefulFunctions::keyring().read = [](const QString &, auto done) { done(std::nullopt); };
        modUsefulFunctions::keyring().write = [](const QString &, const QString &, auto done) { done(false); };
        // With no keyring, the password is taken from the store itself, with the flag set next to
        // it.
        store("sProxyPass", QStringLiteral("secret"));
        store("sProxyPassNewer", QStringLiteral("True"));
    } else {
        m_keyring.insert(QStringLiteral("sProxyPass"), QStringLiteral("secret"));
    }
    pnTest::HttpFixture *web = pnTest::webFixture();
    web->setRoute(QStringLiteral("kids.example"), QStringLiteral("/"),
                  HttpReply::html("<html><body>Through the proxy</body></html>"));
    store("iProxy", "3");
    store("sProxyServer", "127.0.0.1");
    store("iProxyPort", QString::number(web->port()));
    store("bProxyAuth", "True");
    store("sProxyUser", "mum");
    {
        pnTest::StoreHold hold(modPrefsStore::DBPrefs);
        QVERIFY(hold.isHeld());
        frmProxy *w = open();
        // Either source gives the stored password to the field on opening.
        QCOMPARE(w->txtPass()->text(), QStringLiteral("secret"));
        w->txtURL()->setText(QStringLiteral("http://kids.example/"));
        QTest::mouseClick(w->cmdGO(), Qt::LeftButton);
        // The connection test completes and shows the fetched page while the store is still held.
        QVERIFY2(w->ta1()->toPlainText().contains(QStringLiteral("Through the proxy")),
                 qPrintable(w->ta1()->toPlainText()));
        QTest::qWait(3500); // past the first retry of anything that waits
        modPrefsStore::finishSaves();
        QVERIFY2(m_seams->messages.isEmpty(), qPrintable(m_seams->messages.join(QStringLiteral(" / "))));
    }
    QCOMPARE(stored("sProxyServer"), QStringLiteral("127.0.0.1"));
    QCOMPARE(stored("sProxyUser"), QStringLiteral("mum"));
    // With a working keyring the password is never put in the store; without one, the stored copy
    // stays as it was.
    QCOMPARE(stored("sProxyPass"), keyringAnswers ? QStringLiteral("<absent>") : QStringLiteral("secret"));
}

PN_WEBENGINE_TEST_MAIN(TestFrmProxy)
#include "tst_frmproxy.moc"
