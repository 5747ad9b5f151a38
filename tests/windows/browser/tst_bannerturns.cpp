// The turning banner, one step at a time: the next banner comes when the
// picture on its way has arrived or failed; the picture in the box and the
// link a click opens belong to the same banner; a proxy that refuses the
// pictures has one message open at a time, and the banner rests while the
// connection settings that a refusal opened are open; kid mode lets the hidden
// main window's banner rest.

#include "core/HttpFetch.h"
#include "filter/KidMode.h"
#include "platform/widgetSeams.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxWatch.h"
#include "support/PictureBytes.h"
#include "support/WebEngineTestMain.h"
#include "windows/ImageWell.h"
#include "windows/browser/modBanner.h"

#include <QElapsedTimer>
#include <QTest>

using pnTest::HttpReply;
using pnTest::MainWindowFixture;

namespace {

const QString kPictures = QStringLiteral("pics.larkhaw.example");

// A rotating list of three banners, turning every second; banner N shows
// /bN.png and links to https://www.larkhaw.example/N.
QByteArray threeBanners()
{
    QByteArray list = "rotate=true,rotateseconds=1\r\n";
    for (int n = 1; n <= 3; ++n)
        list += QStringLiteral("|imageurl=http://pics.larkhaw.example/b%1.png,linkurl=https://www.larkhaw.example/%1,"
                               "width=468,height=60,valign=top,halign=left")
                    .arg(n)
                    .toUtf8();
    return list;
}

const QList<QColor> kColours = {Qt::red, Qt::blue, Qt::green};

// The paths of the pictures the program asked for, in order.
QStringList picturesAskedFor(const pnTest::HttpFixture *web)
{
    QStringList paths;
    for (const pnTest::HttpRequest &request : web->requestsTo(kPictures))
        paths << request.path;
    return paths;
}

} // namespace

class TestBannerTurns : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void slowPicturesShowWithTheirOwnLinks_data();
    void slowPicturesShowWithTheirOwnLinks();
    void refusalOpensOneMessageAtATime();
    void bannerRestsWhileTheConnectionSettingsAreOpen();
    void kidModeLetsTheBannerRest();
    void arrivalLeavesANewerFetchAlone();

private:
    frmMain *openWithBanners();
    pnTest::HttpFixture *web() { return pnTest::webFixture(); }
    std::unique_ptr<MainWindowFixture> m_program;
};

void TestBannerTurns::init()
{
    m_program = std::make_unique<MainWindowFixture>();
    // The program's own fetches reach the fixture as their proxy.
    modPrefsStore::savePrefsData("iProxy", "3");
    modPrefsStore::savePrefsData("sProxyServer", "127.0.0.1");
    modPrefsStore::savePrefsData("iProxyPort", QString::number(web()->port()));
    web()->clearRoutes();
    web()->clearRequests();
    web()->setRoute("banners.larkhaw.example", "/list.txt", HttpReply::data(threeBanners(), "text/plain"));
    modLivery::lvBanner = true;
    modLivery::lvBannerURL = "http://banners.larkhaw.example/list.txt";
    // A proxy's refusal opens the connection settings, as in the program.
    installConnectionSettingsOpener();
}

void TestBannerTurns::cleanup()
{
    m_program->seams->setMessageHandler({});
    modUsefulFunctions::setConnectionSettingsOpener({});
    if (modPebblenook::bKidsMode)
        modPebblenook::FullscreenEnd();
    m_program.reset();
    modLivery::lvBanner = false;
    modLivery::lvBannerURL.clear();
}

frmMain *TestBannerTurns::openWithBanners()
{
    frmMain *main = m_program->openMain();
    return main->timBanner()->isActive() ? main : nullptr;
}

void TestBannerTurns::slowPicturesShowWithTheirOwnLinks_data()
{
    QTest::addColumn<int>("delay");
    QTest::newRow("pictures in 800 ms") << 800;
    QTest::newRow("pictures in 1600 ms, slower than the turn") << 1600;
}

// Pictures that take about as long as the turn, or longer: each shows, and at
// every moment a click on the box opens the link of the banner whose picture
// is in it.
void TestBannerTurns::slowPicturesShowWithTheirOwnLinks()
{
    QFETCH(int, delay);
    for (int n = 1; n <= 3; ++n)
        web()->setRoute(kPictures, QStringLiteral("/b%1.png").arg(n),
                        HttpReply::data(pnTest::pngBytes({40, 20}, kColours.at(n - 1)), "image/png").withDelay(delay));
    frmMain *main = openWithBanners();
    QVERIFY(main);

    QStringList mismatches;
    QSet<int> shown;
    QElapsedTimer clock;
    clock.start();
    // Nine seconds of looking at least, and on until two pictures have shown
    // (a busy machine turns more slowly).
    while ((clock.elapsed() < 9000 || shown.size() < 2) && clock.elapsed() < pnTest::kConditionWait) {
        pnTest::settle(120);
        const QImage picture = main->imgBanner()->image();
        if (picture.isNull())
            continue;
        const int banner = kColours.indexOf(picture.pixelColor(0, 0)) + 1;
        m_program->seams->clearRecords();
        QTest::mouseClick(main->imgBanner(), Qt::LeftButton);
        const QList<QUrl> opened = m_program->seams->openedUrls;
        const QUrl expected(QStringLiteral("https://www.larkhaw.example/%1").arg(banner));
        shown << banner;
        if (opened != QList<QUrl>{expected})
            mismatches << QStringLiteral("picture %1 opened %2").arg(banner).arg(opened.value(0).toString());
    }
    QVERIFY2(shown.size() >= 2, qPrintable(QStringLiteral("pictures shown: %1").arg(shown.size())));
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QStringLiteral("; "))));
}

// Every picture refused by the proxy, and nobody answers the first message
// for 15 seconds: no second message opens over it, and the banner fetches
// nothing meanwhile. Once it is answered, the connection settings open; once
// they are closed, the next turn tries the next banner.
void TestBannerTurns::refusalOpensOneMessageAtATime()
{
    for (int n = 1; n <= 3; ++n)
        web()->setRoute(kPictures, QStringLiteral("/b%1.png").arg(n), HttpReply::html("<html>denied</html>", 407));
    int open = 0;
    int mostOpen = 0;
    int boxes = 0;
    QStringList askedWhileOpen;
    std::optional<QDeadlineTimer> nobodyAnswers;
    m_program->seams->setMessageHandler([&](const QString &) {
        ++boxes;
        ++open;
        mostOpen = qMax(mostOpen, open);
        if (!nobodyAnswers) {
            nobodyAnswers = QDeadlineTimer(15000);
            const int before = int(web()->requestsTo(kPictures).size());
            pnTest::waitUntil([&] { return nobodyAnswers->hasExpired(); }, 20000);
            askedWhileOpen = picturesAskedFor(web()).mid(before);
        } else {
            // Every box waits at least until the first one is answered.
            pnTest::waitUntil([&] { return nobodyAnswers->hasExpired(); }, 20000);
        }
        --open;
    });
    frmMain *main = openWithBanners();
    QVERIFY(main);
    QVERIFY(pnTest::waitUntil([&] { return nobodyAnswers && nobodyAnswers->hasExpired() && open == 0; }));
    QCOMPARE(mostOpen, 1);
    QCOMPARE(askedWhileOpen, QStringList{});
    QCOMPARE(m_program->seams->messages.value(0), modLanguages::getCaption(QStringLiteral("MSG_CONNECTION03")));
    // Answered: the connection settings ask for the credentials.
    QVERIFY(pnTest::waitUntil([] { return frmProxy::existing() && frmProxy::existing()->isVisible(); }));

    // Closed without them (and opened no more), the next turns try the next
    // banners, each refused with one message.
    modUsefulFunctions::setConnectionSettingsOpener({});
    frmProxy::existing()->close();
    QVERIFY(pnTest::waitUntil([&] { return boxes >= 3; }));
    QCOMPARE(mostOpen, 1);
    QCOMPARE(picturesAskedFor(web()).mid(0, 3), (QStringList{"/b1.png", "/b2.png", "/b3.png"}));
}

// Every picture refused by the proxy, told in the program's real message
// boxes. The parent answers the first, and the connection settings open: the
// banner rests while they are open, so that no next refusal's box comes over
// them (nor is any picture asked for). Closed, the banner goes on, and the
// next refusal is told.
void TestBannerTurns::bannerRestsWhileTheConnectionSettingsAreOpen()
{
    for (int n = 1; n <= 3; ++n)
        web()->setRoute(kPictures, QStringLiteral("/b%1.png").arg(n), HttpReply::html("<html>denied</html>", 407));
    seams::installWidgetSeams();
    pnTest::MessageBoxWatch parent; // answers each box as it comes
    frmMain *main = openWithBanners();
    QVERIFY(main);
    QVERIFY(pnTest::waitUntil([] { return frmProxy::existing() && frmProxy::existing()->isVisible(); }, 10000));
    QCOMPARE(parent.answered, QStringList{modLanguages::getCaption(QStringLiteral("MSG_CONNECTION03"))});
    const QStringList asked = picturesAskedFor(web());
    // Five turns' time: the parent types the credentials undisturbed.
    pnTest::settle(5000);
    QCOMPARE(parent.seen.size(), 1);
    QCOMPARE(picturesAskedFor(web()), asked);

    frmProxy::existing()->close();
    QVERIFY(pnTest::waitUntil([&] { return parent.answered.size() == 2; }, 10000));
    QCOMPARE(picturesAskedFor(web()).size(), asked.size() + 1);
}

// Kid mode hides the main window: its banner neither turns, nor fetches, nor
// tells of a refusal over the child's window; it goes on once the parent's
// window shows again.
void TestBannerTurns::kidModeLetsTheBannerRest()
{
    // No connection settings open here: the banner would rest for them too.
    modUsefulFunctions::setConnectionSettingsOpener({});
    for (int n = 1; n <= 3; ++n)
        web()->setRoute(kPictures, QStringLiteral("/b%1.png").arg(n), HttpReply::html("<html>denied</html>", 407));
    frmMain *main = openWithBanners();
    QVERIFY(main);
    QVERIFY(pnTest::waitUntil([&] { return !m_program->seams->messages.isEmpty(); }));

    main->enterKidMode();
    QVERIFY(pnTest::waitUntil([&] { return frmBrowser::existing() && !main->isVisible(); }));
    m_program->seams->clearRecords();
    // A picture already on its way as kid mode began may still be answered.
    pnTest::settle(1500);
    const int boxesAtStart = int(m_program->seams->messages.size());
    web()->clearRequests();
    pnTest::settle(15000);
    QCOMPARE(picturesAskedFor(web()), QStringList{});
    QCOMPARE(m_program->seams->messages.size(), boxesAtStart);
    QCOMPARE(boxesAtStart, 0);

    // The parent's window again: the banner goes on.
    modPebblenook::FullscreenEnd();
    QVERIFY(pnTest::waitUntil([&] { return main->isVisible(); }));
    QVERIFY(pnTest::waitUntil([&] { return !picturesAskedFor(web()).isEmpty(); }));
    QVERIFY(pnTest::waitUntil([&] { return !m_program->seams->messages.isEmpty(); }));
}

// A refused picture's message is open while another banner's picture is on
// its way: answering it stops nothing but its own fetch, and the newer
// picture shows with its own link.
void TestBannerTurns::arrivalLeavesANewerFetchAlone()
{
    web()->setRoute(kPictures, "/b1.png", HttpReply::html("<html>denied</html>", 407));
    web()->setRoute(kPictures, "/b2.png",
                    HttpReply::data(pnTest::pngBytes({40, 20}, Qt::blue), "image/png").withDelay(1000));
    modLivery::lvBanner = false;
    frmMain *main = m_program->openMain();
    main->timBanner()->stop();
    modBanner::iOrigTop = 0;
    modBanner::iOrigLeft = 20;
    modLivery::lvBanner = true;
    QVERIFY(modBanner::parseBannerList(QString::fromUtf8(threeBanners())));
    bool loaded = false;
    m_program->seams->setMessageHandler([&](const QString &) {
        if (loaded)
            return;
        loaded = true;
        // The next banner's picture sets out while the message is open.
        modBanner::bannerIndex = 1;
        modBanner::loadBanner();
        QVERIFY(web()->waitForRequest(kPictures, "/b2.png"));
    });
    modBanner::bannerIndex = 0;
    modBanner::loadBanner();
    QVERIFY(pnTest::waitUntil([&] { return loaded; }));
    QVERIFY(pnTest::waitUntil([&] { return main->imgBanner()->image().pixelColor(0, 0) == QColor(Qt::blue); }));
    m_program->seams->clearRecords();
    QTest::mouseClick(main->imgBanner(), Qt::LeftButton);
    QCOMPARE(m_program->seams->openedUrls, QList<QUrl>{QUrl("https://www.larkhaw.example/2")});
}

PN_WEBENGINE_TEST_MAIN(TestBannerTurns)
#include "tst_bannerturns.moc"
