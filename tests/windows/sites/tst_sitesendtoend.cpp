// End to end: a parent adds the page shown in the main window through the
// add-website dialog; the site then shows on the generated home page, and the
// pages of the site are judged by the rules the parent ticked, on the main
// window's verdict line and by the navigation rule of the child's windows.

#include "SitesFixture.h"
#include "support/PageScript.h"
#include "support/WebEngineTestMain.h"

#include "core/modPrefsStore.h"
#include "core/modGlobals.h"
#include "filter/KidMode.h"
#include "filter/KidNavigation.h"
#include "filter/modPebblenook.h"
#include "windows/browser/HTMLViewer.h"
#include "windows/browser/frmBrowser.h"
#include "windows/sites/frmAdd.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace pnTest;

// Checks inside a helper that hands back a window: a failure returns none.
#define VERIFY_OR_NULL(statement)                                                                          \
    do {                                                                                                   \
        if (!QTest::qVerify(static_cast<bool>(statement), #statement, "", __FILE__, __LINE__))             \
            return nullptr;                                                                                \
    } while (false)
#define COMPARE_OR_NULL(actual, expected)                                                                  \
    do {                                                                                                   \
        if (!QTest::qCompare(actual, expected, #actual, #expected, __FILE__, __LINE__))                    \
            return nullptr;                                                                                \
    } while (false)

namespace {

const QStringList kAccepted = {"http://zoo.example/animals/lions.html", "http://zoo.example/animals/big/cats.html"};
const QStringList kRefused = {"http://zoo.example/index.html", "http://shop.zoo.example/animals/index.html",
                              "http://www.other.example/"};

// True when the browsing log holds a refusal of the address.
bool isBlockedInLog(const QString &url)
{
    for (const QString &line : SitesFixture::logText().split(u'\n')) {
        const QStringList parts = line.trimmed().split(u'\t');
        if (parts.size() == 3 && parts[1].startsWith("Blocked - ") && parts[2] == url)
            return true;
    }
    return false;
}

} // namespace

class TestSitesEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void init() { m_program = std::make_unique<SitesFixture>(); }
    void cleanup() { m_program.reset(); }

    void addedSiteShowsOnTheHomePageAndIsJudgedByItsRules();
    void kidModeShowsTheAddedSiteAndFollowsItsRules();

private:
    // The parent browses to the zoo's page in the main window and adds it
    // through the dialog with "same directory" and "sub directories" only.
    frmMain *addZooThroughTheDialog();

    std::unique_ptr<SitesFixture> m_program;
};

frmMain *TestSitesEndToEnd::addZooThroughTheDialog()
{
    webFixture()->setFallback(HttpReply::page("Some page"));
    webFixture()->setRoute("zoo.example", "/animals/index.html", HttpReply::page("Zoo Animals - Home"));
    frmMain *main = m_program->openMain();

    // The parent browses to the site and adds it.
    main->txtURL()->setText("http://zoo.example/animals/index.html");
    main->cmdGo()->click();
    VERIFY_OR_NULL(waitUntil([] { return modPebblenook::currPage == "Zoo Animals - Home"; }));
    main->AddWebsiteClick();
    frmAdd *dialog = frmAdd::existing();
    VERIFY_OR_NULL(dialog);
    COMPARE_OR_NULL(dialog->txtURL()->text(), QString("http://zoo.example/animals/index.html"));
    COMPARE_OR_NULL(dialog->txtName()->text(), QString("Zoo Animals Home"));
    dialog->chkAllow()->setChecked(false);
    for (QCheckBox *box : {dialog->chkParallel(), dialog->chkParentDir(), dialog->chkSubDomain()})
        box->setChecked(false);
    QTemporaryDir folder;
    const QString picture = folder.path() + "/zoo.png";
    QFile file(picture);
    VERIFY_OR_NULL(file.open(QIODevice::WriteOnly));
    file.write(pngBytes({300, 200}, Qt::darkYellow));
    file.close();
    dialog->rbIcon(1)->setChecked(true);
    m_program->seams->chooseFileNext(picture);
    dialog->cmdBrowse()->click();
    QPointer<frmAdd> open = dialog;
    dialog->cmdOK()->click();
    VERIFY_OR_NULL(SitesFixture::waitGone(open));
    COMPARE_OR_NULL(m_program->seams->messages, QStringList());
    return main;
}

void TestSitesEndToEnd::addedSiteShowsOnTheHomePageAndIsJudgedByItsRules()
{
    frmMain *main = addZooThroughTheDialog();
    QVERIFY(main);
    // The verdict on the page just added is worked out again with the new list.
    QCOMPARE(main->txtStatus()->text(), QString("Would have accepted URL: http://zoo.example/animals/index.html"));

    // On the home page, with its picture.
    QCOMPARE(modPebblenook::aClsWebsites.size(), 14);
    const WebsitePtr site = modPebblenook::aClsWebsites.last();
    QCOMPARE(site->Name, QString("Zoo Animals Home"));
    QCOMPARE(site->Screenshot.size(), QSize(200, 133));
    QFile home(modUsefulFunctions::getProgramFolder() + "/pnhomepage.html");
    QVERIFY(home.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(home.readAll());
    QVERIFY(html.contains("Zoo Animals Home"));
    QVERIFY(html.contains("http://zoo.example/animals/index.html"));
    QVERIFY(html.contains(site->ScreenshotToUse));

    // Its pages, judged as kid mode judges them: the main window's verdict line.
    auto verdict = [&](const QString &url) {
        main->txtURL()->setText(url);
        main->cmdGo()->click();
        waitUntil([&] { return main->txtStatus()->text().contains("URL: " + url); });
        return main->txtStatus()->text();
    };
    for (const QString &url : kAccepted)
        QVERIFY2(verdict(url).startsWith("Would have accepted URL: " + url), qPrintable(url));
    for (const QString &url : kRefused)
        { const QString v = verdict(url); QVERIFY2(v.startsWith("Would have rejected URL: " + url), qPrintable(v)); }
    QVERIFY(verdict("http://www.other.example/").endsWith("Reason: Not in Allowed List"));

    // The child's windows' own navigation rule gives the same answers.
    for (const QString &url : kAccepted)
        QCOMPARE(modPebblenook::judgeKidNavigation(url, modPebblenook::NavigationOrigin::MainFrame), modPebblenook::KidVerdict::Accepted);
    for (const QString &url : kRefused)
        QCOMPARE(modPebblenook::judgeKidNavigation(url, modPebblenook::NavigationOrigin::MainFrame), modPebblenook::KidVerdict::Refused);
}

void TestSitesEndToEnd::kidModeShowsTheAddedSiteAndFollowsItsRules()
{
    frmMain *main = addZooThroughTheDialog();
    QVERIFY(!QTest::currentTestFailed());
    for (const char *name : {"chkLogGood", "chkLogBad"})
        modPrefsStore::savePrefsData(QLatin1String(name), QStringLiteral("True"));

    // The child's home page lists the new site.
    main->enterKidMode();
    QPointer<frmBrowser> kid = frmBrowser::existing();
    QVERIFY(kid);
    HTMLViewer *view = kid->HTMLViewer1();
    // The home page loads twice: at the opening and once more 250 ms later. Wait for the
    // second load to end, or the page may be replaced while it is being read.
    bool rebuilt = false;
    const auto watch = connect(view, &HTMLViewer::LoadEnded, this, [&](const QString &, bool ok) {
        rebuilt = rebuilt || (ok && !kid->Timer1()->isActive());
    });
    QVERIFY(waitUntil([&] {
        return rebuilt && kid->bOnHomepage && !modGlobals::bLoadingHomePage && !view->page()->isLoading();
    }));
    disconnect(watch);
    QCOMPARE(view->url(), QUrl::fromLocalFile(modUsefulFunctions::getProgramFolder() + "/pnhomepage.html"));
    // The page may be read while the 250 ms rebuild is still being parsed (the text read
    // is then empty or cut short), so it is read until it lists the new site.
    std::optional<QString> html;
    const bool listed = waitUntil([&] {
        html = pnTest::pageHtml(view->page(), 5000);
        return html && html->contains("Zoo Animals Home");
    }, 20000);
    QVERIFY2(listed, qPrintable(html.value_or(QString()).right(1500)));
    QVERIFY(html->contains("http://zoo.example/animals/index.html"));

    // The child follows the site's rules.
    for (const QString &url : kAccepted) {
        bool ended = false;
        bool ok = false;
        auto c = connect(view, &HTMLViewer::LoadEnded, this, [&](const QString &, bool succeeded) {
            ended = true;
            ok = succeeded;
        });
        view->loadURL(url);
        QVERIFY2(waitUntil([&] { return ended; }), qPrintable(url));
        disconnect(c);
        QVERIFY2(ok, qPrintable(url));
        QCOMPARE(kid->currURL, url);
    }
    const QUrl shown = view->url();
    for (const QString &url : kRefused) {
        view->loadURL(url);
        QVERIFY2(waitUntil([&] { return isBlockedInLog(url); }), qPrintable(url));
        settle(200);
        QCOMPARE(view->url(), shown);
    }
    QVERIFY(SitesFixture::logText().contains("Blocked - Not in Allowed List\thttp://www.other.example/"));

    modPebblenook::FullscreenEnd();
    QVERIFY(SitesFixture::waitGone(kid));
}

PN_WEBENGINE_TEST_MAIN(TestSitesEndToEnd)
#include "tst_sitesendtoend.moc"
