// The generated pages in the real web engine: every picture they name is found
// next to the page (names with blanks, apostrophes and accents included), the
// site names show as text, nothing in a name runs as script, and the page
// shows the very colour the user chose.

#include "core/modPrefsStore.h"
#include "filter/PageStyle.h"
#include "filter/TimeoutPage.h"
#include "filter/modPebblenook.h"
#include "platform/ViewCapture.h"
#include "support/EventLoopWait.h"
#include "support/PageScript.h"
#include "support/ProgramData.h"
#include "support/TempDataHome.h"
#include "support/WebEngineTestMain.h"

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <optional>

using namespace modPebblenook;

namespace {

// The generators' view: a plain engine view that loads what it is given.
class EngineView : public BrowserView {
public:
    // The widget the generated pages are loaded into; the tests reach its page() to run scripts
    // and capture it for pixels.
    QWebEngineView view;
    void loadURL(const QString &url) override { view.load(QUrl(url)); }
    void loadFile(const QString &path) override { view.load(QUrl::fromLocalFile(path)); }
    // Only schedules a repaint of the widget; it does not reload the page.
    void refresh() override { view.update(); }
    // A fixed width of 1000, whatever size the widget really has, so the generators lay out the
    // same way in every test.
    int viewWidth() const override { return 1000; }
    QString pageTitle() const override { return view.title(); }
};

// Runs a script in the page and waits for its result.
QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    // Waits up to 10000 ms; a failed or timed-out script gives an invalid QVariant, which callers
    // read as an empty string.
    return pnTest::runScript(page, script, 10000).value_or(QVariant());
}

// Runs build, which is expected to start one load in engine.view, and returns whether that load
// succeeded; also false when no load ends within 20 s.
bool loadAndWait(EngineView &engine, const std::function<void()> &build)
{
    bool finished = false;
    bool ok = false;
    QEventLoop loop;
    // Connected before build runs, so a loadFinished emitted during build is not missed.
    auto connection = QObject::connect(&engine.view, &QWebEngineView::loadFinished, [&](bool success) {
        finished = true;
        ok = success;
        loop.quit();
    });
    build();
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    // If the load already finished inside build, exec is skipped: the quit it called happened
    // before the loop ran and would not end it.
    if (!finished)
        loop.exec();
    // Dropped so that later loads in the same view do not call into this function's locals after
    // it has returned.
    QObject::disconnect(connection);
    return ok;
}

// "name:loaded" for every picture of the page, once all have settled.
QString pictures(QWebEnginePage *page)
{
    // Yields an empty string until every image is complete; each entry is the decoded last segment
    // of the source, so "with blank's.jpg" reads back with its blank rather than %20, followed by
    // whether the image decoded to a non-zero width.
    const QString script = QStringLiteral(
        "Array.from(document.images).every(i => i.complete) ? "
        "Array.from(document.images).map(i => decodeURIComponent(i.src.split('/').pop()) + ':' + "
        "(i.naturalWidth > 0)).join('|') : ''");
    QString result;
    // Polls at most 200 times with 20 ms pauses, about 4 s plus script time. A page without images
    // also answers empty, so it comes back empty after all tries.
    for (int i = 0; i < 200 && result.isEmpty(); ++i) {
        result = evaluate(page, script).toString();
        if (result.isEmpty()) {
            QEventLoop wait;
            QTimer::singleShot(20, &wait, &QEventLoop::quit);
            wait.exec();
        }
    }
    return result;
}

} // namespace

class TestPagesRender : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void homePagePicturesAndTexts();
    void timeoutPage();
    void pageShowsTheChosenColour_data();
    void pageShowsTheChosenColour();

private:
    void writePicture(const QString &name);
    // Held in an optional so each test function and each data row gets a home built in init and
    // torn down in cleanup.
    std::optional<pnTest::TempDataHome> m_home;
};

void TestPagesRender::init()
{
    // init runs before every data row too, so preferences saved by one colour row are gone before
    // the next.
    m_home.emplace();
    pnTest::prepareProgram();
    // The site list is global; it is emptied here and in cleanup so no test sees records from
    // another.
    aClsWebsites.clear();
}

void TestPagesRender::cleanup()
{
    aClsWebsites.clear();
    m_home.reset();
}

void TestPagesRender::writePicture(const QString &name)
{
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The program folder may not exist yet in a fresh home, and save fails without it.
    QDir().mkpath(m_home->programFolder());
    QVERIFY(image.save(m_home->programFile(name), "JPG"));
}

void TestPagesRender::homePagePicturesAndTexts()
{
    modPrefsStore::savePrefsData(QStringLiteral("currUser"), QStringLiteral("Zoë O'Neil"));
    // A plain name, one with a blank and an apostrophe, and one with accented letters and a '#',
    // which must stay part of the file name for the picture to load.
    const QStringList names{QStringLiteral("plain.jpg"), QStringLiteral("with blank's.jpg"), QStringLiteral("été#1.jpg")};
    for (const QString &name : names) {
        writePicture(name);
        auto record = std::make_shared<clsWebsite>();
        // Each name carries a script element and an apostrophe, to show the name lands in the page
        // as text only.
        record->Name = QStringLiteral("<script>window.ran = 1</script>'") + name;
        record->URL = QStringLiteral("http://kids.example/?a='1'&b=2");
        record->ScreenshotLocalFileName = name;
        aClsWebsites.append(record);
    }

    EngineView engine;
    QVERIFY(loadAndWait(engine, [&] { MakeHomePage(engine); }));
    QWebEnginePage *page = engine.view.page();

    // The user's background picture comes first, named after currUser, then one picture per record
    // in list order; each must have loaded (true).
    QCOMPARE(pictures(page), QStringLiteral("Zoë O'Neilbackground.jpg:true|plain.jpg:true|"
                                            "with blank's.jpg:true|été#1.jpg:true"));
    // The script inside the names never ran, so window.ran was never set.
    QCOMPARE(evaluate(page, QStringLiteral("typeof window.ran")).toString(), QStringLiteral("undefined"));
    // Each heading's text is the whole raw name, tags included, so the markup was shown rather
    // than parsed.
    QCOMPARE(evaluate(page, QStringLiteral("Array.from(document.querySelectorAll('h1')).map(h => h.textContent).join('|')"))
                 .toString(),
             QStringLiteral("<script>window.ran = 1</script>'plain.jpg|<script>window.ran = 1</script>'with blank's.jpg|"
                            "<script>window.ran = 1</script>'été#1.jpg"));
    // The apostrophes come back percent-encoded as %27 while '&' stays, showing the address
    // survived its quotes as one attribute value.
    QCOMPARE(evaluate(page, QStringLiteral("document.links[0].href")).toString(),
             QStringLiteral("http://kids.example/?a=%271%27&b=2"));
    QCOMPARE(evaluate(page, QStringLiteral("document.title")).toString(), QStringLiteral("Pebblenook Homepage"));
}

void TestPagesRender::timeoutPage()
{
    EngineView engine;
    QVERIFY(loadAndWait(engine, [&] { MakeTimeoutPage(engine); }));
    QWebEnginePage *page = engine.view.page();
    // No user name is saved in this test, and the page's only picture is Defaultbackground.jpg.
    QCOMPARE(pictures(page), QStringLiteral("Defaultbackground.jpg:true"));
    QCOMPARE(evaluate(page, QStringLiteral("document.querySelector('h1').textContent")).toString(),
             QStringLiteral("Time's Up!"));
}

void TestPagesRender::pageShowsTheChosenColour_data()
{
    QTest::addColumn<bool>("timeout");
    QTest::addColumn<QString>("bgtype");
    QTest::addColumn<QColor>("chosen"); // "r", "g", "b"; for a random colour, the held one is checked
    QTest::newRow("home page, yellow") << false << "1" << QColor(255, 255, 0);
    QTest::newRow("home page, green") << false << "1" << QColor(0, 128, 0);
    // 18, 52 and 86 are 0x12, 0x34 and 0x56, so the expected name is #123456.
    QTest::newRow("home page, a colour of three parts") << false << "1" << QColor(18, 52, 86);
    // bgtype "0" asks for a random colour; the invalid QColor leaves r, g and b unsaved.
    QTest::newRow("home page, random colour") << false << "0" << QColor();
    QTest::newRow("time-out page, yellow") << true << "1" << QColor(255, 255, 0);
    QTest::newRow("time-out page, blue") << true << "1" << QColor(30, 60, 200);
}

void TestPagesRender::pageShowsTheChosenColour()
{
    QFETCH(bool, timeout);
    QFETCH(QString, bgtype);
    QFETCH(QColor, chosen);
    modPrefsStore::savePrefsData(QStringLiteral("Defaultbgtype"), bgtype);
    if (chosen.isValid()) {
        modPrefsStore::savePrefsData(QStringLiteral("Defaultr"), QString::number(chosen.red()));
        modPrefsStore::savePrefsData(QStringLiteral("Defaultg"), QString::number(chosen.green()));
        modPrefsStore::savePrefsData(QStringLiteral("Defaultb"), QString::number(chosen.blue()));
    }

    EngineView engine;
    // The view must be shown and large enough for the capture rectangle at (300,200) of size 90 by
    // 90, which ends at 390 by 290, inside 400 by 300.
    engine.view.resize(400, 300);
    engine.view.show();
    QVERIFY(loadAndWait(engine, [&] {
        if (timeout)
            MakeTimeoutPage(engine);
        else
            MakeHomePage(engine);
    }));
    // For the random row the expected colour is cColor, read only after the page was made.
    const QColor expected = chosen.isValid() ? chosen : cColor;
    QVERIFY(expected.isValid());

    // The page's empty room, away from its text, as the view shows it.
    QColor shown;
    pnTest::waitUntil([&] {
        const QImage picture = platformCapture::captureVisibleArea(&engine.view, QRect(300, 200, 90, 90));
        // Pixel (45,45) of the captured square is view point (345,245); a failed capture gives an
        // invalid colour, which never equals expected, so polling goes on for up to 5000 ms.
        shown = picture.isNull() ? QColor() : picture.pixelColor(45, 45);
        return shown == expected;
    }, 5000);
    // Compared as #rrggbb names, so a mismatch prints both colours readably and alpha plays no
    // part.
    QCOMPARE(shown.name(), expected.name());
}

PN_WEBENGINE_TEST_MAIN(TestPagesRender)
#include "tst_pagesrender.moc"
