// The page thumbnail grabber through the real engine: the countdown in its
// title, the capture of the view's visible area, the hand-over.

#include "SitesFixture.h"
#include "support/WebEngineTestMain.h"

#include "core/modGlobals.h"
#include "windows/browser/HTMLViewer.h"
#include "windows/sites/frmScreenshot.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using namespace pnTest;

class TestFrmScreenshot : public QObject {
    Q_OBJECT

private slots:
    void init() { m_program = std::make_unique<SitesFixture>(); }
    void cleanup() { m_program.reset(); }

    void countsDownInItsTitleThenEnablesItsButton_data();
    void countsDownInItsTitleThenEnablesItsButton();
    void capturesTheVisibleAreaScaledIntoTheBox_data();
    void capturesTheVisibleAreaScaledIntoTheBox();
    void handsOverOnceAndCloses();
    void aNewGrabberCountsFromFiveAgain();

private:
    std::unique_ptr<SitesFixture> m_program;
};

void TestFrmScreenshot::countsDownInItsTitleThenEnablesItsButton_data()
{
    QTest::addColumn<bool>("withCaption");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("built-in caption") << true << "Please wait while the page loads";
    QTest::newRow("no caption") << false << "";
}

void TestFrmScreenshot::countsDownInItsTitleThenEnablesItsButton()
{
    QFETCH(bool, withCaption);
    QFETCH(QString, prefix);
    if (!withCaption) // no text anywhere for the caption (the fixture restores the defaults)
        modLanguages::aMessages.removeIf(
            [](const QString &entry) { return entry.startsWith("FRMSCREENSHOT_CAPTION|", Qt::CaseInsensitive); });
    webFixture()->setRoute("*", "/", solidPage(Qt::white));
    modGlobals::screenURL = QStringLiteral("http://kids.example/");

    frmScreenshot *grabber = frmScreenshot::instance();
    grabber->show();
    grabber->Init();
    QCOMPARE(grabber->Timer2()->interval(), 1000);
    QVERIFY(grabber->Timer2()->isActive());
    QVERIFY(!grabber->Timer1()->isActive());

    QStringList titles{grabber->windowTitle()};
    QList<bool> enabled{grabber->cmdScreenshot()->isEnabled()};
    for (int tick = 1; tick <= 7; ++tick) {
        grabber->Timer2_Action(); // one tick, without waiting a second for it
        titles << grabber->windowTitle();
        enabled << grabber->cmdScreenshot()->isEnabled();
    }
    QStringList expected;
    for (int count = 5; count >= 0; --count)
        expected << prefix + " (" + QString::number(count) + ")";
    expected << expected.last() << expected.last();
    QCOMPARE(titles, expected);
    QCOMPARE(enabled, (QList<bool>{false, false, false, false, false, false, true, true}));
    QVERIFY(webFixture()->waitForRequest("kids.example", "/"));
}

void TestFrmScreenshot::capturesTheVisibleAreaScaledIntoTheBox_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<QSize>("thumbnail");
    QTest::newRow("design size: 580x580") << frmScreenshot::kDesignSize << QSize(200, 200);
    QTest::newRow("widened: 980x580") << QSize(1000, 639) << QSize(200, 118);
}

void TestFrmScreenshot::capturesTheVisibleAreaScaledIntoTheBox()
{
    QFETCH(QSize, windowSize);
    QFETCH(QSize, thumbnail);
    const QColor colour(0x33, 0x66, 0xcc);
    webFixture()->setRoute("colour.example", "/", solidPage(colour));
    modGlobals::screenURL = QStringLiteral("http://colour.example/");

    frmScreenshot *grabber = frmScreenshot::instance();
    grabber->resize(windowSize);
    grabber->show();
    QCOMPARE(grabber->HTMLViewer1()->geometry(), QRect(QPoint(0, 39), windowSize - QSize(0, 39)));
    grabber->Init();
    QVERIFY(SitesFixture::waitForGrabberPage(grabber));

    const QImage picture = grabber->GetWebsitePicture(grabber->HTMLViewer1(), 200, 200);
    QCOMPARE(picture.size(), thumbnail);
    QVERIFY2(isAllColour(picture, colour), "the thumbnail shows the page's colour");
}

void TestFrmScreenshot::handsOverOnceAndCloses()
{
    const QColor colour(0xcc, 0x33, 0x33);
    webFixture()->setRoute("colour.example", "/", solidPage(colour));
    modGlobals::screenURL = QStringLiteral("http://colour.example/");
    modGlobals::screenCompleted = false;

    QPointer<frmScreenshot> grabber = frmScreenshot::instance();
    grabber->show();
    grabber->Init();
    QVERIFY(SitesFixture::waitForGrabberPage(grabber));
    QSignalSpy delivered(grabber.data(), &frmScreenshot::pictureDelivered);
    for (int tick = 0; tick < 6; ++tick)
        grabber->Timer2_Action(); // one tick, without waiting a second for it
    QVERIFY(grabber->cmdScreenshot()->isEnabled());

    grabber->cmdScreenshot()->click();
    grabber->cmdScreenshot_Action(); // a second press before the window has gone
    QCOMPARE(delivered.count(), 1);
    QVERIFY(modGlobals::screenCompleted);
    QCOMPARE(modGlobals::screenshot.size(), QSize(200, 200));
    QVERIFY(isAllColour(modGlobals::screenshot, colour));
    QVERIFY(SitesFixture::waitGone(grabber));
    QVERIFY(!frmScreenshot::existing());
}

void TestFrmScreenshot::aNewGrabberCountsFromFiveAgain()
{
    modGlobals::screenURL.clear(); // an empty address: the grabber opens all the same
    frmScreenshot *first = frmScreenshot::instance();
    first->Init();
    first->Timer2_Action();
    first->Init(); // Init again: the count goes on
    QVERIFY(first->windowTitle().endsWith("(3)"));
    QPointer<frmScreenshot> closed = first;
    first->close();
    QVERIFY(SitesFixture::waitGone(closed));
    frmScreenshot *second = frmScreenshot::instance();
    second->Init();
    QVERIFY(second->windowTitle().endsWith("(5)"));
}

PN_WEBENGINE_TEST_MAIN(TestFrmScreenshot)
#include "tst_frmscreenshot.moc"
