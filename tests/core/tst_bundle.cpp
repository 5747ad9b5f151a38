// The bundle's pictures, texts and data files: that every file the program asks for
// is shipped in build/Resources in its format, that masks make pictures transparent,
// and the accessors' caching and retry rules.

#include "core/BundleFile.h"
#include "core/BundleFolder.h"
#include "core/BundlePicture.h"
#include "core/BundlePictures.h"
#include "core/BundleTexts.h"
#include "core/modUsefulFunctions.h"
#include "filter/SiteListText.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using PictureAccessor = QImage (*)();
using DataAccessor = QByteArray (*)();
// Registering the function-pointer types lets them be data columns that QFETCH can read back.
Q_DECLARE_METATYPE(PictureAccessor)
Q_DECLARE_METATYPE(DataAccessor)

namespace {

// Reads a file straight from the resources folder. A missing or unreadable file gives an empty
// array, the same as an empty file.
QByteArray bundleBytes(const QString &fileName)
{
    QFile file(QDir(bundleResourcesFolder()).filePath(fileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool hasPngSignature(const QByteArray &bytes)
{
    // The fixed eight-byte signature that every PNG file starts with.
    return bytes.startsWith(QByteArray::fromHex("89504e470d0a1a0a"));
}

bool hasJpegSignature(const QByteArray &bytes)
{
    // The JPEG start-of-image marker followed by the first byte of the next marker.
    return bytes.startsWith(QByteArray::fromHex("ffd8ff"));
}

// A failed QVERIFY or QCOMPARE here marks the test failed but returns only from this helper, so
// the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void writePicture(const QString &path, QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    QVERIFY(picture.save(path, "PNG"));
}

// The advertising-server entries as the program's reader takes them from the file.
QStringList adServerEntries(const QString &text)
{
    QStringList entries;
    for (QString line : text.split(QLatin1Char('\n'))) {
        const qsizetype address = line.indexOf(QLatin1String("127.0.0.1"));
        if (address >= 0)
            line.remove(address, 9);
        if (line.size() < 2 || line.startsWith(QLatin1Char('#')))
            continue;
        line = line.trimmed();
        if (!line.isEmpty())
            entries << line;
    }
    return entries;
}

} // namespace

// The first group checks the shipped bundle through its real accessors. The second builds files in
// temporary folders and drives BundlePicture, BundleFile and applyPictureMask directly.
class TestBundle : public QObject
{
    Q_OBJECT

private slots:
    void picturesAreShipped_data();
    void picturesAreShipped();
    void maskedPicturesAreTransparentWhereTheirMaskIsWhite_data();
    void maskedPicturesAreTransparentWhereTheirMaskIsWhite();
    void picturesFitWhereTheyAreShown_data();
    void picturesFitWhereTheyAreShown();
    void dataFilesHoldJpegBytes_data();
    void dataFilesHoldJpegBytes();
    void textsAreShipped_data();
    void textsAreShipped();
    void adServerListHoldsRegistrableDomains();

    // These tests give each accessor a folder callback, so what is on disk can be changed between
    // calls.
    void pictureIsCachedForTheRun();
    void missingPictureIsLookedForAgain();
    void maskIsAppliedOnceAndKeptInItsOwnCache();
    void missingMaskLeavesThePictureUnmasked();
    void maskPixelsGovernTransparency_data();
    void maskPixelsGovernTransparency();
    void fileIsReadOnceByteForByte();
    void missingFileStaysEmptyForTheRun();
};

void TestBundle::picturesAreShipped_data()
{
    QTest::addColumn<PictureAccessor>("accessor");
    QTest::addColumn<QString>("fileName");
// The row name is the accessor's own name. The file column is the name expected in the resources
// folder.
#define ROW(accessor, file) QTest::newRow(#accessor) << PictureAccessor(&accessor) << QStringLiteral(file)
    ROW(programsplash, "programsplash.jpg");
    ROW(programbanner, "programbanner.jpg");
    ROW(v_1_0907, "v_1_0907.png");
    ROW(v_1_0907Mask, "v_1_0907Mask.png");
    ROW(v_1_0906, "v_1_0906.png");
    ROW(v_1_0906Mask, "v_1_0906Mask.png");
    ROW(v_1_0904, "v_1_0904.png");
    ROW(v_1_0904Mask1, "v_1_0904Mask1.png");
    ROW(v_1_02111, "v_1_02111.png");
    ROW(v_1_0211Mask1, "v_1_0211Mask1.png");
    ROW(v_1_09081, "v_1_09081.png");
    ROW(v_1_0709, "v_1_0709.png");
    ROW(v_1_0709Mask3, "v_1_0709Mask3.png");
    ROW(v_1_0608, "v_1_0608.png");
    ROW(v_1_0610, "v_1_0610.png");
    ROW(v_1_0609, "v_1_0609.png");
    ROW(v_1_0809, "v_1_0809.png");
    ROW(v_1_08013, "v_1_08013.png");
    ROW(v_1_0801Mask3, "v_1_0801Mask3.png");
    ROW(v_1_01033, "v_1_01033.png");
    ROW(v_1_0103Mask3, "v_1_0103Mask3.png");
    ROW(v_1_05012, "v_1_05012.png");
    ROW(v_1_0501Mask1, "v_1_0501Mask1.png");
    ROW(v_1_0413, "v_1_0413.png");
    ROW(SymbolInformation, "Symbol-Information.png");
    ROW(SymbolHelp, "Symbol-Help.png");
    ROW(v_1_07092, "v_1_07092.png");
    ROW(v_1_0709Mask1, "v_1_0709Mask1.png");
    ROW(v_1_08011, "v_1_08011.png");
    ROW(v_1_0801Mask1, "v_1_0801Mask1.png");
    ROW(v_1_01032, "v_1_01032.png");
    ROW(v_1_09041, "v_1_09041.png");
    ROW(v_1_0211, "v_1_0211.png");
    ROW(v_1_0211Mask, "v_1_0211Mask.png");
    ROW(v_1_0908, "v_1_0908.png");
    ROW(v_1_05011, "v_1_05011.png");
    ROW(v_1_0501Mask, "v_1_0501Mask.png");
    ROW(v_1_03081, "v_1_0308.png");
    ROW(v_1_0308Mask1, "v_1_0308Mask1.png");
    ROW(Arrow_10, "Arrow_10.png");
    ROW(Arrow_10Mask, "Arrow_10Mask.png");
    ROW(Arrow_8, "Arrow_8.png");
    ROW(Arrow_8Mask, "Arrow_8Mask.png");
    ROW(House, "House.png");
    ROW(HouseMask, "HouseMask.png");
    ROW(Delete_3, "Delete_3.png");
    ROW(Delete_3Mask, "Delete_3Mask.png");
#undef ROW
}

void TestBundle::picturesAreShipped()
{
    QFETCH(PictureAccessor, accessor);
    QFETCH(QString, fileName);

    // The file is checked on disk first, by its signature for its extension. Then the accessor
    // must decode to the same size, and a second call must return the very same cached image.
    const QByteArray bytes = bundleBytes(fileName);
    QVERIFY2(!bytes.isEmpty(), qPrintable(fileName + " is not in " + bundleResourcesFolder()));
    if (fileName.endsWith(QLatin1String(".png")))
        QVERIFY2(hasPngSignature(bytes), qPrintable(fileName));
    else
        QVERIFY2(hasJpegSignature(bytes), qPrintable(fileName));

    const QImage picture = accessor();
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), QImage::fromData(bytes).size());
    QCOMPARE(accessor().cacheKey(), picture.cacheKey());
}

void TestBundle::maskedPicturesAreTransparentWhereTheirMaskIsWhite_data()
{
    QTest::addColumn<PictureAccessor>("accessor");
    QTest::addColumn<PictureAccessor>("maskAccessor");
// Each picture is paired with the mask that its accessor applies.
#define ROW(accessor, mask) QTest::newRow(#accessor) << PictureAccessor(&accessor) << PictureAccessor(&mask)
    ROW(v_1_0907, v_1_0907Mask);
    ROW(v_1_0906, v_1_0906Mask);
    ROW(v_1_0904, v_1_0904Mask1);
    ROW(v_1_02111, v_1_0211Mask1);
    ROW(v_1_0709, v_1_0709Mask3);
    ROW(v_1_08013, v_1_0801Mask3);
    ROW(v_1_01033, v_1_0103Mask3);
    ROW(v_1_05012, v_1_0501Mask1);
    ROW(v_1_07092, v_1_0709Mask1);
    ROW(v_1_08011, v_1_0801Mask1);
    ROW(v_1_0211, v_1_0211Mask);
    ROW(v_1_05011, v_1_0501Mask);
    ROW(v_1_03081, v_1_0308Mask1);
    ROW(Arrow_10, Arrow_10Mask);
    ROW(Arrow_8, Arrow_8Mask);
    ROW(House, HouseMask);
    ROW(Delete_3, Delete_3Mask);
#undef ROW
}

void TestBundle::maskedPicturesAreTransparentWhereTheirMaskIsWhite()
{
    QFETCH(PictureAccessor, accessor);
    QFETCH(PictureAccessor, maskAccessor);

    const QImage picture = accessor();
    const QImage mask = maskAccessor();
    QVERIFY(!picture.isNull());
    QVERIFY(!mask.isNull());
    QCOMPARE(mask.size(), picture.size());

    // Only pure white and pure black mask pixels are checked; grey edge pixels may take any alpha.
    int white = 0, black = 0;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            const int level = qGray(mask.pixel(x, y));
            const int alpha = qAlpha(picture.pixel(x, y));
            if (level == 255) {
                ++white;
                QCOMPARE(alpha, 0);
            } else if (level == 0) {
                ++black;
                QCOMPARE(alpha, 255);
            }
        }
    }
    // A real icon outline: transparent around it, opaque inside it.
    QVERIFY(white > 0);
    QVERIFY(black > 0);
}

void TestBundle::picturesFitWhereTheyAreShown_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QSize>("place");
    QTest::addColumn<bool>("fills");
    // Rows whose fills column is true must match the place exactly; the others need only fit
    // inside it.
    QTest::newRow("splash window") << programsplash() << QSize(480, 320) << true;
    QTest::newRow("banner strip") << programbanner() << QSize(501, 73) << true;
    QTest::newRow("about box mark") << SymbolInformation() << QSize(16, 16) << false;
    QTest::newRow("password mark, confirmed") << v_1_0906() << QSize(21, 22) << false;
    QTest::newRow("password mark, not confirmed") << v_1_0907() << QSize(21, 22) << false;
    QTest::newRow("kid-mode Back button") << Arrow_10() << QSize(91, 41) << false;
    QTest::newRow("kid-mode Forward button") << Arrow_8() << QSize(91, 41) << false;
    QTest::newRow("kid-mode Home button") << House() << QSize(91, 41) << false;
    QTest::newRow("kid-mode Exit button") << Delete_3() << QSize(91, 41) << false;
    // Background previews are raw data, so they are decoded here before their size is taken.
    QTest::newRow("background preview 1") << QImage::fromData(thbkgPic01()) << QSize(50, 30) << true;
    QTest::newRow("background preview 12") << QImage::fromData(thbkgPic12()) << QSize(50, 30) << true;
}

void TestBundle::picturesFitWhereTheyAreShown()
{
    QFETCH(QImage, picture);
    QFETCH(QSize, place);
    QFETCH(bool, fills);

    QVERIFY(!picture.isNull());
    if (fills)
        QCOMPARE(picture.size(), place);
    else
        QVERIFY2(picture.width() <= place.width() && picture.height() <= place.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height())));
}

void TestBundle::dataFilesHoldJpegBytes_data()
{
    QTest::addColumn<DataAccessor>("accessor");
    QTest::addColumn<QString>("fileName");
// The file name is formed from the accessor's name, so bkgPic01 is checked against "bkgPic01.dat".
#define ROW(accessor) QTest::newRow(#accessor) << DataAccessor(&accessor) << QStringLiteral(#accessor ".dat")
    ROW(bkgPic01); ROW(bkgPic02); ROW(bkgPic03); ROW(bkgPic04); ROW(bkgPic05); ROW(bkgPic06);
    ROW(bkgPic07); ROW(bkgPic08); ROW(bkgPic09); ROW(bkgPic10); ROW(bkgPic11); ROW(bkgPic12);
    ROW(thbkgPic01); ROW(thbkgPic02); ROW(thbkgPic03); ROW(thbkgPic04); ROW(thbkgPic05); ROW(thbkgPic06);
    ROW(thbkgPic07); ROW(thbkgPic08); ROW(thbkgPic09); ROW(thbkgPic10); ROW(thbkgPic11); ROW(thbkgPic12);
    ROW(THMCartoonNetwork); ROW(THMCrayola); ROW(THMDisney); ROW(THMFunbrain); ROW(THMKidMango);
    ROW(THMKidsVidz); ROW(THMKidzui); ROW(THMLeadingToReading); ROW(THMNick); ROW(THMPBSKids);
    ROW(THMPlayKidsGames); ROW(THMPoptropica); ROW(THMSesameStreet); ROW(THMStarfall);
#undef ROW
}

void TestBundle::dataFilesHoldJpegBytes()
{
    QFETCH(DataAccessor, accessor);
    QFETCH(QString, fileName);

    // The accessor's bytes must start as a JPEG, match the file byte for byte, and decode as a
    // JPEG.
    const QByteArray bytes = accessor();
    QVERIFY2(hasJpegSignature(bytes), qPrintable(fileName));
    QCOMPARE(bytes, bundleBytes(fileName));
    QVERIFY(!QImage::fromData(bytes, "JPEG").isNull());
}

void TestBundle::textsAreShipped_data()
{
    QTest::addColumn<DataAccessor>("accessor");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("HelpEN") << DataAccessor(&HelpEN) << "HelpEN.txt";
    QTest::newRow("installagreement") << DataAccessor(&installagreement) << "installagreement.txt";
    QTest::newRow("adserverstxt") << DataAccessor(&adserverstxt) << "adservers.txt.txt";
    QTest::newRow("Localization") << DataAccessor(&Localization) << "Localization.txt";
    QTest::newRow("LocalizationGlobal") << DataAccessor(&LocalizationGlobal) << "LocalizationGlobal.txt";
}

void TestBundle::textsAreShipped()
{
    QFETCH(DataAccessor, accessor);
    QFETCH(QString, fileName);

    const QByteArray bytes = bundleBytes(fileName);
    QVERIFY2(!bytes.isEmpty(), qPrintable(fileName));
    // The decoder sets its error flag while decoding, so only the flag is checked, not the decoded
    // text.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes);
    QVERIFY2(!utf8.hasError(), qPrintable(fileName + " is not UTF-8"));
    // The accessor hands back the file's bytes unchanged, without decoding or converting line
    // ends.
    QCOMPARE(accessor(), bytes);
}

void TestBundle::adServerListHoldsRegistrableDomains()
{
    // Parsed the way the program's reader parses it.
    const QStringList entries = adServerEntries(QString::fromUtf8(adserverstxt()));
    QVERIFY(entries.size() >= 200);

    // Each entry is what the domain helper makes of a page address, since the filter
    // compares the two as they are: lower case, two labels.
    static const QRegularExpression domain(QStringLiteral("^[a-z0-9]([a-z0-9-]*[a-z0-9])?\\.[a-z]{2,}$"));
    QSet<QString> seen;
    for (const QString &entry : entries) {
        QVERIFY2(domain.match(entry).hasMatch(), qPrintable(entry));
        QCOMPARE(modUsefulFunctions::getURLDomain(QStringLiteral("http://ads.") + entry + QStringLiteral("/banner.html")), entry);
        QVERIFY2(!seen.contains(entry), qPrintable("twice: " + entry));
        seen.insert(entry);
    }
    QVERIFY(!seen.contains(QStringLiteral("localhost")));

    // A built-in site must never be taken for an advertising server.
    const QList<modPebblenook::SiteListRecord> sites = modPebblenook::parseSiteList(modPebblenook::builtInSiteListText());
    QVERIFY(!sites.isEmpty());
    for (const modPebblenook::SiteListRecord &site : sites) {
        const QString siteDomain = modUsefulFunctions::getURLDomain(site.url.toLower());
        QVERIFY2(!seen.contains(siteDomain), qPrintable(site.name + ": " + siteDomain));
    }
}

void TestBundle::pictureIsCachedForTheRun()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Sun.png"));
    writePicture(path, QSize(3, 2), Qt::yellow);
    // The folder comes from a callback; a null mask pointer means no mask is applied to this
    // picture.
    BundlePicture sun(QStringLiteral("Sun.png"), nullptr, [&] { return folder.path(); });

    const QImage first = sun.picture();
    QCOMPARE(first.size(), QSize(3, 2));

    // Replaced or removed on disk: the run keeps the picture it loaded.
    writePicture(path, QSize(5, 5), Qt::blue);
    QCOMPARE(sun.picture().cacheKey(), first.cacheKey());
    QVERIFY(QFile::remove(path));
    QCOMPARE(sun.picture().cacheKey(), first.cacheKey());
}

void TestBundle::missingPictureIsLookedForAgain()
{
    QTemporaryDir folder;
    // No folder, a folder without the file and a file that is not a picture each give a null
    // picture and are not cached. The next call looks again and loads the real picture once it
    // appears.
    QString where; // no folder at first
    BundlePicture sun(QStringLiteral("Sun.png"), nullptr, [&] { return where; });

    QVERIFY(sun.picture().isNull());
    where = folder.path();
    QVERIFY(sun.picture().isNull());
    writeFile(folder.filePath(QStringLiteral("Sun.png")), "not a picture");
    QVERIFY(sun.picture().isNull());

    writePicture(folder.filePath(QStringLiteral("Sun.png")), QSize(4, 4), Qt::yellow);
    QCOMPARE(sun.picture().size(), QSize(4, 4));
}

void TestBundle::maskIsAppliedOnceAndKeptInItsOwnCache()
{
    QTemporaryDir folder;
    auto where = [&] { return folder.path(); };
    writePicture(folder.filePath(QStringLiteral("Kite.png")), QSize(4, 3), Qt::red);
    // A mask narrower than the picture: white column 0, black column 1.
    QImage maskPicture(2, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y) {
        maskPicture.setPixel(0, y, qRgb(255, 255, 255));
        maskPicture.setPixel(1, y, qRgb(0, 0, 0));
    }
    QVERIFY(maskPicture.save(folder.filePath(QStringLiteral("KiteMask.png"))));

    BundlePicture kiteMask(QStringLiteral("KiteMask.png"), nullptr, where);
    BundlePicture kite(QStringLiteral("Kite.png"), &kiteMask, where);
    const QImage picture = kite.picture();
    for (int y = 0; y < 3; ++y) {
        QCOMPARE(qAlpha(picture.pixel(0, y)), 0);
        QCOMPARE(qAlpha(picture.pixel(1, y)), 255);
        QCOMPARE(qAlpha(picture.pixel(3, y)), 255); // beyond the mask: as it was
        // Masking changes only alpha: an opaque pixel keeps its red colour.
        QCOMPARE(QColor(picture.pixel(1, y)), QColor(Qt::red));
    }

    // The load filled the mask's own cache: it is not read again.
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("KiteMask.png"))));
    QCOMPARE(kiteMask.picture().size(), QSize(2, 3));
    QCOMPARE(kite.picture().cacheKey(), picture.cacheKey());
}

void TestBundle::missingMaskLeavesThePictureUnmasked()
{
    QTemporaryDir folder;
    auto where = [&] { return folder.path(); };
    writePicture(folder.filePath(QStringLiteral("Kite.png")), QSize(2, 2), Qt::red);
    // Neither accessor finds the mask file, yet the picture still loads, fully opaque.
    BundlePicture kiteMask(QStringLiteral("KiteMask.png"), nullptr, where);
    BundlePicture kite(QStringLiteral("Kite.png"), &kiteMask, where);

    const QImage picture = kite.picture();
    QVERIFY(!picture.isNull());
    QCOMPARE(qAlpha(picture.pixel(0, 0)), 255);

    // The picture is cached: a mask that appears later is not applied in this run.
    writePicture(folder.filePath(QStringLiteral("KiteMask.png")), QSize(2, 2), Qt::white);
    QCOMPARE(kite.picture().cacheKey(), picture.cacheKey());
    QCOMPARE(qAlpha(kite.picture().pixel(0, 0)), 255);
}

void TestBundle::maskPixelsGovernTransparency_data()
{
    QTest::addColumn<int>("pictureAlpha");
    QTest::addColumn<QRgb>("maskPixel");
    QTest::addColumn<int>("expectedAlpha");
    // For opaque mask pixels, alpha is the inverse of the grey level, so grey 128 gives 127
    // whatever alpha the picture had. A fully transparent mask pixel leaves the picture's alpha as
    // it was.
    QTest::newRow("white hides") << 255 << qRgba(255, 255, 255, 255) << 0;
    QTest::newRow("black shows") << 255 << qRgba(0, 0, 0, 255) << 255;
    QTest::newRow("grey half shows") << 255 << qRgba(128, 128, 128, 255) << 127;
    QTest::newRow("black shows a transparent pixel") << 0 << qRgba(0, 0, 0, 255) << 255;
    QTest::newRow("clear mask pixel keeps the picture's own") << 100 << qRgba(255, 255, 255, 0) << 100;
}

void TestBundle::maskPixelsGovernTransparency()
{
    QFETCH(int, pictureAlpha);
    QFETCH(QRgb, maskPixel);
    QFETCH(int, expectedAlpha);

    QImage picture(1, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(10, 200, 30, pictureAlpha));
    QImage mask(1, 1, QImage::Format_ARGB32);
    mask.setPixel(0, 0, maskPixel);

    const QImage result = applyPictureMask(picture, mask);
    // One unit of tolerance allows for rounding. The colour is checked only when fully opaque,
    // where it must come through unchanged.
    QVERIFY(qAbs(qAlpha(result.pixel(0, 0)) - expectedAlpha) <= 1);
    if (expectedAlpha == 255)
        QCOMPARE(qGreen(result.pixel(0, 0)), 200);
}

void TestBundle::fileIsReadOnceByteForByte()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Notes.dat"));
    // The explicit size keeps the NUL byte and everything after it. The mixed line ends and the
    // bytes that are not valid UTF-8 show that nothing is converted.
    const QByteArray content("one\r\ntwo\rthree\nzero\0byte \xff\xfe end", 30);
    writeFile(path, content);
    int lookups = 0;
    BundleFile notes(QStringLiteral("Notes.dat"), [&] { ++lookups; return folder.path(); });

    QCOMPARE(notes.bytes(), content);
    writeFile(path, "replaced");
    QCOMPARE(notes.bytes(), content);
    QVERIFY(QFile::remove(path));
    QCOMPARE(notes.bytes(), content);
    // The folder callback is called only once: every later call answers from the first read.
    QCOMPARE(lookups, 1);
}

void TestBundle::missingFileStaysEmptyForTheRun()
{
    QTemporaryDir folder;
    BundleFile late(QStringLiteral("Late.txt"), [&] { return folder.path(); });
    // Unlike a missing picture, a missing file is not looked for again: it stays empty even after
    // the file appears.
    QVERIFY(late.bytes().isEmpty());
    writeFile(folder.filePath(QStringLiteral("Late.txt")), "here now");
    QVERIFY(late.bytes().isEmpty());

    writeFile(folder.filePath(QStringLiteral("Empty.txt")), QByteArray());
    BundleFile empty(QStringLiteral("Empty.txt"), [&] { return folder.path(); });
    QVERIFY(empty.bytes().isEmpty());

    // An empty folder path also gives empty bytes.
    BundleFile nowhere(QStringLiteral("Late.txt"), [] { return QString(); });
    QVERIFY(nowhere.bytes().isEmpty());
}

QTEST_GUILESS_MAIN(TestBundle)
#include "tst_bundle.moc"
