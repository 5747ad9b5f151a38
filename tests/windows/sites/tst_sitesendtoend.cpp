// End to end: a parent adds the page shown in the main window through the
// add-website dialog; the site then shows on the generated home page, and the
// pages of the site are judged by the rules the parent ticked, on the main
// window's verdict line and by the navigation rule of the child's windows.

#include "SitesFixture.h"
#include "support/WebEngineTestMain.h"

#include "core/modPrefsStore.h"
#include "filter/KidNavigation.h"
#include "filter/modPebblenook.h"
#include "windows/browser/HTMLViewer.h"
#include "windows/sites/frmAdd.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace pntest;

class TestSitesEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void init() { m_program = std::make_unique<SitesFixture>(); }
    void cleanup() { m_program.reset(); }

    void addedSiteShowsOnTheHomePageAndIsJudgedByItsRules_data();
    void addedSiteShowsOnTheHomePageAndIsJudgedByItsRules();

private:
    std::unique_ptr<SitesFixture> m_program;
};

void TestSitesEndToEnd::addedSiteShowsOnTheHomePageAndIsJudgedByItsRules_data()
{
    QTest::addColumn<QStringList>("accepted");
    QTest::addColumn<QStringList>("refused");
    QTest::newRow("same directory and sub directories")
        << QStringList{"http://zoo.example/animals/lions.html", "http://zoo.example/animals/big/cats.html"}
        << QStringList{"http://zoo.example/index.html", "http://shop.zoo.example/animals/index.html",
                       "http://www.other.example/"};
}

void TestSitesEndToEnd::addedSiteShowsOnTheHomePageAndIsJudgedByItsRules()
{
    QFETCH(QStringList, accepted);
    QFETCH(QStringList, refused);
    webFixture()->setFallback(HttpReply::page("Some page"));
    webFixture()->setRoute("zoo.example", "/animals/index.html", HttpReply::page("Zoo Animals - Home"));
    frmMain *main = m_program->openMain();

    // The parent browses to the site and adds it.
    main->txtURL()->setText("http://zoo.example/animals/index.html");
    main->cmdGo()->click();
    QVERIFY(waitUntil([] { return modPebblenook::currPage == "Zoo Animals - Home"; }));
    main->AddWebsiteClick();
    frmAdd *dialog = frmAdd::existing();
    QVERIFY(dialog);
    QCOMPARE(dialog->txtURL()->text(), QString("http://zoo.example/animals/index.html"));
    QCOMPARE(dialog->txtName()->text(), QString("Zoo Animals Home"));
    dialog->chkAllow()->setChecked(false);
    for (QCheckBox *box : {dialog->chkParallel(), dialog->chkParentDir(), dialog->chkSubDomain()})
        box->setChecked(false);
    QTemporaryDir folder;
    const QString picture = folder.path() + "/zoo.png";
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pngBytes({300, 200}, Qt::darkYellow));
    file.close();
    dialog->rbIcon(1)->setChecked(true);
    m_program->seams->chooseFileNext(picture);
    dialog->cmdBrowse()->click();
    QPointer<frmAdd> open = dialog;
    dialog->cmdOK()->click();
    QVERIFY(SitesFixture::waitGone(open));
    QCOMPARE(m_program->seams->messages, QStringList());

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
    for (const QString &url : accepted)
        QVERIFY2(verdict(url).startsWith("Would have accepted URL: " + url), qPrintable(url));
    for (const QString &url : refused)
        { const QString v = verdict(url); QVERIFY2(v.startsWith("Would have rejected URL: " + url), qPrintable(v)); }
    QVERIFY(verdict("http://www.other.example/").endsWith("Reason: Not in Allowed List"));

    // The child's windows' own navigation rule gives the same answers.
    for (const QString &url : accepted)
        QCOMPARE(modPebblenook::judgeKidNavigation(url, true), modPebblenook::KidVerdict::Accepted);
    for (const QString &url : refused)
        QCOMPARE(modPebblenook::judgeKidNavigation(url, true), modPebblenook::KidVerdict::Refused);
}

PN_WEBENGINE_TEST_MAIN(TestSitesEndToEnd)
#include "tst_sitesendtoend.moc"
