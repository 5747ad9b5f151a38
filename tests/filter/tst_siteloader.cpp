// Loading the current user's site list into website records.

#include "core/modDefaults.h"
#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"
#include "filter/HomePage.h"
#include "filter/SiteListText.h"
#include "filter/modPebblenook.h"

#include <QImage>
#include "support/ProgramData.h"
#include "support/TempDataHome.h"

#include <QtTest>
#include <optional>

using namespace modPebblenook;

namespace {

// Builds a path inside the program folder, where the loader extracts built-in pictures and writes
// the numbered thumbnails.
QString dataFile(const QString &name) { return modUsefulFunctions::getProgramFolder() + u'/' + name; }

// Writes a solid-colour picture of the given size and format, so a test controls the source size
// the loader scales from.
void writePicture(const QString &path, int width, int height, const char *format)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(path, format));
}

QString record(const QString &name, const QString &picture, const QString &popups = QStringLiteral("True"))
{
    return name + QStringLiteral("|http://") + name.toLower()
        + QStringLiteral(".example/|True|True|True|True|True|") + picture + u'|' + popups + QStringLiteral("*^*");
}

} // namespace

class TestSiteLoader : public QObject {
    Q_OBJECT

    std::optional<pnTest::TempDataHome> home;

private slots:
    // The temporary data home is emplaced before prepareProgram runs. The built-in site text is
    // set so that a user with no stored list gets those sites.
    void initTestCase()
    {
        home.emplace();
        pnTest::prepareProgram();
        modDefaults::strDefaultWebsites = builtInSiteListText();
    }

    // Each test starts as the user "Default". The preference keys these tests write are that name
    // plus a suffix ("DefaultSiteList", "DefaulttxtThumbSize"), and the last test switches to
    // another user.
    void init() { modPrefsStore::savePrefsData(QStringLiteral("currUser"), QStringLiteral("Default")); }

    // Runs first, before any test stores "DefaultSiteList", so the loader falls back to the
    // built-in list.
    void noStoredListGivesTheBuiltInSites()
    {
        LoadPages();
        QCOMPARE(aClsWebsites.size(), 13);
        for (qsizetype i = 0; i < aClsWebsites.size(); ++i) {
            const clsWebsite &site = *aClsWebsites.at(i);
            QVERIFY2(!site.Screenshot.isNull(), qPrintable(site.Name));
            // 200 is the thumbnail size every test puts back after changing it; the longer side is
            // scaled to it.
            QCOMPARE(qMax(site.Screenshot.width(), site.Screenshot.height()), 200);
            // Thumbnails are named by list position ("0.jpg", "1.jpg", …), not by site name.
            const QString numbered = QString::number(i) + QStringLiteral(".jpg");
            QCOMPARE(site.ScreenshotLocalFileName, numbered);
            QCOMPARE(site.ScreenShotLocalPath, dataFile(numbered));
            // The file on disk and the picture in memory must match in size, so the file is the
            // scaled picture and not the original.
            QCOMPARE(QImage(dataFile(numbered)).size(), site.Screenshot.size());
            QVERIFY(site.ScreenShotName.startsWith(QStringLiteral("Local,")));
            QVERIFY(!site.AllowPopups && site.AllowSubDomains && site.AllowParallel);
        }
        // The thumbnails are extracted under their own (odd) names.
        for (const char *name : {"THMBCartoonNetwork.jpg", "THMFunbrain.jpg", "THMKidsVidz.jpg", "THMKidZui.jpg",
                                 "THMLeadingToReading.jpg", "THMNick.jpg", "THMStarfall.jpg"})
            QVERIFY2(QFile::exists(dataFile(QString::fromLatin1(name))), name);
    }

    void noneGivesNoSites()
    {
        // The first load fills the list; the second load must replace it, not add to it.
        LoadPages();
        modPrefsStore::savePrefsData(QStringLiteral("DefaultSiteList"), QStringLiteral("None"));
        LoadPages();
        QVERIFY(aClsWebsites.isEmpty());
    }

    // "local" and "LOCAL" with "CRAYOLA" and "disney" show that the prefix and the site name are
    // matched without regard to case. The third field in "LOCAL,disney,extra" does not stop the
    // lookup.
    void scalesBuiltInPicturesToTheThumbnailSize()
    {
        // Extracted files already in the folder are used as they are.
        writePicture(dataFile(QStringLiteral("THMCrayola.jpg")), 300, 200, "JPEG");
        // A portrait source: 200x300 at size 150 keeps its ratio as 100x150, just as the landscape
        // 300x200 becomes 150x100.
        writePicture(dataFile(QStringLiteral("THMDisney.jpg")), 200, 300, "JPEG");
        modPrefsStore::savePrefsData(QStringLiteral("DefaultSiteList"),
                                     record(QStringLiteral("Crayola"), QStringLiteral("local,CRAYOLA"))
                                         + record(QStringLiteral("Disney"), QStringLiteral("LOCAL,disney,extra")));
        modPrefsStore::savePrefsData(QStringLiteral("DefaulttxtThumbSize"), QStringLiteral("150"));
        LoadPages();
        // The size is restored before the comparisons: a failing QCOMPARE returns at once, which
        // would leave 150 in force for later tests.
        modPrefsStore::savePrefsData(QStringLiteral("DefaulttxtThumbSize"), QStringLiteral("200"));
        QCOMPARE(aClsWebsites.size(), 2);
        QCOMPARE(aClsWebsites.at(0)->Screenshot.size(), QSize(150, 100));
        QCOMPARE(aClsWebsites.at(1)->Screenshot.size(), QSize(100, 150));
        // The second entry's file is "1.jpg", written at the scaled size.
        QCOMPARE(QImage(dataFile(QStringLiteral("1.jpg"))).size(), QSize(100, 150));
    }

    // Each kind of picture field is covered. A saved file is used as it is, and a saved path that
    // no longer exists still keeps its file name. A local name becomes a numbered thumbnail. An
    // unknown local name, a web picture and a record with only name and URL get no picture. The
    // record without a pop-up field still allows pop-ups.
    void picturesOfEveryKind()
    {
        const QString saved = dataFile(QStringLiteral("Saved1.png"));
        writePicture(saved, 64, 48, "PNG");
        const QString missing = dataFile(QStringLiteral("Gone.png"));
        modPrefsStore::savePrefsData(
            QStringLiteral("DefaultSiteList"),
            record(QStringLiteral("Saved"), QStringLiteral("saved,") + saved)
                + record(QStringLiteral("Missing"), QStringLiteral("Saved,") + missing)
                + record(QStringLiteral("Games"), QStringLiteral("Local,PlayKidsGames"), QStringLiteral("False"))
                + record(QStringLiteral("Unknown"), QStringLiteral("Local,NoSuchSite"))
                + record(QStringLiteral("Web"), QStringLiteral("http,//x.example/a.png"))
                + QStringLiteral("Short|http://short.example/*^*"));
        LoadPages();
        QCOMPARE(aClsWebsites.size(), 6);

        const clsWebsite &s = *aClsWebsites.at(0);
        QCOMPARE(s.Screenshot.size(), QSize(64, 48));
        QCOMPARE(s.ScreenShotLocalPath, saved);
        QCOMPARE(s.ScreenshotLocalFileName, QStringLiteral("Saved1.png"));

        const clsWebsite &m = *aClsWebsites.at(1);
        QVERIFY(m.Screenshot.isNull());
        // A missing saved file still gives its last path component as the file name, while the
        // picture stays null.
        QCOMPARE(m.ScreenshotLocalFileName, QStringLiteral("Gone.png"));

        const clsWebsite &g = *aClsWebsites.at(2);
        QVERIFY(!g.Screenshot.isNull());
        // The local picture is numbered by its list position (2), not by how many pictures loaded
        // before it.
        QCOMPARE(g.ScreenshotLocalFileName, QStringLiteral("2.jpg"));
        QVERIFY(!g.AllowPopups);

        for (qsizetype i : {3, 4, 5}) {
            QVERIFY(aClsWebsites.at(i)->Screenshot.isNull());
            QVERIFY(aClsWebsites.at(i)->ScreenshotLocalFileName.isEmpty());
            QVERIFY(aClsWebsites.at(i)->AllowPopups);
        }
        QCOMPARE(aClsWebsites.at(5)->URL, QStringLiteral("http://short.example/"));
        // A web picture field is kept word for word as the screenshot name, and nothing is
        // fetched.
        QCOMPARE(aClsWebsites.at(4)->ScreenShotName, QStringLiteral("http,//x.example/a.png"));
    }

    // prepareThumbnails scales at the size in force when it runs. LoadPages uses its own size when
    // they differ: 300x200 at 120 gives 120x80.
    void picturesScaledAheadFollowTheSizeAtLoad()
    {
        writePicture(dataFile(QStringLiteral("THMCrayola.jpg")), 300, 200, "JPEG");
        modPrefsStore::savePrefsData(QStringLiteral("DefaultSiteList"),
                                     record(QStringLiteral("Crayola"), QStringLiteral("Local,Crayola")));
        // Scaled ahead for one size, loaded at another: the load's size wins.
        modPrefsStore::savePrefsData(QStringLiteral("DefaulttxtThumbSize"), QStringLiteral("150"));
        prepareThumbnails();
        modPrefsStore::savePrefsData(QStringLiteral("DefaulttxtThumbSize"), QStringLiteral("120"));
        LoadPages();
        QCOMPARE(aClsWebsites.size(), 1);
        QCOMPARE(aClsWebsites.at(0)->Screenshot.size(), QSize(120, 80));
        // Scaled ahead for the size in force: the same picture and file as a load of its own.
        prepareThumbnails();
        LoadPages();
        // Restored before the checks, for the same reason as in the scaling test.
        modPrefsStore::savePrefsData(QStringLiteral("DefaulttxtThumbSize"), QStringLiteral("200"));
        QCOMPARE(aClsWebsites.at(0)->Screenshot.size(), QSize(120, 80));
        QCOMPARE(QImage(dataFile(QStringLiteral("0.jpg"))).size(), QSize(120, 80));
    }

    // A size above kMaxThumbSize is held to it. The source is landscape, so the width is the side
    // that reaches the bound.
    void oversizedThumbnailSizeIsHeldToTheLargest()
    {
        // An unbounded size would scale every built-in picture to gigabytes.
        writePicture(dataFile(QStringLiteral("THMCrayola.jpg")), 300, 200, "JPEG");
        modPrefsStore::savePrefsData(QStringLiteral("DefaultSiteList"),
                                     record(QStringLiteral("Crayola"), QStringLiteral("Local,Crayola")));
        modPrefsStore::savePrefsData(QStringLiteral("DefaulttxtThumbSize"),
                                     QString::number(pages::kMaxThumbSize + 1000));
        LoadPages();
        modPrefsStore::savePrefsData(QStringLiteral("DefaulttxtThumbSize"), QStringLiteral("200"));
        QCOMPARE(aClsWebsites.size(), 1);
        QCOMPARE(aClsWebsites.at(0)->Screenshot.width(), pages::kMaxThumbSize);
    }

    // Only the first comma separates "saved" from the path, so a comma inside the file name does
    // not cut the path.
    void savedPicturePathWithACommaIsKeptWhole()
    {
        const QString saved = dataFile(QStringLiteral("Zoo, big cats.png"));
        writePicture(saved, 40, 30, "PNG");
        modPrefsStore::savePrefsData(QStringLiteral("DefaultSiteList"),
                                     record(QStringLiteral("Zoo"), QStringLiteral("saved,") + saved));
        LoadPages();
        QCOMPARE(aClsWebsites.size(), 1);
        const clsWebsite &site = *aClsWebsites.at(0);
        QCOMPARE(site.Screenshot.size(), QSize(40, 30));
        QCOMPARE(site.ScreenShotLocalPath, saved);
        QCOMPARE(site.ScreenshotLocalFileName, QStringLiteral("Zoo, big cats.png"));
    }

    // With the current user set to "Sam", the list is read from "SamSiteList". "StarFall" still
    // finds the built-in picture, and numbering restarts at "0.jpg" in the new list.
    void anotherUserGetsTheirOwnList()
    {
        LoadPages();
        modPrefsStore::savePrefsData(QStringLiteral("currUser"), QStringLiteral("Sam"));
        modPrefsStore::savePrefsData(QStringLiteral("SamSiteList"),
                                     record(QStringLiteral("Starfall"), QStringLiteral("Local,StarFall")));
        LoadPages();
        QCOMPARE(aClsWebsites.size(), 1);
        QCOMPARE(aClsWebsites.at(0)->Name, QStringLiteral("Starfall"));
        QCOMPARE(aClsWebsites.at(0)->ScreenshotLocalFileName, QStringLiteral("0.jpg"));
    }
};

QTEST_GUILESS_MAIN(TestSiteLoader)
#include "tst_siteloader.moc"
