// A start into kid mode ("Start in Kid Mode" on) with the program's real
// message boxes: whatever tells the parent something between the start-up's
// decision and the kid-mode window (a message while the splash shows; while
// the main window opens: a proxy that refuses the banner list, a home page
// that cannot be written, a settings file another program removed) shows no
// box before the parent's windows are back: the start goes on into kid mode
// without waiting for an answer, and the message comes, once, in the chosen
// language, when kid mode ends. A start whose kid mode does not come after all
// shows it all the same.

#include "StartupRoad.h"

#include "core/HttpFetch.h"
#include "core/ProxyPassword.h"
#include "core/Settings.h"
#include "core/modLivery.h"
#include "filter/HomePage.h"
#include "filter/KidMode.h"
#include "filter/modPebblenook.h"
#include "platform/TitledMessageBox.h"
#include "platform/widgetSeams.h"
#include "support/BlockedFile.h"
#include "support/EventLoopWait.h"
#include "support/KioskRecorder.h"
#include "support/MessageBoxWatch.h"
#include "support/OtherProgram.h"
#include "support/WebEngineTestMain.h"
#include "windows/browser/frmBrowser.h"
#include "windows/settings/frmProxy.h"
#include "windows/startup/App.h"
#include "windows/startup/AppOpen.h"

#include <QFile>
#include <QTimer>
#include <optional>

using namespace pnTest;

namespace {

// What tells the parent something while the start heads into kid mode.
enum class Source { askedDuringSplash, bannerListRefused, homePageNotWritten, settingsFileGone };

const QString kBannerList = QStringLiteral("http://banners.larkhaw.example/list.txt");

bool kidModeShows()
{
    const frmBrowser *window = frmBrowser::existing();
    return modPebblenook::bKidsMode && window && window->isVisible();
}

// The key of the message the source gives.
QString messageKey(Source source)
{
    switch (source) {
    case Source::askedDuringSplash: // any message of the program's
    case Source::bannerListRefused:
        return QStringLiteral("MSG_CONNECTION03");
    case Source::homePageNotWritten:
        return QStringLiteral("MSG_PAGENOTWRITTEN");
    case Source::settingsFileGone:
        return QStringLiteral("MSG_PREFSREMADE");
    }
    return QString();
}

// The start of a message's text, before what the program fills in.
QString fixedPart(const QString &text)
{
    const qsizetype place = text.indexOf(QLatin1String("%1"));
    return place < 0 ? text : text.left(place);
}

} // namespace

Q_DECLARE_METATYPE(Source)

class TestKidStartMessages : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void messagesWaitForTheParent_data();
    void messagesWaitForTheParent();
    void messageComesWhenKidModeDoesNot();

private:
    HttpFixture *web() { return webFixture(); }
    std::optional<SeamRecorder> m_seams;
    // Kid mode's presentation mode, on and off (also by cleanup, after a failure).
    std::optional<KioskRecorder> m_kiosk;
};

void TestKidStartMessages::init()
{
    resetStartupRoad();
    m_seams.emplace();
    m_kiosk.emplace();
    web()->clearRoutes();
    web()->clearRequests();
    // The connection settings a refusal brings up ask no system keyring.
    modUsefulFunctions::keyring().read = [](const QString &, auto done) { done(std::nullopt); };
    modUsefulFunctions::keyring().write = [](const QString &, const QString &, auto done) { done(true); };
}

void TestKidStartMessages::cleanup()
{
    if (modPebblenook::bKidsMode)
        modPebblenook::FullscreenEnd();
    delete frmBrowser::existing();
    delete frmProxy::existing();
    m_kiosk.reset();
    resetStartupRoad();
    modLivery::lvBanner = false;
    modLivery::lvBannerURL.clear();
    modUsefulFunctions::setConnectionSettingsOpener({});
    modUsefulFunctions::resetKeyring();
    m_seams.reset();
    seams::resetToDefaults();
    settle(100);
}

void TestKidStartMessages::messagesWaitForTheParent_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Source>("source");
    const QList<QPair<const char *, Source>> sources = {
        {"a message while the splash shows", Source::askedDuringSplash},
        {"the proxy refuses the banner list", Source::bannerListRefused},
        {"the home page cannot be written", Source::homePageNotWritten},
        {"the settings file was removed", Source::settingsFileGone},
    };
    for (const QString &language : {QStringLiteral("German - Deutsch"), QStringLiteral("Spanish - Español")}) {
        for (const auto &[name, source] : sources)
            QTest::newRow(qPrintable(language.section(u' ', 0, 0) + QStringLiteral(", ") + QLatin1String(name)))
                << language << source;
    }
}

void TestKidStartMessages::messagesWaitForTheParent()
{
    QFETCH(QString, language);
    QFETCH(Source, source);
    TempDataHome home;
    // A later start: agreement accepted, language chosen, kid mode at start on.
    modLivery::eventAppOpen();
    settings::saveFlag(settings::Key::userAgreement2, true);
    settings::saveFlag(settings::Key::choseLang, true);
    settings::save(settings::Key::language, language);
    settings::save(settings::Key::chkRunStart, QStringLiteral("Default"), QStringLiteral("True"));
    if (source == Source::bannerListRefused) {
        // The program's own fetches go through a proxy that asks for credentials.
        settings::save(settings::Key::iProxy, QStringLiteral("3"));
        settings::save(settings::Key::sProxyServer, QStringLiteral("127.0.0.1"));
        settings::save(settings::Key::iProxyPort, QString::number(web()->port()));
        web()->setRoute("banners.larkhaw.example", "/list.txt",
                        HttpReply::html("no", 407).withHeader("Proxy-Authenticate", "Basic realm=\"x\""));
    }
    // The program's own boxes and connection settings, as main() installs them.
    seams::installWidgetSeams();
    installConnectionSettingsOpener();

    bool parentBack = false;
    QStringList tooEarly; // boxes of the parent's on screen before the parent's windows were back
    MessageBoxWatch parent;
    parent.onSight = [&](QMessageBox *box) {
        if (!parentBack && !box->property(kChildWindowMessage).toBool())
            tooEarly << box->text();
    };

    QVERIFY(App::Event_Open());
    QVERIFY(frmSplash::existing() && frmSplash::existing()->isVisible());
    QCOMPARE(modLanguages::strLang, language);
    // The message in the chosen language, not in English.
    const QString expected = fixedPart(modLanguages::getCaption(messageKey(source)));
    QVERIFY(!expected.isEmpty());
    QVERIFY(expected != fixedPart(modLanguages::getMessage(messageKey(source))));
    // While the splash shows, before the main window opens.
    std::optional<BlockedFile> blocked;
    switch (source) {
    case Source::askedDuringSplash:
        seams::services().messageBox(modLanguages::getCaption(messageKey(source)));
        break;
    case Source::bannerListRefused:
        // A build that shows banners (the branding is filled afresh at every start).
        modLivery::lvBanner = true;
        modLivery::lvBannerURL = kBannerList;
        break;
    case Source::homePageNotWritten:
        blocked.emplace(home.programFile(QString(modPebblenook::kHomePageFile)));
        QVERIFY(blocked->isBlocked());
        break;
    case Source::settingsFileGone:
        QVERIFY(QFile::remove(modPrefsStore::DBPrefs));
        break;
    }
    // All the row does while the splash shows is done: the splash need not
    // show its three seconds.
    frmSplash::existing()->timSplash()->setInterval(200);

    QVERIFY(waitUntil(kidModeShows));
    if (source == Source::bannerListRefused)
        QVERIFY(!web()->requestsTo("banners.larkhaw.example", "/list.txt").isEmpty());
    // Long enough for any box to come over the child's window.
    settle(1500);
    QVERIFY(kidModeShows());
    QVERIFY2(tooEarly.isEmpty(), qPrintable(QStringLiteral("before the parent was back: ") + tooEarly.join(u'|')));

    // The parent ends kid mode: their windows come back, and the message with them.
    parentBack = true;
    modPebblenook::FullscreenEnd();
    const auto told = [&] {
        return std::count_if(parent.answered.cbegin(), parent.answered.cend(),
                             [&](const QString &text) { return text.startsWith(expected); });
    };
    QVERIFY(waitUntil([&] { return told() > 0; }));
    settle(500);
    QCOMPARE(told(), 1);
}

// Kid mode at start is on as the start heads for the main window, and another
// program turns it off before the main window opens: a message kept meanwhile
// is not kept for ever, it shows once, and kid mode does not start.
void TestKidStartMessages::messageComesWhenKidModeDoesNot()
{
    TempDataHome home;
    modLivery::eventAppOpen();
    settings::saveFlag(settings::Key::userAgreement2, true);
    settings::saveFlag(settings::Key::choseLang, true);
    settings::save(settings::Key::chkRunStart, QStringLiteral("Default"), QStringLiteral("True"));
    seams::installWidgetSeams();
    bool kidModeSeen = false;
    QTimer kidModeWatch;
    connect(&kidModeWatch, &QTimer::timeout, this, [&] { kidModeSeen = kidModeSeen || modPebblenook::bKidsMode; });
    kidModeWatch.start(10);
    MessageBoxWatch parent;

    QVERIFY(App::Event_Open());
    QVERIFY(frmSplash::existing() && frmSplash::existing()->isVisible());
    const QString text = modLanguages::getCaption(QStringLiteral("MSG_CONNECTION03"));
    seams::services().messageBox(text);
    QVERIFY(parent.answered.isEmpty()); // kept: kid mode is still ahead
    QVERIFY(
        otherProgramWritesStore(modPrefsStore::DBPrefs,
                                QStringLiteral("update prefs set value = 'False' where name = '%1';")
                                    .arg(settings::storeKey(settings::Key::chkRunStart, QStringLiteral("Default")))));

    QVERIFY(waitUntil([&] { return parent.answered.contains(text); }));
    QVERIFY(waitUntil([] { return frmMain::existing() && frmMain::existing()->kidModeAtStartDecided(); }));
    settle(1000); // longer than the kid-mode timer
    QVERIFY(!kidModeSeen);
    QCOMPARE(parent.answered, QStringList{text});
}

PN_WEBENGINE_TEST_MAIN(TestKidStartMessages)
#include "tst_kidstartmessages.moc"
