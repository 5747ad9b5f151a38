// The generated home and time-out pages and their shared background, written
// into a temporary program data folder and read back.

#include "core/modGlobals.h"
#include "core/modLivery.h"
#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"
#include "filter/HomePage.h"
#include "filter/PageStyle.h"
#include "filter/TimeoutPage.h"
#include "filter/modPebblenook.h"
#include "support/ActionClock.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/StoreFile.h"
#include "support/StoreHold.h"
#include "support/TempDataHome.h"
#include "WindowDoubles.h"

#include <QDirIterator>
#include <QImageReader>
#include <QRegularExpression>
#include <QTest>
#include <optional>

using namespace modPebblenook;
using modPrefsStore::savePrefsData;

namespace {

// "name=value;name=value" as settings of the user "Default" ("currUser" is global).
void applySettings(const QString &settings)
{
    // Qt::SkipEmptyParts drops empty pieces, so an empty settings string stores nothing, and a
    // trailing ';' adds nothing. For example, "bgtype=1;r=300" yields the pairs "bgtype=1" and
    // "r=300".
    for (const QString &pair : settings.split(u';', Qt::SkipEmptyParts)) {
        // The name is the text before the first '='. A pair with no '=' becomes a name with an
        // empty value.
        const QString name = pair.section(u'=', 0, 0);
        // Everything after the first '=' is the value, so later '=' signs stay in it. For example,
        // "a=b=c" stores the value "b=c".
        const QString value = pair.section(u'=', 1);
        // Each name except currUser gets the user prefix, so "bgtype=1" is stored under
        // "Defaultbgtype". currUser is stored as given, which lets a test switch the current user
        // itself.
        savePrefsData(name == QLatin1String("currUser") ? name : QStringLiteral("Default") + name, value);
    }
}

// Reads the whole file as UTF-8. A file that cannot be opened yields a marker text naming the
// path, so QCOMPARE shows a mismatch with the path in it instead of stopping the test.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing %1>").arg(path);
    return QString::fromUtf8(file.readAll());
}

// The site table of a home page with every cell written as "CELL" and the lines
// joined by "|": "<table>|<tr>|CELL|</tr>|</table>".
QString tableShape(const QString &page)
{
    // The opening line includes its newline, so the cut starts on the first table line.
    const QString open = QStringLiteral("<div id=\"content\">\n");
    const qsizetype from = page.indexOf(open) + open.size();
    // Takes the last closing line, so inner division ends earlier in the page do not cut the table
    // short. With no sites, the cut between the two newlines is empty, which compares equal to the
    // null QString of the "empty list" row.
    const qsizetype to = page.lastIndexOf(QStringLiteral("\n</div>\n"));
    QString table = page.mid(from, to - from);
    // A cell is matched as its opening line, exactly two lines of any text, and the closing line.
    // The empty "<td></td>" filler cells do not match and stay in the shape as written. The
    // expression is static, so it is built once for all rows.
    static const QRegularExpression cell(QStringLiteral("<td><table cellspacing='15'>\n[^\n]*\n[^\n]*\n</table></td>"));
    table.replace(cell, QStringLiteral("CELL"));
    // Newlines become '|', so a whole table fits on one line in the data rows.
    return table.replace(u'\n', u'|');
}

// From the body tag to the line that opens the content division.
QString bodyOpening(const QString &page)
{
    // If there is no body tag, from is -1, and mid then starts at the page's beginning.
    const qsizetype from = page.indexOf(QStringLiteral("<body"));
    const QString open = QStringLiteral("<div id=\"content\">");
    // The length runs to the end of the content opening, so the result includes that tag. Example:
    // "<body bgcolor=\"#00ff00\"><div id=\"content\">".
    return page.mid(from, page.indexOf(open) + open.size() - from);
}

} // namespace

// Each test slot runs between init and cleanup on a fresh temporary program data folder.
// Data-driven slots read the rows of their _data partner through QFETCH.
class TestPages : public QObject {
    Q_OBJECT

private slots:
    // Builds fresh fixtures and resets the globals that the page builders read, so earlier tests
    // leave nothing behind.
    void init();
    // Tears the fixtures down in the reverse order of init.
    void cleanup();

    void homePageGolden();
    void timeoutPageGolden();
    void tableLayout_data();
    void tableLayout();
    void columns_data();
    void columns();
    void pictureStep_data();
    void pictureStep();
    void background_data();
    void background();
    void randomColourBackground_data();
    void randomColourBackground();
    void styleLines_data();
    void styleLines();
    void textsAreEscaped();
    void onlyWebAddressesAreLinked();
    void namesNeverLeaveTheDataFolder();
    void makeDefaultPictureWrites();
    void pageThatCannotBeWritten();
    void pagesUnderAHeldStoreAreTheUsers();
    void unreadableStoreKeepsThePictures();
    void noProgramFolder();

private:
    // The full path of a name inside the temporary program folder. A name such as
    // "../outside/z.jpg" resolves outside that folder.
    QString file(const QString &name) const { return m_home->programFile(name); }
    void writePicture(const QString &name, QSize size, const char *format = "JPG");
    void addSites(int count);
    QString buildHome(int width = 1000);
    QString buildTimeout();

    // These are optional, so that init can build them anew and cleanup can destroy them in a
    // chosen order.
    std::optional<pnTest::TempDataHome> m_home;
    std::optional<pnTest::SeamRecorder> m_seams;
    // Strings pushed by the recording windows, such as "main file pnhomepage.html". Tests compare
    // them as ordered lists.
    QStringList m_events;
    // Holds a pointer to m_events, so it is reset before any later use of m_events could dangle.
    std::optional<pageTest::RecordingWindows> m_windows;
};

void TestPages::init()
{
    m_home.emplace();
    // On failure, QVERIFY returns from init and the test slot is not run.
    QVERIFY(m_home->isValid());
    // Collects the messages reported to the parent, read as m_seams->messages in the failure
    // tests.
    m_seams.emplace();
    pnTest::prepareProgram();
    // Clears the global site list, the held colour and the loading flag, which the builders read
    // and write.
    aClsWebsites.clear();
    cColor = QColor(0, 0, 0);
    modGlobals::bLoadingHomePage = false;
    m_events.clear();
    // Built last, after m_events is cleared, so it records only this test's events.
    m_windows.emplace(&m_events);
}

void TestPages::cleanup()
{
    // The windows go first, because they write into m_events.
    m_windows.reset();
    aClsWebsites.clear();
    m_seams.reset();
    // The temporary home goes last, after everything that may still touch its files.
    m_home.reset();
}

// A failing save aborts only this helper through QVERIFY. The calling test keeps running, and its
// later checks then fail.
void TestPages::writePicture(const QString &name, QSize size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // The program folder may not exist yet in a fresh temporary home.
    QDir().mkpath(m_home->programFolder());
    // The format argument picks the encoder, so a ".png" name can hold real PNG data.
    QVERIFY(image.save(file(name), format));
}

void TestPages::addSites(int count)
{
    for (int i = 0; i < count; ++i) {
        auto record = std::make_shared<clsWebsite>();
        record->Name = QStringLiteral("Site %1").arg(i);
        record->URL = QStringLiteral("http://site%1.example/").arg(i);
        record->ScreenshotLocalFileName = QStringLiteral("%1.jpg").arg(i);
        aClsWebsites.append(record);
    }
}

QString TestPages::buildHome(int width)
{
    // The column count depends on the viewer width, so the width is set before the build.
    m_windows->mainViewer.setWidth(width);
    MakeHomePage(m_windows->mainViewer);
    // Reads back the file the build wrote, not what the view was given.
    return readText(file(QStringLiteral("pnhomepage.html")));
}

QString TestPages::buildTimeout()
{
    // The time-out page is built for the kid viewer, whose events begin with "kid".
    MakeTimeoutPage(m_windows->kidViewer);
    return readText(file(QStringLiteral("pntimeout.html")));
}

void TestPages::homePageGolden()
{
    const QStringList names{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    const QStringList urls{QStringLiteral("http://alpha.example/"), QStringLiteral("http://beta.example/games/"),
                           QStringLiteral("http://gamma.example/")};
    // Each 200x150 picture already matches the default size of 200, so the golden page refers to
    // the original files.
    for (int i = 0; i < 3; ++i) {
        auto record = std::make_shared<clsWebsite>();
        record->Name = names[i];
        record->URL = urls[i];
        record->ScreenshotLocalFileName = QStringLiteral("%1.jpg").arg(i);
        writePicture(record->ScreenshotLocalFileName, QSize(200, 150));
        aClsWebsites.append(record);
    }

    const QString page = buildHome(1000);
    // QFINDTESTDATA looks the golden file up relative to the test's sources.
    QCOMPARE(page, readText(QFINDTESTDATA("golden/home-three-columns.html")));

    // The title names the user, the view got the page file and the pass.
    QCOMPARE(m_events, QStringList({QStringLiteral("title ") + modLivery::lvProgramTitle + QStringLiteral(" | User: Default"),
                                    QStringLiteral("main file pnhomepage.html")}));
    // This is set when the page file reaches the view. pageThatCannotBeWritten shows it stays
    // false when the page is shown from text.
    QVERIFY(modGlobals::bLoadingHomePage);
    // A new user gets preset 1 as its background picture, recorded by name.
    QCOMPARE(QImageReader(file(QStringLiteral("Defaultbackground.jpg"))).format(), QByteArray("jpeg"));
    // The key is the user name "Default" followed by the setting name "bkgImageName".
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("DefaultbkgImageName")), QStringLiteral("Defaultbackground.jpg"));
    // Pictures that already have the page's size are shown from their own files.
    QVERIFY(!QFile::exists(file(QStringLiteral("Resize0.jpg"))));
}

void TestPages::timeoutPageGolden()
{
    cColor = QColor(10, 20, 30); // the home page's colour is not the time-out page's
    QCOMPARE(buildTimeout(), readText(QFINDTESTDATA("golden/timeout-default.html")));
    QCOMPARE(m_events, QStringList(QStringLiteral("kid file pntimeout.html")));
    QCOMPARE(m_windows->kidViewer.lastFile, file(QStringLiteral("pntimeout.html")));
    QVERIFY(modGlobals::bLoadingHomePage);
    // Building the time-out page leaves the held colour unchanged.
    QCOMPARE(cColor, QColor(10, 20, 30));
}

void TestPages::tableLayout_data()
{
    QTest::addColumn<int>("sites");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shape");
    QTest::newRow("empty list") << 0 << 1000 << QString();
    QTest::newRow("three in three columns") << 3 << 1000 << "<table>|<tr>|CELL|CELL|CELL|</tr>|</table>";
    // A short last row holds one cell and two empty fillers, and its closing tags follow on the
    // same line.
    QTest::newRow("four in three columns") << 4 << 1000
                                           << "<table>|<tr>|CELL|CELL|CELL|</tr>|<tr>|CELL|<td></td><td></td></tr></table>";
    // A width of 300 gives one column (see columns_data), so each site gets its own row.
    QTest::newRow("one column") << 2 << 300 << "<table>|<tr>|CELL|</tr>|<tr>|CELL|</tr>|</table>";
    // A width of 1280 gives four columns, so two sites fill half a row and two fillers complete
    // it.
    QTest::newRow("two of four columns") << 2 << 1280 << "<table>|<tr>|CELL|CELL|<td></td><td></td></tr></table>";
}

void TestPages::tableLayout()
{
    QFETCH(int, sites);
    QFETCH(int, width);
    QFETCH(QString, shape);
    addSites(sites);
    const QString page = buildHome(width);
    QCOMPARE(tableShape(page), shape);
    if (sites == 0) // the content division, an empty line, then the page end
        QVERIFY(page.endsWith(QStringLiteral("<div id=\"content\">\n\n</div>\n</body>\n</html>\n")));
}

void TestPages::columns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("thumbSize");
    QTest::addColumn<int>("expected");
    // Rows pair a viewer width and a picture size with the expected number of columns.
    QTest::newRow("1280") << 1280 << 200 << 4;
    QTest::newRow("1000") << 1000 << 200 << 3;
    QTest::newRow("800") << 800 << 200 << 2;
    // Despite the row's name, 440 at size 200 is expected to give one column, not two.
    QTest::newRow("440, exactly two") << 440 << 200 << 1;
    QTest::newRow("300") << 300 << 200 << 1;
    QTest::newRow("220, not wider") << 220 << 200 << 1;
    // A viewer with no width yet still gets one column.
    QTest::newRow("no width yet") << 0 << 200 << 1;
    // Smaller pictures fit more columns: 1000 at size 80 gives 9.
    QTest::newRow("small pictures") << 1000 << 80 << 9;
}

void TestPages::columns()
{
    QFETCH(int, width);
    QFETCH(int, thumbSize);
    QFETCH(int, expected);
    QCOMPARE(pages::homePageColumns(width, thumbSize), expected);
}

void TestPages::pictureStep_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("thumbSize");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QSize>("shownSize");
    // A picture is used as it is when its width or height equals the size. Otherwise a "Resize"
    // copy is made that fits the size and keeps the proportions.
    QTest::newRow("width equals size") << "0.jpg" << QSize(200, 150) << "200" << "0.jpg" << QSize(200, 150);
    QTest::newRow("height equals size") << "0.jpg" << QSize(150, 200) << "200" << "0.jpg" << QSize(150, 200);
    // 400x300 at size 200 is scaled by one half to 200x150.
    QTest::newRow("larger, scaled down") << "0.jpg" << QSize(400, 300) << "200" << "Resize0.jpg" << QSize(200, 150);
    // Small pictures are enlarged as well: 100x50 at size 200 becomes 200x100.
    QTest::newRow("smaller, scaled up") << "0.jpg" << QSize(100, 50) << "200" << "Resize0.jpg" << QSize(200, 100);
    // 200x160 at size 150 is scaled by 0.75 to 150x120.
    QTest::newRow("size changed to 150") << "0.jpg" << QSize(200, 160) << "150" << "Resize0.jpg" << QSize(150, 120);
    QTest::newRow("one side equals 150") << "0.jpg" << QSize(200, 150) << "150" << "0.jpg" << QSize(200, 150);
    // The copy keeps the ".png" name, but the check at the end of pictureStep expects JPEG data in
    // it.
    QTest::newRow("png copy holds jpeg") << "pic.png" << QSize(300, 300) << "200" << "Resizepic.png" << QSize(200, 200);
    // No file is written. The record still points at 0.jpg, and the invalid size skips the size
    // check.
    QTest::newRow("missing picture") << "" << QSize() << "200" << "0.jpg" << QSize();
    // The stored size "0" behaves like 200, so a 200-wide picture is kept.
    QTest::newRow("size 0 counts as 200") << "0.jpg" << QSize(200, 150) << "0" << "0.jpg" << QSize(200, 150);
}

void TestPages::pictureStep()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QString, thumbSize);
    QFETCH(QString, shown);
    QFETCH(QSize, shownSize);
    // The size is stored as text under the "Default" user, as the program reads it.
    savePrefsData(QStringLiteral("DefaulttxtThumbSize"), thumbSize);
    auto record = std::make_shared<clsWebsite>();
    // With an empty name the record refers to 0.jpg, but no file is written.
    record->ScreenshotLocalFileName = name.isEmpty() ? QStringLiteral("0.jpg") : name;
    if (!name.isEmpty())
        writePicture(name, size, name.endsWith(QLatin1String(".png")) ? "PNG" : "JPG");
    aClsWebsites.append(record);

    const QString page = buildHome();
    // The build fills in ScreenshotToUse, and the page's src must name the same file.
    QCOMPARE(record->ScreenshotToUse, shown);
    QVERIFY(page.contains(QStringLiteral("src='") + shown + QLatin1Char('\'')));
    if (shownSize.isValid()) {
        QImageReader reader(file(shown));
        QCOMPARE(reader.size(), shownSize);
        // A "Resize" copy must hold JPEG data whatever its extension. A shown original keeps its
        // own format.
        QCOMPARE(reader.format(), shown.startsWith(QLatin1String("Resize")) ? QByteArray("jpeg")
                                                                             : QImageReader(file(name)).format());
    }
    // When the original is shown, no "Resize" copy may be left behind.
    if (shown == record->ScreenshotLocalFileName)
        QVERIFY(!QFile::exists(file(QStringLiteral("Resize") + record->ScreenshotLocalFileName)));
}

void TestPages::background_data()
{
    QTest::addColumn<bool>("timeout");
    QTest::addColumn<QColor>("held");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QStringList>("written");

    // The preset picture line and the content opening that follow a body tag placed on its own
    // line.
    const QString dflt = QStringLiteral("<img src=\"Defaultbackground.jpg\" id=\"bg\" />\n<div id=\"content\">");
    const QColor black(0, 0, 0);
    QTest::newRow("preset picture on the held colour")
        << false << QColor(1, 2, 3) << "" << "<body bgcolor=\"#010203\">\n" + dflt
        << QStringList{"Defaultbackground.jpg"};
    // bgtype 1 with no stored channels gives #00ff00. There is no picture line, yet
    // Defaultbackground.jpg is still written.
    QTest::newRow("chosen colour, none stored") << false << black << "bgtype=1"
                                                << "<body bgcolor=\"#00ff00\"><div id=\"content\">"
                                                << QStringList{"Defaultbackground.jpg"};
    // The channels are clamped: r=300 gives ff, g=-4 gives 00, and b=12 gives 0c.
    QTest::newRow("chosen colour out of range") << false << black << "bgtype=1;r=300;g=-4;b=12"
                                                << "<body bgcolor=\"#ff000c\"><div id=\"content\">"
                                                << QStringList{"Defaultbackground.jpg"};
    // The space in the name is percent-encoded in src. The missing file is made under the chosen
    // name, and the body is black.
    QTest::newRow("chosen picture, file gone")
        << false << black << "bgtype=2;bkgImageName=My Pic.png"
        << "<body bgcolor=\"#000000\">\n<img src=\"My%20Pic.png\" id=\"bg\" />\n<div id=\"content\">"
        << QStringList{"My Pic.png"};
    // The page shows Defaultbackground.jpg, while the file written and the stored name are
    // chosen.jpg.
    QTest::newRow("preset type ignores the chosen picture")
        << false << black << "bgtype=3;bkgImageName=chosen.jpg" << "<body bgcolor=\"#000000\">\n" + dflt
        << QStringList{"chosen.jpg"};
    // On the time-out page a picture sits on black, whatever the held colour.
    QTest::newRow("time-out page: picture on black")
        << true << QColor(9, 9, 9) << "bgtype=2;bkgImageName=beach.jpg"
        << "<body bgcolor=\"#000000\">\n<img src=\"beach.jpg\" id=\"bg\" />\n<div id=\"content\">"
        << QStringList{"beach.jpg"};
    // The time-out page uses the stored colour 7, 8, 9 as #070809.
    QTest::newRow("time-out page: chosen colour") << true << QColor(9, 9, 9) << "bgtype=1;r=7;g=8;b=9"
                                                  << "<body bgcolor=\"#070809\"><div id=\"content\">"
                                                  << QStringList{"Defaultbackground.jpg"};
}

void TestPages::background()
{
    QFETCH(bool, timeout);
    QFETCH(QColor, held);
    QFETCH(QString, settings);
    QFETCH(QString, opening);
    QFETCH(QStringList, written);
    applySettings(settings);
    // The held colour is set after the settings, so it is the value the build reads.
    cColor = held;

    const QString page = timeout ? buildTimeout() : buildHome();
    QCOMPARE(bodyOpening(page), opening);

    // The background preparation wrote preset 1 where the picture was missing,
    // and only there.
    QStringList pictures;
    // Preset source files named bkgPic* are left out, so only the pictures the build wrote are
    // counted. entryList sorts by name.
    for (const QString &name : QDir(m_home->programFolder()).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png")}))
        if (!name.startsWith(QLatin1String("bkgPic")))
            pictures << name;
    QCOMPARE(pictures, written);
    // Each row writes exactly one picture. It must be JPEG data and must be the name stored for
    // the user.
    QCOMPARE(QImageReader(file(written.first())).format(), QByteArray("jpeg"));
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("DefaultbkgImageName")), written.first());
}

void TestPages::randomColourBackground_data()
{
    QTest::addColumn<QString>("bgtype");
    // bgtype "0" and a value that is not a number both lead to a random colour.
    QTest::newRow("0") << "0";
    QTest::newRow("not a number") << "abc";
}

void TestPages::randomColourBackground()
{
    QFETCH(QString, bgtype);
    applySettings(QStringLiteral("bgtype=") + bgtype);
    // Matches a body tag with six lowercase hex digits and no picture line.
    static const QRegularExpression body(
        QStringLiteral("^<body bgcolor=\"#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})\"><div id=\"content\">$"));
    QList<QColor> colours;
    for (int build = 0; build < 2; ++build) {
        const QString opening = bodyOpening(buildHome());
        const QRegularExpressionMatch m = body.match(opening);
        QVERIFY2(m.hasMatch(), qPrintable(opening));
        // Each pair of hex digits is read in base 16. For example, "0c" gives 12.
        const QColor colour(m.captured(1).toInt(nullptr, 16), m.captured(2).toInt(nullptr, 16),
                            m.captured(3).toInt(nullptr, 16));
        for (int c : {colour.red(), colour.green(), colour.blue()})
            QVERIFY(c >= 2 && c <= 255);
        QCOMPARE(cColor, colour); // the home page keeps it as its held colour
        colours << colour;
    }
    // The second build must draw a new colour, not reuse the one held from the first.
    QVERIFY(colours[0] != colours[1]);
}

void TestPages::styleLines_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("absent");
    // Only "-1" turns stretching on in these rows. "False" and "yes" leave just position:fixed.
    QTest::newRow("stretch off") << "chkStretch=False" << "img#bg {\nposition:fixed;\n}\n" << "width:100%;";
    QTest::newRow("stretch: anything but true") << "chkStretch=yes" << "img#bg {\nposition:fixed;\n}\n" << "top:0;";
    QTest::newRow("stretch: -1 is true") << "chkStretch=-1" << "position:fixed;\ntop:0;\nleft:0;\nwidth:100%;\nheight:100%;\n}"
                                         << "";
    QTest::newRow("text size as stored") << "txtTextSize=18" << "font-size: 18px;\n" << "font-size: 14px;";
    // A size with a fraction is kept as stored, so "12.5" gives 12.5px.
    QTest::newRow("text size with a fraction") << "txtTextSize=12.5" << "font-size: 12.5px;\n" << "font-size: 14px;";
    // A stored size that is more than a number falls back to 14px, and none of its extra text
    // reaches the page.
    QTest::newRow("text size that is more than a number")
        << "txtTextSize=14px } a { display:none" << "font-size: 14px;\n" << "display:none";
    QTest::newRow("text size with a web address") << "txtTextSize=1em}body{background:url(http://x.example/)}"
                                                  << "font-size: 14px;\n" << "x.example";
    // The link colour is taken from r2, g2 and b2.
    QTest::newRow("text colour") << "r2=10;g2=20;b2=30"
                                 << "a {\ntext-decoration:none;\ncolor: rgb(10, 20, 30);\n}" << "color: rgb(0, 0, 0);";
}

void TestPages::styleLines()
{
    QFETCH(QString, settings);
    QFETCH(QString, present);
    QFETCH(QString, absent);
    applySettings(settings);
    // One site gives the page a table with links for the style rules to apply to.
    addSites(1);
    const QString page = buildHome();
    QVERIFY2(page.contains(present), qPrintable(page));
    // An empty value in the absent column means there is nothing to check.
    if (!absent.isEmpty())
        QVERIFY(!page.contains(absent));
}

void TestPages::textsAreEscaped()
{
    auto record = std::make_shared<clsWebsite>();
    record->Name = QStringLiteral("<script>alert('x')</script>");
    record->URL = QStringLiteral("http://a.example/?q='x'&y=<b>");
    record->ScreenshotLocalFileName = QStringLiteral("my pic's.jpg");
    aClsWebsites.append(record);
    // A stored text size that tries to close the style block.
    savePrefsData(QStringLiteral("DefaulttxtTextSize"), QStringLiteral("14px;}</style><script>x()</script>"));

    const QString page = buildHome();
    // No raw script tag may appear anywhere on the page.
    QVERIFY(!page.contains(QStringLiteral("<script>")));
    // The name is entity-escaped, with &#39; for the apostrophe.
    QVERIFY(page.contains(QStringLiteral("<h1>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</h1>")));
    // The escaped address appears in exactly two links for the one site.
    QCOMPARE(page.count(QStringLiteral("<a href='http://a.example/?q=&#39;x&#39;&amp;y=&lt;b&gt;'>")), 2);
    // The picture name is percent-encoded: the space becomes %20 and the apostrophe %27.
    QVERIFY(page.contains(QStringLiteral("src='my%20pic%27s.jpg'")));
    // A stored size that is not a number leaves the default in its place.
    QVERIFY(page.contains(QStringLiteral("font-size: 14px;\n")));
}

void TestPages::onlyWebAddressesAreLinked()
{
    // Six addresses, of which only the two web addresses are expected to become links. The HTTPS
    // one shows that case in the scheme does not matter.
    const QStringList addresses{QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/passwd"),
                                QStringLiteral("data:text/html,<p>x</p>"), QStringLiteral("pnhomepage.html"),
                                QStringLiteral("HTTPS://Web.example/"), QStringLiteral("http://kids.example/")};
    for (const QString &address : addresses) {
        auto record = std::make_shared<clsWebsite>();
        record->Name = QStringLiteral("Site ") + QString::number(aClsWebsites.size());
        record->URL = address;
        record->ScreenshotLocalFileName = QStringLiteral("pic.jpg");
        aClsWebsites.append(record);
    }
    const QString page = buildHome();
    // Four links means two for each of the two web addresses.
    QCOMPARE(page.count(QStringLiteral("<a href=")), 4);
    QCOMPARE(page.count(QStringLiteral("<a href='HTTPS://Web.example/'>")), 2);
    QCOMPARE(page.count(QStringLiteral("<a href='http://kids.example/'>")), 2);
    for (const char *gone : {"javascript:", "file:", "data:", "href='pnhomepage"})
        QVERIFY2(!page.contains(QLatin1String(gone)), gone);
    // The other sites still show their picture and name.
    for (int i = 0; i < addresses.size(); ++i)
        QVERIFY(page.contains(QStringLiteral("<h1>Site %1</h1>").arg(i)));
    // All six sites still show their picture.
    QCOMPARE(page.count(QStringLiteral("src='pic.jpg'")), addresses.size());
}

void TestPages::namesNeverLeaveTheDataFolder()
{
    const QString outside = m_home->path() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    // The user name climbs out of the folder, so every setting key below starts with
    // "../outside/x".
    applySettings(QStringLiteral("currUser=../outside/x"));
    savePrefsData(QStringLiteral("../outside/xbgtype"), QStringLiteral("2"));
    // The chosen background name climbs further out.
    savePrefsData(QStringLiteral("../outside/xbkgImageName"), QStringLiteral("../../outside/y.jpg"));
    auto record = std::make_shared<clsWebsite>();
    record->ScreenshotLocalFileName = QStringLiteral("../outside/z.jpg");
    // This picture is written on purpose outside the folder, as the one expected file there.
    writePicture(QStringLiteral("../outside/z.jpg"), QSize(300, 300));
    aClsWebsites.append(record);

    const QString home = buildHome();
    buildTimeout();
    // The preset is called directly with a target outside the data folder.
    makeDefaultPicture(outside + QStringLiteral("/w.jpg"), 1, QString());
    makeDefaultPicture(outside + QStringLiteral("/w.jpg"), 0, file(QStringLiteral("Defaultbackground.jpg")));

    // Only the test's own z.jpg may be in the outside folder afterwards.
    QCOMPARE(QDir(outside).entryList(QDir::Files), QStringList(QStringLiteral("z.jpg")));
    // Slashes are encoded as %2F, so the name stays one path segment in src.
    QVERIFY(home.contains(QStringLiteral("<img src=\"..%2F..%2Foutside%2Fy.jpg\" id=\"bg\" />")));
    QVERIFY(home.contains(QStringLiteral("src='..%2Foutside%2Fz.jpg'")));
    // The time-out page is still built and delivered to the kid view.
    QCOMPARE(m_events.last(), QStringLiteral("kid file pntimeout.html"));
}

void TestPages::makeDefaultPictureWrites()
{
    // A preset by its number.
    makeDefaultPicture(file(QStringLiteral("Defaultbackground.jpg")), 5, QString());
    // Preset 5 is written as JPEG under the given name.
    QCOMPARE(QImageReader(file(QStringLiteral("Defaultbackground.jpg"))).format(), QByteArray("jpeg"));
    // bkgPic05.jpg exists afterwards, while bkgPic01.jpg does not.
    QVERIFY(QFile::exists(file(QStringLiteral("bkgPic05.jpg"))));
    QVERIFY(!QFile::exists(file(QStringLiteral("bkgPic01.jpg"))));

    // No preset 13, no setting change.
    makeDefaultPicture(file(QStringLiteral("other.jpg")), 13, QString());
    // Preset 13 writes nothing, and the stored name stays the one from the call above.
    QVERIFY(!QFile::exists(file(QStringLiteral("other.jpg"))));
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("DefaultbkgImageName")), QStringLiteral("Defaultbackground.jpg"));

    // A chosen PNG from elsewhere: copied in under its own name and re-saved as JPEG.
    QTemporaryDir elsewhere;
    QImage png(40, 30, QImage::Format_ARGB32);
    png.fill(Qt::red);
    QVERIFY(png.save(elsewhere.filePath(QStringLiteral("beach.png")), "PNG"));
    makeDefaultPicture(file(QStringLiteral("beach.png")), 0, elsewhere.filePath(QStringLiteral("beach.png")));
    // The file keeps its ".png" name but holds JPEG data, and that name is stored.
    QCOMPARE(QImageReader(file(QStringLiteral("beach.png"))).format(), QByteArray("jpeg"));
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("DefaultbkgImageName")), QStringLiteral("beach.png"));

    // The same file again (already in the folder): opened where it lies.
    makeDefaultPicture(file(QStringLiteral("beach.png")), 0, file(QStringLiteral("beach.png")));
    // Copying a file onto itself leaves the 40x30 picture as it was.
    QCOMPARE(QImage(file(QStringLiteral("beach.png"))).size(), QSize(40, 30));

    // Not a picture: nothing changes.
    QFile junk(elsewhere.filePath(QStringLiteral("notes.jpg")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    makeDefaultPicture(file(QStringLiteral("notes.jpg")), 0, junk.fileName());
    // A file that does not decode changes neither the stored name nor the picture.
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("DefaultbkgImageName")), QStringLiteral("beach.png"));

    // A picture of the same name that cannot be copied (a folder stands there):
    // the background in place stays whole.
    QTemporaryDir other;
    QVERIFY(QDir().mkpath(other.filePath(QStringLiteral("beach.png"))));
    makeDefaultPicture(file(QStringLiteral("beach.png")), 0, other.filePath(QStringLiteral("beach.png")));
    // The existing 40x30 picture survives the failed copy.
    QCOMPARE(QImage(file(QStringLiteral("beach.png"))).size(), QSize(40, 30));
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("DefaultbkgImageName")), QStringLiteral("beach.png"));
}

void TestPages::pageThatCannotBeWritten()
{
    // A folder where the page file should be: the home page shows from its
    // text, with its pictures from the data folder, and no pass is given.
    QVERIFY(QDir().mkpath(file(QStringLiteral("pnhomepage.html"))));
    QVERIFY(QDir().mkpath(file(QStringLiteral("pntimeout.html"))));
    addSites(1);
    buildHome();
    // mid(1) skips the title event, so the only view event is the page given as text.
    QCOMPARE(m_events.mid(1), QStringList{QStringLiteral("main text")});
    QVERIFY(m_windows->mainViewer.lastText.contains(QStringLiteral("src='0.jpg'")));
    // The text is given with the page's file path, so its relative picture names resolve in the
    // data folder.
    QCOMPARE(m_windows->mainViewer.lastTextFile, file(QStringLiteral("pnhomepage.html")));
    QVERIFY(!modGlobals::bLoadingHomePage);
    // The parent is told which file could not be written, once for the
    // rebuilds that fail alike.
    buildHome();
    // Two failing builds in a row give a single message.
    QCOMPARE(m_seams->messages.size(), 1);
    QVERIFY2(m_seams->messages.first().contains(QDir::toNativeSeparators(file(QStringLiteral("pnhomepage.html")))),
             qPrintable(m_seams->messages.first()));

    // The time-out view still leaves the page it showed; its file is reported too.
    buildTimeout();
    QCOMPARE(m_events.last(), QStringLiteral("kid file pntimeout.html"));
    QVERIFY(!modGlobals::bLoadingHomePage);
    // A different file failing adds its own message.
    QCOMPARE(m_seams->messages.size(), 2);
    QVERIFY(m_seams->messages.last().contains(QDir::toNativeSeparators(file(QStringLiteral("pntimeout.html")))));

    // A write that lands again ends the report; the next failure is told anew.
    QVERIFY(QDir(file(QStringLiteral("pnhomepage.html"))).removeRecursively());
    buildHome();
    // Once the folder is removed, the write succeeds and the file reaches the view.
    QCOMPARE(m_events.last(), QStringLiteral("main file pnhomepage.html"));
    QVERIFY(QFile::remove(file(QStringLiteral("pnhomepage.html"))));
    QVERIFY(QDir().mkpath(file(QStringLiteral("pnhomepage.html"))));
    buildHome();
    // After a successful write, the next failure is reported again.
    QCOMPARE(m_seams->messages.size(), 3);
}

void TestPages::pagesUnderAHeldStoreAreTheUsers()
{
    // Another program holds the store past any wait while both pages are made:
    // they are the current user's, with her picture and her text colour, at
    // once; no picture is made for anyone else, and her picture's name stays.
    savePrefsData(QStringLiteral("currUser"), QStringLiteral("Ann"));
    savePrefsData(QStringLiteral("Annbgtype"), QStringLiteral("2"));
    savePrefsData(QStringLiteral("AnnbkgImageName"), QStringLiteral("beach.jpg"));
    // Each text colour channel is set to 255, which gives rgb(255, 255, 255).
    for (const char *name : {"Annr2", "Anng2", "Annb2"})
        savePrefsData(QLatin1String(name), QStringLiteral("255"));
    writePicture(QStringLiteral("beach.jpg"), QSize(40, 30));
    // A snapshot taken before the builds, to show that no picture is added under the held store.
    const QStringList picturesBefore = QDir(m_home->programFolder()).entryList({QStringLiteral("*.jpg")});
    pnTest::ActionClock timed;
    {
        // The hold lasts until the closing brace, and both builds run inside it.
        pnTest::StoreHold hold(modPrefsStore::DBPrefs);
        QVERIFY(hold.isHeld());
        // timed runs the build and records how long it took.
        const QString home = timed([this] { return buildHome(); });
        const QString timeout = timed([this] { return buildTimeout(); });
        QCOMPARE(m_events.first(), QStringLiteral("title ") + modLivery::lvProgramTitle + QStringLiteral(" | User: Ann"));
        for (const QString &page : {home, timeout}) {
            QVERIFY2(page.contains(QStringLiteral("<img src=\"beach.jpg\" id=\"bg\" />")), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("color: rgb(255, 255, 255);")));
        }
        // On failure, the report lists the timings.
        QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
    }
    // These checks run after the hold is released.
    QCOMPARE(QDir(m_home->programFolder()).entryList({QStringLiteral("*.jpg")}), picturesBefore);
    QCOMPARE(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("AnnbkgImageName")),
             std::optional<QString>(QStringLiteral("beach.jpg")));
    // No row may store bkgImageName without a user prefix.
    QCOMPARE(pnTest::storedRows(modPrefsStore::DBPrefs, QStringLiteral("bkgImageName")), 0);
    QCOMPARE(m_seams->messages, QStringList());
}

void TestPages::unreadableStoreKeepsThePictures()
{
    // The user's picture is missing and the store cannot be written (a folder
    // stands in its place): the preset is made under the current user's name,
    // at once; its name waits in the program and lands once the store is back.
    QVERIFY(savePrefsData(QStringLiteral("currUser"), QStringLiteral("Ann")));
    const QString away = modPrefsStore::DBPrefs + QStringLiteral(".away");
    // The store is moved away and a folder is made at its path, so writes to it fail.
    QVERIFY(QFile::rename(modPrefsStore::DBPrefs, away));
    QVERIFY(QDir().mkdir(modPrefsStore::DBPrefs));
    buildTimeout();
    QCOMPARE(m_events.last(), QStringLiteral("kid file pntimeout.html"));
    QCOMPARE(QImageReader(file(QStringLiteral("Annbackground.jpg"))).format(), QByteArray("jpeg"));
    // No picture is made without the user prefix.
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("background.jpg"))));
    // The name is readable at once, even though the store could not be written.
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("AnnbkgImageName")), QStringLiteral("Annbackground.jpg"));
    QCOMPARE(m_seams->messages.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_seams->messages.size(), 1, 20000); // once it has waited past its first retry
    QVERIFY2(m_seams->messages.first().startsWith(QStringLiteral("A setting could not be saved")),
             qPrintable(m_seams->messages.first()));
    QVERIFY(m_seams->messages.first().contains(QDir::toNativeSeparators(modPrefsStore::DBPrefs)));
    buildHome();
    // Further builds add no further message while the store is still unwritable.
    buildTimeout();
    QCOMPARE(m_seams->messages.size(), 1);

    // The store back: the name lands.
    QVERIFY(QDir().rmdir(modPrefsStore::DBPrefs));
    // Once the store is back, the waiting name must reach it within 20 seconds.
    QVERIFY(QFile::rename(away, modPrefsStore::DBPrefs));
    QTRY_COMPARE_WITH_TIMEOUT(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("AnnbkgImageName")),
                              std::optional<QString>(QStringLiteral("Annbackground.jpg")), 20000);
    // Restoring the store adds a second message.
    QCOMPARE(m_seams->messages.size(), 2);
}

void TestPages::noProgramFolder()
{
    const QString name = modLivery::lvProgName;
    modLivery::lvProgName.clear(); // no program data folder can be formed
    addSites(2);
    buildHome();
    buildTimeout();
    // The name is restored before any check, so a failing QCOMPARE, which returns early, cannot
    // leave it cleared for later tests.
    modLivery::lvProgName = name;

    // The title, and the home page from its text: there is no file to load.
    QCOMPARE(m_events.mid(1), QStringList{QStringLiteral("main text")});
    QVERIFY(m_events.first().startsWith(QLatin1String("title ")));
    QVERIFY(!modGlobals::bLoadingHomePage);
    // Without a folder, the first site shows its original picture name.
    QCOMPARE(aClsWebsites.first()->ScreenshotToUse, QStringLiteral("0.jpg"));
}

QTEST_GUILESS_MAIN(TestPages)
#include "tst_pages.moc"
