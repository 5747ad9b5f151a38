// Conversions, folders, picture helpers and the atomic file write.

#include "core/FileWrite.h"
#include "core/modDoLivery.h"
#include "core/modLivery.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "support/PictureBytes.h"
#include "support/SeamRecorder.h"
#include "support/TempDataHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <limits>

using namespace modUsefulFunctions;

// Tests for text-to-number conversions, folder paths, picture helpers and writeFileAtomically, all
// run against a temporary data home.
class TestUsefulFunctions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void cBoolTable_data();
    void cBoolTable();
    void cIntTable_data();
    void cIntTable();
    void clockAndNetworkComeFromTheSeams();
    void lowerCase_data();
    void lowerCase();

    void programFolder();
    void programFolderBlockedByAFile();
    void programFileTakesPlainNamesOnly_data();
    void programFileTakesPlainNamesOnly();

    void resizeImageSizes_data();
    void resizeImageSizes();
    void resizeImageDrawsTheWholePicture();
    void resizeImageEmptyPicture();

    void stringToPictureWritesOnce();
    void stringToPictureKeepsNonPictureFiles();
    void stringToPictureRefusesBadInput_data();
    void stringToPictureRefusesBadInput();

    void atomicWriteReplacesAndFailsCleanly();

private:
    // Holds the temporary data home whose paths the folder tests use as the expected values.
    pnTest::TempDataHome m_home;
};

void TestUsefulFunctions::initTestCase()
{
    // Every later slot builds paths inside this home, so an invalid home stops the run here.
    QVERIFY(m_home.isValid());
    // Called once before any slot runs.
    modDoLivery::doLivery();
}


void TestUsefulFunctions::cBoolTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // "true" matches in any letter case, and "1" and "-1" also give true.
    QTest::newRow("True") << "True" << true;
    QTest::newRow("TRUE") << "TRUE" << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("tRuE") << "tRuE" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("yes") << "yes" << false;
    // Any other number, including "2" and "01", gives false, and blanks are not trimmed.
    QTest::newRow("2") << "2" << false;
    QTest::newRow("01") << "01" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank before") << " true" << false;
    QTest::newRow("blank after") << "True " << false;
}

void TestUsefulFunctions::cBoolTable()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(cBool(text), expected);
}

void TestUsefulFunctions::cIntTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    // The leading number is read and the rest ignored: "30 minutes" gives 30, and fractions are
    // cut toward zero, so "-3.9" gives -3.
    QTest::newRow("80") << "80" << 80;
    QTest::newRow("255") << "255" << 255;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-12" << -12;
    QTest::newRow("plus") << "+7" << 7;
    QTest::newRow("leading blanks") << "  30" << 30;
    QTest::newRow("trailing text") << "30 minutes" << 30;
    QTest::newRow("fraction cut") << "3.9" << 3;
    QTest::newRow("negative fraction cut") << "-3.9" << -3;
    QTest::newRow("only a fraction") << ".5" << 0;
    // Exponents are honoured ("1e3" is 1000), while a dangling "e" is ignored.
    QTest::newRow("exponent") << "1e3" << 1000;
    QTest::newRow("dangling exponent") << "12e" << 12;
    QTest::newRow("comma is no decimal mark") << "3,9" << 3;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("word") << "abc" << 0;
    QTest::newRow("sign only") << "-" << 0;
    QTest::newRow("text first") << "x12" << 0;
    QTest::newRow("largest") << "2147483647" << std::numeric_limits<int>::max();
    // Values beyond the int range clamp to its ends instead of wrapping around, and an
    // underflowing exponent gives 0.
    QTest::newRow("beyond largest") << "99999999999" << std::numeric_limits<int>::max();
    QTest::newRow("beyond smallest") << "-99999999999" << std::numeric_limits<int>::min();
    QTest::newRow("huge exponent") << "1e999" << std::numeric_limits<int>::max();
    QTest::newRow("tiny exponent") << "1e-999" << 0;
}

void TestUsefulFunctions::cIntTable()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(cInt(text), expected);
}

void TestUsefulFunctions::lowerCase_data()
{
    QTest::addColumn<QString>("text");
    const QChar dottedI(0x130);
    QTest::newRow("empty") << QString();
    QTest::newRow("ASCII") << QStringLiteral("HTTP://WWW.Site.EXAMPLE/Games/");
    // U+1D400 lies outside the basic plane, so lcase must handle a surrogate pair.
    QTest::newRow("accents") << QStringLiteral("\u00C9COLE \u00DF \u0391\u0392\u0393 \U0001D400");
    QTest::newRow("dotted I alone") << QString(dottedI);
    QTest::newRow("dotted I among others") << QStringLiteral("A") + dottedI + QStringLiteral("stanbul") + dottedI + dottedI
                                                  + QStringLiteral("\u00C9") + dottedI;
}

// The same text as QString::toLower, dotted capital I included (it grows into two characters).
void TestUsefulFunctions::lowerCase()
{
    QFETCH(QString, text);
    QCOMPARE(lcase(text), text.toLower());
}

void TestUsefulFunctions::clockAndNetworkComeFromTheSeams()
{
    // While the recorder lives, Now() and isConnected() return exactly what it was given.
    pnTest::SeamRecorder recorder;
    // A leap day just before midnight checks that the value set is the one returned, unchanged.
    const QDateTime fixed(QDate(2024, 2, 29), QTime(23, 59, 58));
    recorder.setNow(fixed);
    recorder.setConnected(false);
    QCOMPARE(Now(), fixed);
    QCOMPARE(isConnected(), false);
    recorder.setConnected(true);
    QCOMPARE(isConnected(), true);
}

void TestUsefulFunctions::programFolder()
{
    const QString expected = m_home.programFolder();
    // Application data and preferences both resolve to the temporary home.
    QCOMPARE(getApplicationData(), m_home.path());
    QCOMPARE(getPreferences(), getApplicationData());
    // The folder is removed first, so getProgramFolder has to create it.
    QDir(expected).removeRecursively();

    QCOMPARE(getProgramFolder(), expected);
    QVERIFY(QFileInfo(expected).isDir());
    // 0x7077 selects the owner, group and other bits while leaving out the current user's bits
    // (0x0700), so only the owner may read, write and enter the new folder.
    const auto all = QFileDevice::Permissions(0x7077); // owner, group, others
    QCOMPARE(QFileInfo(expected).permissions() & all,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A second call finds it and keeps what is inside.
    QFile marker(expected + QStringLiteral("/marker"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QCOMPARE(getProgramFolder(), expected);
    QVERIFY(marker.exists());
}

void TestUsefulFunctions::programFolderBlockedByAFile()
{
    const QString folder = m_home.programFolder();
    QDir(folder).removeRecursively();
    // A plain file is placed at the folder's path, which blocks creating a folder there.
    QVERIFY(writeFileAtomically(folder, "not a folder"));
    // The path comes back; what is put inside fails in its own time.
    QCOMPARE(getProgramFolder(), folder);
    // Writing into the blocked path fails, so StringToPicture returns a null image.
    QVERIFY(StringToPicture(pnTest::pngBytes({4, 4}, Qt::red), QStringLiteral("x.png")).isNull());
    // The blocking file is removed so that later slots get a real folder.
    QVERIFY(QFile::remove(folder));
}

void TestUsefulFunctions::programFileTakesPlainNamesOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inside");
    QTest::newRow("plain") << "prefs.rsd" << true;
    QTest::newRow("dots inside a name") << "a..b.xml" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("this folder") << "." << false;
    QTest::newRow("parent folder") << ".." << false;
    QTest::newRow("climbs out") << "../prefs.rsd" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("sub-folder") << "sub/x.jpg" << false;
    QTest::newRow("backslash") << "..\\x.jpg" << false;
    // An embedded NUL character also gets no path.
    QTest::newRow("NUL") << QStringLiteral("x.jpg") + QChar(0) + QStringLiteral(".txt") << false;
}

// A name that is not a plain file name could lead out of the program folder: it gets no path.
void TestUsefulFunctions::programFileTakesPlainNamesOnly()
{
    QFETCH(QString, name);
    QFETCH(bool, inside);
    // Accepted names must give the same path the data home builds, and refused names give an empty
    // string.
    QCOMPARE(programFile(name), inside ? m_home.programFile(name) : QString());
}

void TestUsefulFunctions::resizeImageSizes_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("keepRatio");
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<QSize>("expected"); // empty: checked by fit and proportions instead

    // 400x300 in a 200x200 box scales by 200/400, giving 200x150.
    QTest::newRow("wide into box") << QSize(400, 300) << QSize(200, 200) << true << QSize(0, 0) << QSize(200, 150);
    QTest::newRow("tall into box") << QSize(300, 400) << QSize(200, 200) << true << QSize(0, 0) << QSize(150, 200);
    // 300x300 in a 200x100 box is limited by the height, giving 100x100.
    QTest::newRow("square goes by height") << QSize(300, 300) << QSize(200, 100) << true << QSize(0, 0)
                                           << QSize(100, 100);
    QTest::newRow("small picture is enlarged") << QSize(40, 30) << QSize(200, 200) << true << QSize(0, 0)
                                               << QSize(200, 150);
    // 300x200 in a 100x100 box gives a height of 200*100/300 = 66.67, cut to 66.
    QTest::newRow("fraction cut") << QSize(300, 200) << QSize(100, 100) << true << QSize(0, 0) << QSize(100, 66);
    QTest::newRow("maxima equal to the box") << QSize(400, 300) << QSize(200, 200) << true << QSize(200, 200)
                                             << QSize(200, 150);
    // Without keepRatio the result takes the box size exactly.
    QTest::newRow("stretched") << QSize(400, 300) << QSize(120, 80) << false << QSize(0, 0) << QSize(120, 80);

    // Inputs whose whole-pixel shrinking would never end or would bend the picture.
    QTest::newRow("non-square maxima") << QSize(400, 300) << QSize(200, 100) << true << QSize(200, 100) << QSize();
    QTest::newRow("strong reduction") << QSize(4000, 3000) << QSize(100, 100) << true << QSize(50, 50) << QSize();
    QTest::newRow("huge picture, tiny box") << QSize(8000, 10) << QSize(400, 400) << true << QSize(3, 3)
                                            << QSize();
    QTest::newRow("stretched with maxima") << QSize(400, 300) << QSize(300, 300) << false << QSize(100, 100)
                                           << QSize(100, 100);
    QTest::newRow("only a height maximum") << QSize(400, 300) << QSize(200, 200) << true << QSize(0, 100)
                                           << QSize();
    // 2x1 in a 200x200 box gives 200x100, and the 100x100 maximum then brings it down to 100x50.
    QTest::newRow("ratio above 50") << QSize(2, 1) << QSize(200, 200) << true << QSize(100, 100)
                                    << QSize(100, 50);
    // A zero box still gives a 1x1 picture, not a null one.
    QTest::newRow("zero box") << QSize(400, 300) << QSize(0, 0) << true << QSize(0, 0) << QSize(1, 1);
}

void TestUsefulFunctions::resizeImageSizes()
{
    QFETCH(QSize, source);
    QFETCH(QSize, box);
    QFETCH(bool, keepRatio);
    QFETCH(QSize, maximum);
    QFETCH(QSize, expected);

    QImage picture(source, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QImage result = resizeImage(picture, box.width(), box.height(), keepRatio, maximum.width(),
                                      maximum.height());
    // resizeImage must leave its input picture's size unchanged.
    QCOMPARE(picture.size(), source); // the source stays as it was
    QVERIFY(!result.isNull());
    QCOMPARE(result.depth(), 32);
    if (expected.isValid()) {
        QCOMPARE(result.size(), expected);
        return;
    }
    if (maximum.width() > 0)
        QVERIFY2(result.width() <= maximum.width(), qPrintable(QString::number(result.width())));
    if (maximum.height() > 0)
        QVERIFY2(result.height() <= maximum.height(), qPrintable(QString::number(result.height())));
    // Proportions kept to within the last whole pixel.
    const double wanted = double(source.width()) / source.height();
    // Being off by one pixel of height moves the ideal width by wanted, so the tolerance is wanted
    // + 1. For 4000x3000, the allowed gap is 1.33 + 1 = 2.33.
    QVERIFY2(std::abs(result.width() - result.height() * wanted) <= wanted + 1,
             qPrintable(QStringLiteral("%1x%2").arg(result.width()).arg(result.height())));
}

void TestUsefulFunctions::resizeImageDrawsTheWholePicture()
{
    // Left half red, right half green: both halves survive the scaling in place.
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 50; ++y)
        for (int x = 50; x < 100; ++x)
            picture.setPixelColor(x, y, Qt::green);
    const QImage result = resizeImage(picture, 40, 40, true, 0, 0);
    // 100x50 in a 40x40 box gives 40x20.
    QCOMPARE(result.size(), QSize(40, 20));
    // The pixels at x=2 and x=37 sit well inside each half, clear of blending at the red/green
    // edge.
    QCOMPARE(result.pixelColor(2, 10), QColor(Qt::red));
    QCOMPARE(result.pixelColor(37, 10), QColor(Qt::green));
}

void TestUsefulFunctions::resizeImageEmptyPicture()
{
    // A null picture stays null, whatever the box, maxima or ratio setting.
    QVERIFY(resizeImage(QImage(), 200, 200, true, 200, 200).isNull());
    QVERIFY(resizeImage(QImage(), 200, 200, false, 0, 0).isNull());
}

void TestUsefulFunctions::stringToPictureWritesOnce()
{
    const QString name = QStringLiteral("THMOnce.png");
    const QString path = getProgramFolder() + QLatin1Char('/') + name;
    // Any file left by an earlier run is removed, so the first call has to write one.
    QFile::remove(path);

    const QImage first = StringToPicture(pnTest::pngBytes({6, 4}, Qt::red), name);
    QCOMPARE(first.size(), QSize(6, 4));
    QCOMPARE(first.pixelColor(0, 0), QColor(Qt::red));
    const QByteArray written = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The stored file holds the given bytes as they were passed, not a re-encoded picture.
    QCOMPARE(written, pnTest::pngBytes({6, 4}, Qt::red)); // the bytes unchanged

    // Other data under the same name: the first file is what comes back, untouched.
    const QImage second = StringToPicture(pnTest::pngBytes({3, 3}, Qt::green), name);
    QCOMPARE(second.size(), QSize(6, 4));
    QCOMPARE(second.pixelColor(0, 0), QColor(Qt::red));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), written);
}

void TestUsefulFunctions::stringToPictureKeepsNonPictureFiles()
{
    const QString name = QStringLiteral("notes.jpg");
    const QString path = getProgramFolder() + QLatin1Char('/') + name;
    QVERIFY(writeFileAtomically(path, "plain words"));
    // A file that is not a picture is neither decoded nor overwritten, and the call returns a null
    // image.
    QVERIFY(StringToPicture(pnTest::pngBytes({2, 2}, Qt::red), name).isNull());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("plain words"));
}

void TestUsefulFunctions::stringToPictureRefusesBadInput_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mustNotExist");
    const QByteArray good = pnTest::pngBytes({2, 2}, Qt::red);
    // A missing resource (no bytes) or damaged bytes write nothing, so a later run with a
    // good resource still gets its picture.
    QTest::newRow("no bytes") << QByteArray() << "bkgMissing.jpg" << "bkgMissing.jpg";
    QTest::newRow("damaged bytes") << QByteArray("\x89PNG broken") << "bkgDamaged.png" << "bkgDamaged.png";
    // Names stay inside the program data folder.
    QTest::newRow("parent folder") << good << "../escaped.png" << "../escaped.png";
    // Only "sub" is checked, so the call must not even create the sub-folder.
    QTest::newRow("sub folder") << good << "sub/pic.png" << "sub";
    // With an empty mustNotExist, only the null result is checked.
    QTest::newRow("empty name") << good << "" << "";
}

void TestUsefulFunctions::stringToPictureRefusesBadInput()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, name);
    QFETCH(QString, mustNotExist);
    QVERIFY(StringToPicture(data, name).isNull());
    if (!mustNotExist.isEmpty())
        QVERIFY(!QFileInfo::exists(getProgramFolder() + QLatin1Char('/') + mustNotExist));
}

void TestUsefulFunctions::atomicWriteReplacesAndFailsCleanly()
{
    const QString folder = m_home.path() + QStringLiteral("/atomic");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/page.html");
    QVERIFY(writeFileAtomically(path, "old"));
    // A second write to an existing path must replace the old contents.
    QVERIFY(writeFileAtomically(path, "new"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("new"));
    f.close();

    // A folder where the file should be: the write fails and the folder is left alone.
    const QString blocked = folder + QStringLiteral("/blocked.html");
    // A directory occupies the target path, so the final rename cannot succeed.
    QVERIFY(QDir().mkdir(blocked));
    QVERIFY(!writeFileAtomically(blocked, "x"));
    QVERIFY(QFileInfo(blocked).isDir());
    // No temporary files are left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("page.html")});
}

// No widgets are needed here, since QImage works under a core application.
QTEST_GUILESS_MAIN(TestUsefulFunctions)
#include "tst_usefulfunctions.moc"
