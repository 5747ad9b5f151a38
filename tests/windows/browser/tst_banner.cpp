// The banner: reading the banner list, placing the box beside the content
// frame, rotation, the click, and the whole way from the branding at opening.

#include "support/MainWindowFixture.h"
#include "support/PictureBytes.h"
#include "support/WebEngineTestMain.h"

#include "windows/ImageWell.h"
#include "windows/browser/modBanner.h"
#include "windows/browser/modMainForm.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

using pnTest::HttpReply;
using pnTest::MainWindowFixture;

namespace {

// Builds one banner record with the given size and sides. Every record links to the same offer
// page, and by default it shows the red picture that init serves at /b1.png.
std::shared_ptr<clsBanner> banner(int width, int height, const QString &vAlign, const QString &hAlign,
                                  const QString &image = QStringLiteral("http://pics.larkhaw.example/b1.png"))
{
    auto record = std::make_shared<clsBanner>();
    record->Width = width;
    record->Height = height;
    record->vAlign = vAlign;
    record->hAlign = hAlign;
    record->ImageURL = image;
    record->LinkURL = QStringLiteral("https://www.larkhaw.example/offer");
    return record;
}

// "image WxH" per entry, "-" for an empty one.
QStringList entries()
{
    // Walks modBanner::bannerArray in order, so the list compares both the content and the order
    // the parser left. A null record prints "-", which lets an expected list show a gap.
    QStringList out;
    for (const auto &record : modBanner::bannerArray)
        out << (record ? QStringLiteral("%1 %2x%3").arg(record->ImageURL).arg(record->Width).arg(record->Height)
                       : QStringLiteral("-"));
    return out;
}

// Converts a widget's place into the coordinates of the main window's content area. Expected
// rectangles are therefore measured from the content's top-left, not from the screen or from the
// widget's own parent.
QRect geometryIn(frmMain *main, QWidget *control)
{
    // mapTo adds up the offsets of each parent between the control and the content area. This
    // gives the same numbers however deeply the control sits.
    return QRect(control->mapTo(main->contentArea(), QPoint(0, 0)), control->size());
}

} // namespace

// Qt Test runs each private slot as a case, with init before it and cleanup after it. A slot
// ending in _data supplies the rows for the slot of the same name, and QFETCH reads one row per
// run.
class TestBanner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listIsReadByItsFormat_data();
    void listIsReadByItsFormat();
    void shuffleKeepsEveryEntry();
    void boxAndFrameShareTheWindow_data();
    void boxAndFrameShareTheWindow();
    void sizesAreHeldToTheWindow_data();
    void sizesAreHeldToTheWindow();
    void lockedSidesCarryTheBoxThroughResizes();
    void rotationMovesOnEveryFewTicksAndWraps_data();
    void rotationMovesOnEveryFewTicksAndWraps();
    void clickOpensOnlyWebLinks_data();
    void clickOpensOnlyWebLinks();
    void brandingStartsTheBannerAtOpening();
    void commonSizesShowWholeInTheOpenedWindow_data();
    void commonSizesShowWholeInTheOpenedWindow();
    void unusableListKeepsTheBannerHidden();
    void pictureOnItsWayTouchesNoBoxThatWent();

private:
    frmMain *openAtDesignSize();
    // Every test in this class shares the one web fixture. Its routes and recorded requests
    // therefore have to be cleared in init.
    pnTest::HttpFixture *fixture() { return pnTest::webFixture(); }
    // Each test gets a fresh program, which init creates and cleanup destroys.
    std::unique_ptr<MainWindowFixture> m_program;
};

void TestBanner::init()
{
    // The preferences below are saved through the new fixture's program, so the fixture must exist
    // before they are written.
    m_program = std::make_unique<MainWindowFixture>();
    // The program's own fetches reach the fixture as their proxy.
    modPrefsStore::savePrefsData("iProxy", "3");
    modPrefsStore::savePrefsData("sProxyServer", "127.0.0.1");
    modPrefsStore::savePrefsData("iProxyPort", QString::number(fixture()->port()));
    // Routes left over from an earlier test would otherwise still answer here.
    fixture()->clearRoutes();
    fixture()->clearRequests();
    // The two pictures are the same size but differ in colour. Tests tell which banner's picture
    // reached the box by reading pixel (0, 0): red for b1, blue for b2.
    fixture()->setRoute("pics.larkhaw.example", "/b1.png", HttpReply::data(pnTest::pngBytes({40, 20}, Qt::red), "image/png"));
    fixture()->setRoute("pics.larkhaw.example", "/b2.png", HttpReply::data(pnTest::pngBytes({40, 20}, Qt::blue), "image/png"));
    // The banner list, index and tick counter are static in modBanner and outlive each window.
    // Resetting them keeps one test's list from leaking into the next.
    modBanner::bannerArray.clear();
    modBanner::bannerIndex = 0;
    modBanner::iTimBanner = 0;
}

void TestBanner::cleanup()
{
    // The program goes first, and the branding flags are reset after it. Otherwise the next
    // openMain would fetch a banner list the next test did not ask for.
    m_program.reset();
    modLivery::lvBanner = false;
    modLivery::lvBannerURL.clear();
}

frmMain *TestBanner::openAtDesignSize()
{
    frmMain *main = m_program->openMain();
    main->showNormal();
    // The window's size includes its own margins and the content area does not. Adding that
    // difference makes the content area come out exactly at kDesignSize, which every expected
    // rectangle below assumes.
    const QSize extra = main->size() - main->contentArea()->size();
    main->resize(frmMain::kDesignSize + extra);
    // Resizing is asynchronous, so the test waits for it. A nullptr tells the caller the size
    // never came, and each caller guards it with QVERIFY.
    if (!pnTest::waitUntil([&] { return main->contentArea()->size() == frmMain::kDesignSize; }, 5000))
        return nullptr;
    return main;
}

void TestBanner::listIsReadByItsFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QStringList>("entries");

    // The text before the first "|" holds the settings. Each later part is one banner of
    // comma-separated key=value pairs.
    const QString two = "|imageurl=a.png,width=468,height=60|imageurl=b.png,width=100,height=150";
    // With no bar there are no banners, so even valid settings leave the list unusable and
    // rotation off.
    QTest::newRow("no bar: nothing read") << "rotate=true,rotateseconds=5" << false << false << 0 << QStringList{};
    QTest::newRow("two banners rotating") << "rotate=true,rotateseconds=20" + two << true << true << 20
                                          << QStringList{"a.png 468x60", "b.png 100x150"};
    // A settings part of a single pair without a comma is ignored. Rotation therefore stays off
    // even though it says true.
    QTest::newRow("lone settings pair is skipped") << "rotate=true" + two << true << false << 0
                                                   << QStringList{"a.png 468x60", "b.png 100x150"};
    // Keys and values are matched without regard to case.
    QTest::newRow("keys in capitals") << "ROTATE=TRUE,x=y" + two << true << true << 0
                                      << QStringList{"a.png 468x60", "b.png 100x150"};
    // A blank after "=" stays part of the value, so " true" is not true.
    QTest::newRow("blank before the value") << "rotate= true,x=y" + two << true << false << 0
                                            << QStringList{"a.png 468x60", "b.png 100x150"};
    // A blank before a settings key is dropped, and rotation turns on.
    QTest::newRow("blank before a settings key") << " rotate=true,x=y" + two << true << true << 0
                                                 << QStringList{"a.png 468x60", "b.png 100x150"};
    // A banner key, unlike a settings key, keeps its leading blank. " width" is then unknown, and
    // the width stays 0.
    QTest::newRow("blank before a banner key") << "x=1,y=2|imageurl=a.png, width=468,height=60" << true << false << 0
                                               << QStringList{"a.png 0x60"};
    // A count never makes more entries than the list holds banners.
    QTest::newRow("count above the banners") << "count=3,x=y" + two << true << false << 0
                                             << QStringList{"a.png 468x60", "b.png 100x150"};
    // A count near the int maximum must neither overflow nor multiply the entries.
    QTest::newRow("count far above the banners") << "count=2000000000,x=y" + two << true << false << 0
                                                 << QStringList{"a.png 468x60", "b.png 100x150"};
    // A banner with only imageurl and width is kept, and its height defaults to 0.
    QTest::newRow("count above the banners, shuffled") << "count=99,shuffle=true,x=y|imageurl=a.png,width=1"
                                                       << true << false << 0 << QStringList{"a.png 1x0"};
    // A count smaller than the number of banners does not drop any banner.
    QTest::newRow("count below the banners") << "count=1,x=y" + two + "|imageurl=c.png,width=1,height=2" << true
                                             << false << 0 << QStringList{"a.png 468x60", "b.png 100x150", "c.png 1x2"};
    // A trailing banner with only one pair, and the empty part after the last bar, are both passed
    // over.
    QTest::newRow("bar at the end, single pair") << "x=1,y=2" + two + "|imageurl=c.png|" << true << false << 0
                                                 << QStringList{"a.png 468x60", "b.png 100x150"};
    // The image value ends at its second "=", so "?s=2" is cut to "?s". The line break inside
    // "4\r\n68" is removed before the width is read, giving 468.
    QTest::newRow("second equals sign, line break")
        << "x=1,y=2|imageurl=http://pics.example/a.png?s=2,width=4\r\n68,height=60" << true << false << 0
        << QStringList{"http://pics.example/a.png?s 468x60"};
    // A part without "=" is ignored, and the rest of the settings are still read.
    QTest::newRow("key without a value") << "count,rotate=true" + two << true << true << 0
                                         << QStringList{"a.png 468x60", "b.png 100x150"};
    QTest::newRow("error text of a failed fetch") << "Connection Error" << false << false << 0 << QStringList{};
    // A reply that holds "|" is no banner list unless a banner in it names its picture.
    QTest::newRow("an error page with a bar")
        << "<html><head><title>Not found | Banners</title></head><body>Sorry, no list here, try later</body></html>"
        << false << false << 0 << QStringList{};
    QTest::newRow("banners without pictures") << "rotate=true,x=y|width=468,height=60|linkurl=a,valign=top" << false
                                              << false << 0 << QStringList{};
    // The builder makes 1200 banners, but only the first 1000 are expected back. The test thereby
    // pins the parser's upper limit and shows that it keeps the earliest entries.
    QStringList many;
    QString manyText = QStringLiteral("x=1,y=2");
    for (int i = 0; i < 1200; ++i) {
        manyText += QStringLiteral("|imageurl=%1.png,width=1").arg(i);
        if (i < 1000)
            many << QStringLiteral("%1.png 1x0").arg(i);
    }
    QTest::newRow("more banners than the most kept") << manyText << true << false << 0 << many;
}

void TestBanner::listIsReadByItsFormat()
{
    QFETCH(QString, text);
    QFETCH(bool, usable);
    QFETCH(bool, rotate);
    QFETCH(int, seconds);
    QFETCH(QStringList, entries);
    // The flag is set true first so that each row can show the parser clearing it when the text is
    // unusable.
    modLivery::lvBanner = true;
    // The return value, the branding flag and the rotation settings must all agree for every row.
    QCOMPARE(modBanner::parseBannerList(text), usable);
    QCOMPARE(modLivery::lvBanner, usable);
    QCOMPARE(modBanner::bannerRotate, rotate);
    QCOMPARE(modBanner::bannerRotateSeconds, seconds);
    QCOMPARE(::entries(), entries);
}

void TestBanner::shuffleKeepsEveryEntry()
{
    // Upper-case TRUE still turns shuffling on.
    QString text = "shuffle=TRUE,count=12";
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral("|imageurl=%1.png,width=%1").arg(i);
    modLivery::lvBanner = true;
    QVERIFY(modBanner::parseBannerList(text));
    QStringList shuffled = entries();
    // Each banner has a distinct width, so the sorted entries prove that none was lost or doubled
    // by the shuffle.
    QCOMPARE(shuffled.size(), 10); // the count of 12 is held to the 10 banners
    shuffled.sort();
    QStringList expected;
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("%1.png %1x0").arg(i);
    expected.sort();
    QCOMPARE(shuffled, expected);
}

void TestBanner::boxAndFrameShareTheWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("vAlign");
    QTest::addColumn<QString>("hAlign");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QRect>("frame");
    // For a banner wider than tall, the box is the picture plus 10 on each axis: 468+10 by 60+10.
    // It sits at the origin (20, 0). The frame goes under it at 70+10 = 80, keeps the width
    // 584-20-20 = 544, and runs down to the status line at 213, a height of 133.
    QTest::newRow("lying, top left") << 468 << 60 << "top" << "left" << QRect(20, 0, 478, 70) << QRect(20, 80, 544, 133);
    // For a banner taller than wide at the right, the box is 110 wide and ends at 564, so it
    // starts at 454. The frame keeps x 20 and stops 10 short of the box: 454-10-20 = 424.
    QTest::newRow("standing, top right") << 100 << 150 << "top" << "right" << QRect(454, 0, 110, 160)
                                         << QRect(20, 0, 424, 213);
    // Side names in capitals give the same placing. The standing box at 20 pushes the frame to
    // 20+110+10 = 140, and the frame ends at 564.
    QTest::newRow("standing, left") << 100 << 150 << "TOP" << "LEFT" << QRect(20, 0, 110, 160)
                                    << QRect(140, 0, 424, 213);
    // Equal sides are placed as a lying banner. The bottom-right box ends at 564 and at the status
    // line (213), so it starts at (474, 123). The frame above it ends 10 short, with a height of
    // 113.
    QTest::newRow("square counts as lying") << 80 << 80 << "bottom" << "right" << QRect(474, 123, 90, 90)
                                            << QRect(20, 0, 544, 113);
    // Unknown side names put the box at the content area's corner rather than at the stored
    // origin.
    QTest::newRow("unknown sides") << 50 << 100 << "middle" << "centre" << QRect(0, 0, 60, 110)
                                   << QRect(20, 0, 474, 213);
}

void TestBanner::boxAndFrameShareTheWindow()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, vAlign);
    QFETCH(QString, hAlign);
    QFETCH(QRect, box);
    QFETCH(QRect, frame);
    frmMain *main = openAtDesignSize();
    QVERIFY(main);
    // loadBanner places the box and the frame relative to this stored origin. The test sets it by
    // hand because it does not go through the opening that would record it.
    modBanner::iOrigTop = 0;
    modBanner::iOrigLeft = 20;
    modBanner::bannerArray = {banner(width, height, vAlign, hAlign)};

    modBanner::loadBanner();
    QVERIFY(main->imgBanner()->isVisible());
    QCOMPARE(geometryIn(main, main->imgBanner()), box);
    QCOMPARE(geometryIn(main, main->Frame1()), frame);
    // The picture shows when it has come.
    QVERIFY(pnTest::waitUntil([&] { return !main->imgBanner()->image().isNull(); }));
    QCOMPARE(main->imgBanner()->image().pixelColor(0, 0), QColor(Qt::red));
    // The address row and the view follow the frame; the status line stays.
    QCOMPARE(geometryIn(main, main->cmdSearch()).right(), frame.right() - 16);
    // The web view fills the frame below a 43-pixel strip.
    QCOMPARE(geometryIn(main, main->HTMLViewer1()), QRect(frame.left(), frame.top() + 43, frame.width(), frame.height() - 43));
    // The status line keeps the full design width at the bottom, whichever side the banner takes.
    QCOMPARE(geometryIn(main, main->txtStatus()), QRect(0, 213, 584, 18));

    // A picture that cannot be fetched leaves the box empty but in its place.
    modBanner::bannerArray = {banner(width, height, vAlign, hAlign, "http://pics.larkhaw.example/missing.png")};
    modBanner::loadBanner();
    // A failed fetch clears the old red picture rather than leaving it in place.
    QVERIFY(pnTest::waitUntil([&] { return main->imgBanner()->image().isNull(); }));
    QCOMPARE(geometryIn(main, main->imgBanner()), box);
    QCOMPARE(geometryIn(main, main->Frame1()), frame);
}

void TestBanner::sizesAreHeldToTheWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("vAlign");
    QTest::addColumn<QString>("hAlign");
    // The rows cover negative, near-maximum and minimum sizes. Layout arithmetic with such values
    // must neither wrap nor push anything off the window.
    QTest::newRow("negative width") << -500 << 60 << "top" << "left";
    QTest::newRow("negative width, right") << -500 << 60 << "bottom" << "right";
    QTest::newRow("negative height") << 468 << -1000 << "top" << "left";
    QTest::newRow("width near the largest number") << 2147483647 << 60 << "top" << "right";
    QTest::newRow("height near the largest number") << 100 << 2147483640 << "top" << "left";
    QTest::newRow("both as large as can be") << 2147483647 << 2147483647 << "bottom" << "right";
    QTest::newRow("both as small as can be") << -2147483647 - 1 << -2147483647 - 1 << "top" << "left";
}

void TestBanner::sizesAreHeldToTheWindow()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, vAlign);
    QFETCH(QString, hAlign);
    frmMain *main = openAtDesignSize();
    QVERIFY(main);
    modBanner::iOrigTop = 0;
    modBanner::iOrigLeft = 20;
    modBanner::bannerArray = {banner(width, height, vAlign, hAlign)};
    modBanner::loadBanner();

    const QRect window(QPoint(0, 0), main->contentArea()->size());
    const QRect box = geometryIn(main, main->imgBanner());
    const QRect frame = geometryIn(main, main->Frame1());
    // The message prints the box's place so that a failing row shows where it went.
    QVERIFY2(window.contains(box), qPrintable(QStringLiteral("box %1,%2 %3x%4").arg(box.x()).arg(box.y())
                                                  .arg(box.width()).arg(box.height())));
    QVERIFY(frame.width() >= 0 && frame.height() >= 0);
    QVERIFY(frame.left() >= 0 && frame.top() >= 0);
    // Go and Search stay on the window whatever the list said.
    for (QWidget *button : {static_cast<QWidget *>(main->cmdGo()), static_cast<QWidget *>(main->cmdSearch())}) {
        const QRect at = geometryIn(main, button);
        QVERIFY2(window.contains(at.topLeft()) && at.right() <= window.right(),
                 qPrintable(QStringLiteral("%1 at %2,%3").arg(button->objectName()).arg(at.x()).arg(at.y())));
    }
}

void TestBanner::lockedSidesCarryTheBoxThroughResizes()
{
    frmMain *main = openAtDesignSize();
    QVERIFY(main);
    modBanner::iOrigTop = 0;
    modBanner::iOrigLeft = 20;
    // The first banner sits at the top left and the second at the top right. Loading both in turn
    // leaves the box anchored on both sides.
    modBanner::bannerArray = {banner(468, 60, "top", "left"), banner(100, 150, "top", "right")};
    modBanner::bannerIndex = 0;
    modBanner::loadBanner();
    modBanner::bannerIndex = 1;
    modBanner::loadBanner();
    const QRect box = geometryIn(main, main->imgBanner());

    // 100 pixels are added to the width and 40 to the height. The content area goes from 584×231
    // to 684×271.
    main->resize(main->size() + QSize(100, 40));
    QVERIFY(pnTest::waitUntil([&] { return main->contentArea()->width() == 684; }));
    // Locked left and right by the two banners: the box stretches.
    QCOMPARE(geometryIn(main, main->imgBanner()), QRect(box.left(), box.top(), box.width() + 100, box.height()));

    // The next show fits the frame to the new size.
    modBanner::bannerIndex = 0;
    modBanner::loadBanner();
    // The frame is laid out again only when the next banner loads. Under the 468×60 box it starts
    // at y 80, is 684-40 = 644 wide, and reaches the status line: 271-18-80 = 173.
    QCOMPARE(geometryIn(main, main->Frame1()), QRect(20, 80, 644, 271 - 18 - 80));
}

void TestBanner::rotationMovesOnEveryFewTicksAndWraps_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QList<int>>("shown"); // entry shown after each of 6 ticks
    // Three entries and a turn on every tick: 1, 2, then a wrap to 0, twice over.
    QTest::newRow("every tick") << 0 << QList<int>{1, 2, 0, 1, 2, 0};
    QTest::newRow("negative counts as every tick") << -3 << QList<int>{1, 2, 0, 1, 2, 0};
    // With 5 seconds the fifth tick is the first to turn, so the index reads 0 for four ticks and
    // then 1.
    QTest::newRow("every fifth tick") << 5 << QList<int>{0, 0, 0, 0, 1, 1};
}

void TestBanner::rotationMovesOnEveryFewTicksAndWraps()
{
    QFETCH(int, seconds);
    QFETCH(QList<int>, shown);
    frmMain *main = openAtDesignSize();
    QVERIFY(main);
    modBanner::bannerArray = {banner(468, 60, "top", "left"), banner(468, 60, "top", "left", "http://pics.larkhaw.example/b2.png"),
                              banner(468, 60, "bottom", "left")};
    modBanner::bannerRotateSeconds = seconds;
    modBanner::bannerIndex = 0;
    modBanner::loadBanner();
    // One step at a time: each tick comes once the picture on its way has
    // arrived, and the banner moves on once the next one's has.
    QList<int> seen;
    for (int tick = 0; tick < 6; ++tick) {
        // Ticking only once the current picture has come keeps a tick from being swallowed by a
        // fetch still on its way.
        QVERIFY(pnTest::waitUntil([] { return modBanner::readyToTurn(); }));
        main->timBanner_Action();
        QVERIFY(pnTest::waitUntil([] { return modBanner::readyToTurn(); }));
        seen << modBanner::bannerIndex;
    }
    QCOMPARE(seen, shown);
    // A tick while a picture is on its way counts for nothing.
    modBanner::iTimBanner = 0;
    modBanner::loadBanner();
    // The test relies on the picture not having arrived in the moment since loadBanner.
    // readyToTurn must still be false here.
    QVERIFY(!modBanner::readyToTurn());
    const int before = modBanner::bannerIndex;
    for (int tick = 0; tick < 6; ++tick)
        main->timBanner_Action();
    QCOMPARE(modBanner::iTimBanner, 0);
    QCOMPARE(modBanner::bannerIndex, before);
}

void TestBanner::clickOpensOnlyWebLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << "https://www.larkhaw.example/offer" << true;
    QTest::newRow("http") << "http://www.larkhaw.example/offer?id=3" << true;
    // Only http and https links may open. Script, file, custom-scheme and empty links must do
    // nothing on a click.
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("program") << "x-launch://calculator" << false;
    QTest::newRow("empty") << "" << false;
}

void TestBanner::clickOpensOnlyWebLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, opens);
    frmMain *main = openAtDesignSize();
    QVERIFY(main);
    modBanner::bannerArray = {banner(468, 60, "top", "left")};
    modBanner::bannerArray[0]->LinkURL = link;
    modBanner::bannerIndex = 0;
    modBanner::loadBanner();
    // Records made while the window opened are dropped, so only the click's own open is compared.
    m_program->seams->clearRecords();

    QTest::mouseClick(main->imgBanner(), Qt::LeftButton);
    QCOMPARE(m_program->seams->openedUrls, opens ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});

    // Outside the list a click does nothing.
    modBanner::bannerIndex = 5;
    main->imgBanner_MouseDown(1, 1);
    // The count is unchanged from the click above, so the out-of-range press opened nothing.
    QCOMPARE(m_program->seams->openedUrls.size(), opens ? 1 : 0);
}

void TestBanner::brandingStartsTheBannerAtOpening()
{
    // A rotation far longer than the test, so that no turn comes before the
    // test looks; the test brings the one turn it checks to the next tick.
    fixture()->setRoute("banners.larkhaw.example", "/list.txt",
                        HttpReply::data("rotate=true,rotateseconds=3600\r\n"
                                        "|imageurl=http://pics.larkhaw.example/b1.png,linkurl=https://www.larkhaw.example/a,"
                                        "width=468,height=60,valign=top,halign=left"
                                        "|imageurl=http://pics.larkhaw.example/b2.png,linkurl=https://www.larkhaw.example/b,"
                                        "width=468,height=60,valign=top,halign=left",
                                        "text/plain"));
    modLivery::lvBanner = true;
    modLivery::lvBannerURL = "http://banners.larkhaw.example/list.txt";
    frmMain *main = m_program->openMain();
    // The banner is already visible when openMain returns. The list is therefore fetched and read
    // during the opening itself.
    QVERIFY(main->imgBanner()->isVisible());
    QVERIFY(main->timBanner()->isActive());
    QCOMPARE(modBanner::bannerRotateSeconds, 3600);
    QVERIFY(pnTest::waitUntil([&] { return !main->imgBanner()->image().isNull(); }));
    QCOMPARE(main->imgBanner()->image().pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(modBanner::bannerIndex, 0);
    // Opening records the frame's place before the banner moves it, and later layouts place things
    // relative to it.
    QCOMPARE(modBanner::iOrigLeft, 20);
    QCOMPARE(modBanner::iOrigTop, 0);
    // The view makes room below the banner.
    QCOMPARE(geometryIn(main, main->Frame1()).top(), 80);

    // The running timer turns the banner once its seconds are up.
    QVERIFY(pnTest::waitUntil([] { return modBanner::readyToTurn(); }));
    // The counter is set one short of the rotation seconds, so the running timer's next tick makes
    // the turn. The test does not have to wait an hour.
    modBanner::iTimBanner = modBanner::bannerRotateSeconds - 1;
    QVERIFY(pnTest::waitUntil([&] { return modBanner::bannerIndex == 1; }));
    // After the turn, the box holds banner b's blue picture, and the click below opens banner b's
    // link.
    QCOMPARE(main->imgBanner()->image().pixelColor(0, 0), QColor(Qt::blue));
    m_program->seams->clearRecords();
    QTest::mouseClick(main->imgBanner(), Qt::LeftButton);
    QCOMPARE(m_program->seams->openedUrls, QList<QUrl>{QUrl("https://www.larkhaw.example/b")});
}

void TestBanner::commonSizesShowWholeInTheOpenedWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("vAlign");
    QTest::addColumn<QString>("hAlign");
    QTest::newRow("leaderboard 728x90, top left") << 728 << 90 << "top" << "left";
    QTest::newRow("leaderboard 728x90, bottom right") << 728 << 90 << "bottom" << "right";
    QTest::newRow("skyscraper 160x600, top right") << 160 << 600 << "top" << "right";
    QTest::newRow("skyscraper 160x600, bottom left") << 160 << 600 << "bottom" << "left";
    QTest::newRow("rectangle 300x250, top left") << 300 << 250 << "top" << "left";
    QTest::newRow("banner 468x60, top left") << 468 << 60 << "top" << "left";
}

void TestBanner::commonSizesShowWholeInTheOpenedWindow()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, vAlign);
    QFETCH(QString, hAlign);
    // One banner, no rotation: the box placed at opening stays for the whole run.
    fixture()->setRoute("banners.larkhaw.example", "/list.txt",
                        HttpReply::data(QStringLiteral("rotate=false,x=y|imageurl=http://pics.larkhaw.example/b1.png,"
                                                       "linkurl=https://www.larkhaw.example/a,width=%1,height=%2,"
                                                       "valign=%3,halign=%4")
                                            .arg(width).arg(height).arg(vAlign, hAlign).toUtf8(),
                                        "text/plain"));
    modLivery::lvBanner = true;
    modLivery::lvBannerURL = "http://banners.larkhaw.example/list.txt";
    frmMain *main = m_program->openMain();
    QVERIFY(main->imgBanner()->isVisible());
    // rotate=false leaves the timer stopped, so the box placed at opening never changes.
    QVERIFY(!main->timBanner()->isActive());
    // These sizes are checked in the maximised window, whose content is wider than the design
    // size.
    QVERIFY(pnTest::waitUntil(
        [&] { return main->isMaximized() && main->contentArea()->width() > frmMain::kDesignSize.width(); }));
    // Layout continues for a while after the window is maximised. The test waits before measuring.
    pnTest::settle(300);

    // The window the parent sees: the banner shows at its own size where
    // that fits the room beside the frame's left edge and above the status line.
    const QRect window(QPoint(0, 0), main->contentArea()->size());
    // The room is the content width less 40 beside the frame and 10 of margin, and the content
    // height less the status line and 10.
    const QSize room(window.width() - 40 - 10, window.height() - main->txtStatus()->height() - 10);
    // Each side is clamped to the room and then given its 10 of margin. A size that fits shows
    // whole, and a larger one is cut to the room.
    const QSize expected(qMin(width, room.width()) + 10, qMin(height, room.height()) + 10);
    const QRect box = geometryIn(main, main->imgBanner());
    QCOMPARE(box.size(), expected);
    QVERIFY2(window.contains(box), qPrintable(QStringLiteral("box %1,%2 %3x%4 in %5x%6").arg(box.x()).arg(box.y())
                                                  .arg(box.width()).arg(box.height()).arg(window.width()).arg(window.height())));
    // The frame takes the rest of the room, beside the box or under it.
    const QRect frame = geometryIn(main, main->Frame1());
    // The frame must neither overlap the box nor vanish, and it must stay inside the window.
    QVERIFY(!frame.intersects(box));
    QVERIFY(frame.width() > 0 && frame.height() > 0);
    QVERIFY(window.contains(frame));
}

void TestBanner::unusableListKeepsTheBannerHidden()
{
    fixture()->setRoute("banners.larkhaw.example", "/list.txt", HttpReply::error(404));
    modLivery::lvBanner = true;
    modLivery::lvBannerURL = "http://banners.larkhaw.example/list.txt";
    frmMain *main = m_program->openMain();
    // Exactly one request is made, so a failed list is not fetched again during opening.
    QVERIFY(fixture()->requestsTo("banners.larkhaw.example", "/list.txt").size() == 1);
    QVERIFY(!main->imgBanner()->isVisible());
    QVERIFY(!main->timBanner()->isActive());
    QVERIFY(!modLivery::lvBanner);
    // With the banner off, the frame keeps the top of the window.
    QCOMPARE(geometryIn(main, main->Frame1()).top(), 0);

    // A list whose banner records were all passed over shows nothing either.
    delete frmMain::existing();
    // The only banner record has a single pair, so it is passed over as in the parsing rows. The
    // list therefore holds no banner.
    fixture()->setRoute("banners.larkhaw.example", "/list.txt", HttpReply::data("rotate=true,x=y|imageurl=a.png|", "text/plain"));
    modLivery::lvBanner = true;
    main = m_program->openMain();
    QVERIFY(!main->imgBanner()->isVisible());
    QVERIFY(!main->timBanner()->isActive());

    // Nor does a list whose connection closed before its last chunk: what came is no list.
    delete frmMain::existing();
    // The reply loses its final chunk, so the fetch ends unfinished. Its partial text must not be
    // read as a list.
    fixture()->setRoute("banners.larkhaw.example", "/list.txt",
                        HttpReply::chunked("rotate=false\r\n|imageurl=http://pics.larkhaw.example/b1.png,"
                                           "linkurl=https://www.larkhaw.example/a,width=468,height=60",
                                           "text/plain")
                            .withoutLastChunk());
    modLivery::lvBanner = true;
    main = m_program->openMain();
    QVERIFY(!main->imgBanner()->isVisible());
    // As with the 404, the truncated list clears the branding flag.
    QVERIFY(!modLivery::lvBanner);
}

// The pictures come while the program goes on: one still on its way when the
// next banner shows never replaces the newer picture, and one whose window has
// closed meanwhile is dropped.
void TestBanner::pictureOnItsWayTouchesNoBoxThatWent()
{
    // The slow green picture takes 1.5 seconds, so it is still on its way when the next banner
    // loads.
    fixture()->setRoute("pics.larkhaw.example", "/slow.png",
                        HttpReply::data(pnTest::pngBytes({40, 20}, Qt::green), "image/png").withDelay(1500));
    frmMain *main = openAtDesignSize();
    QVERIFY(main);
    modBanner::bannerArray = {banner(468, 60, "top", "left", "http://pics.larkhaw.example/slow.png"),
                              banner(468, 60, "top", "left", "http://pics.larkhaw.example/b2.png")};
    modBanner::bannerIndex = 0;
    // The slow picture is requested first and b2 right after it. The older fetch's later answer
    // must not replace the newer one.
    modBanner::loadBanner();
    modBanner::bannerIndex = 1;
    modBanner::loadBanner();
    QVERIFY(pnTest::waitUntil([&] { return main->imgBanner()->image().pixelColor(0, 0) == QColor(Qt::blue); }));
    // By this time the slow green picture has answered, and the box must still show blue.
    pnTest::settle(2500); // past the slow picture's answer
    QCOMPARE(main->imgBanner()->image().pixelColor(0, 0), QColor(Qt::blue));

    // A slow fetch is started, and its window is deleted before the answer comes.
    modBanner::bannerIndex = 0;
    modBanner::loadBanner();
    delete frmMain::existing();
    // The slow fetch's answer arrives after the window is gone. The test checks that it does not
    // create the window again.
    pnTest::settle(2500);
    QVERIFY(!frmMain::existing());
}

PN_WEBENGINE_TEST_MAIN(TestBanner)
#include "tst_banner.moc"
