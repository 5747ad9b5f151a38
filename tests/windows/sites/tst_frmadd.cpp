// The add-website dialog: the short name, the reset and prefill, the filter
// boxes, "Ok" (the stored record, its thumbnail file, its refusals) and the
// three thumbnail sources with the preview.

#include "SitesFixture.h"
#include "support/EventLoopWait.h"
#include "support/WebEngineTestMain.h"

#include "core/modDefaults.h"
#include "core/modGlobals.h"
#include "core/modPrefsStore.h"
#include "filter/SiteListText.h"
#include "filter/modPebblenook.h"
#include "support/ActionClock.h"
#include "support/OtherProgram.h"
#include "support/StoreFile.h"
#include "support/StoreHold.h"
#include "windows/browser/HTMLViewer.h"
#include "windows/browser/Toolbar1.h"
#include "windows/browser/frmMain.h"
#include "windows/sites/frmAdd.h"
#include "windows/sites/frmSites.h"
#include "windows/sites/frmScreenshot.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace pnTest;
using Command = std::function<void(frmMain *)>;
// Lets a QTest data column hold a std::function, so each row of
// addsToTheUserTheMainWindowShows_data can carry its own way of opening the dialog from the main
// window.
Q_DECLARE_METATYPE(Command)

namespace {

// Compared character for character with the dialog's message, so any change to the dialog's
// wording has to be matched here; okRefusesAnEmptyFormWithBothMessagesInOrder expects it before
// kUrlError.
const QString kPicError = QStringLiteral(
    "There was an error opening your picture.  Please try again, choose a different picutre or use the screenshot option.");
// Shown when the name or the address is missing; with a thumbnail present it is the only message.
const QString kUrlError = QStringLiteral("Please ensure that you enter a name and URL for this website.");

// Reads the Default user's stored list, giving "<absent>" when the key was never written, so a
// test can tell "nothing saved" apart from a saved but empty list.
QString storedList()
{
    return modPrefsStore::getPrefsData(QStringLiteral("DefaultSiteList"), QStringLiteral("<absent>"));
}

// The fixture deletes every PNG in the program folder before each test, so any name returned here
// was written by the test itself.
QStringList pngFiles()
{
    return QDir(modUsefulFunctions::getProgramFolder()).entryList({QStringLiteral("*.png")}, QDir::Files);
}

// An empty preview gives the invalid QSize(), so rows that expect no picture compare against
// QSize() rather than 0x0.
QSize previewSize(frmAdd *dialog)
{
    const QPixmap shown = dialog->Canvas1()->pixmap();
    return shown.isNull() ? QSize() : shown.size();
}

// Writes a dark green PNG of the given size and returns its path, so a test can queue it as the
// file chooser's next answer.
QString writePicture(const QString &folder, const QString &name, const QSize &size)
{
    const QString path = folder + u'/' + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(pngBytes(size, Qt::darkGreen));
    return path;
}

} // namespace

// Each test opens a fresh program through SitesFixture in init; cleanup destroys it, and the
// fixture's destructor deletes any screenshot grabber still open.
class TestFrmAdd : public QObject {
    Q_OBJECT

private slots:
    void init() { m_program = std::make_unique<SitesFixture>(); }
    void cleanup() { m_program.reset(); }

    void shortensPageTitles_data();
    void shortensPageTitles();
    void thumbnailFileKeepsOnlyLettersAndDigits_data();
    void thumbnailFileKeepsOnlyLettersAndDigits();
    void opensResetAndPrefilledFromTheMainView();
    void prefillKeepsTheStoredListsSeparatorsOut();
    void typedSeparatorsAreRefused();
    void allowAnyPageLocksAndTicksTheDirectoryBoxes();
    void okStoresTheRecordInFieldOrder_data();
    void okStoresTheRecordInFieldOrder();
    void okRefusesAnEmptyFormWithBothMessagesInOrder();
    void okRefusesWhenTheThumbnailCannotBeWritten();
    void okAddsASiteWithAVeryLongAddress();
    void pictureFileBecomesThePreview_data();
    void pictureFileBecomesThePreview();
    void pictureChooserStartsInTheLastFolder();
    void downloadedPictureBecomesThePreview_data();
    void downloadedPictureBecomesThePreview();
    void choosingASourceDropsThePicture();
    void captureHandsTheGrabbersPictureToTheDialog();
    void closingTheGrabberOrTheDialogEndsTheWait();
    void closedWhileItsDownloadWaits();
    void storeHeldByAnotherProgramKeepsEverySite();
    void addsToTheUserTheMainWindowShows_data();
    void addsToTheUserTheMainWindowShows();

private:
    // Opens the main window first, because the dialog prefills its address and name from the page
    // the main view shows; instance() returns the one dialog, creating it if needed.
    frmAdd *openDialog()
    {
        m_program->openMain();
        frmAdd *dialog = frmAdd::instance();
        dialog->show();
        return dialog;
    }

    std::unique_ptr<SitesFixture> m_program;
};

// ShortenText keeps whole words while the result stays under the limit of 20: "Cool Math Games
// for" is 19 characters and is kept whole, but "Cool Math Games Kids" is exactly 20, so "Kids" is
// dropped.
void TestFrmAdd::shortensPageTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    // "-" and "|" are removed; "Fun Games Play" is 14 characters, and adding " Online" would make
    // 21, so it stops there.
    QTest::newRow("separators go, words while they fit") << "Fun Games - Play Online | Kids" << "Fun Games Play";
    QTest::newRow("19 characters") << "Cool Math Games for Kids" << "Cool Math Games for";
    QTest::newRow("the sum reaching 20 stops") << "Cool Math Games Kids" << "Cool Math Games";
    QTest::newRow("brackets") << "Kids (Home) [Main]" << "Kids Home Main";
    QTest::newRow("punctuation stays") << "Bob's Pets! Why? A.B" << "Bob's Pets! Why?";
    // A single word that alone reaches the limit is still kept whole rather than cut or dropped.
    QTest::newRow("one word of 18") << "abcdefghijklmnopqr" << "abcdefghijklmnopqr";
    QTest::newRow("one long word whole") << "abcdefghijklmnopqrstuvwxyz" << "abcdefghijklmnopqrstuvwxyz";
    // Removing "-" leaves four spaces between A and B; each pair of spaces becomes one, giving
    // two.
    QTest::newRow("pairs of spaces halved") << "A  -  B" << "A  B";
    // The title of the program's own generated home page gives an empty name, so adding it offers
    // no name.
    QTest::newRow("home page title") << "pebblenook homepage" << "";
    QTest::newRow("empty") << "" << "";
}

void TestFrmAdd::shortensPageTitles()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    modDoLivery::doLivery();
    QCOMPARE(frmAdd::ShortenText(title, 20), name);
}

// Every character that is not an ASCII letter or digit is removed and the fixed moment is appended
// as fourteen digits (year, month, day, hour, minute, second) plus ".png".
void TestFrmAdd::thumbnailFileKeepsOnlyLettersAndDigits_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("file");
    QTest::newRow("separators") << "x-y/z.q" << "xyzq20260305070809.png";
    QTest::newRow("empty address") << "" << "20260305070809.png";
    // "%7C" keeps its "7C", since only the "%" is removed; the literal "|" and "*^*" go.
    QTest::newRow("everything else goes too")
        << "http://kids.example/a b?c=1&d=%7C|*^*,..\\e" << "httpkidsexampleabc1d7Ce20260305070809.png";
    // Accented letters count as "other", so "éléphant" keeps only "lphant".
    QTest::newRow("letters of other alphabets") << "http://zoo.example/\u00e9l\u00e9phant"
                                                << "httpzooexamplelphant20260305070809.png";
    // The cleaned address is capped at 100 characters: "httpzooexample" is 14, leaving 86 of the
    // 300 a's, while the timestamp is always kept after the cap.
    QTest::newRow("long address capped, date kept")
        << "http://zoo.example/" + QString(300, u'a') << "httpzooexample" + QString(86, u'a') + "20260305070809.png";
}

void TestFrmAdd::thumbnailFileKeepsOnlyLettersAndDigits()
{
    QFETCH(QString, url);
    QFETCH(QString, file);
    QCOMPARE(frmAdd::thumbnailFileName(url, QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9))), file);
}

// Covers both the first opening (defaults) and a second prefill through the main window's command
// while the dialog is still open.
void TestFrmAdd::opensResetAndPrefilledFromTheMainView()
{
    frmAdd *dialog = openDialog(); // the main view shows the generated home page
    QCOMPARE(dialog->windowTitle(), QString("Add a website"));
    QCOMPARE(dialog->txtURL()->text(), QString("http://"));
    QCOMPARE(dialog->txtName()->text(), QString());
    QVERIFY(dialog->rbIcon(0)->isChecked());
    QVERIFY(dialog->cmdScreenshot()->isEnabled());
    QVERIFY(!dialog->cmdBrowse()->isEnabled());
    QVERIFY(!dialog->cmdDownload()->isEnabled());
    QVERIFY(!dialog->txtImgURL()->isEnabled());
    QCOMPARE(dialog->txtImgURL()->text(), QString("http://"));
    QVERIFY(dialog->pThumb.isNull());
    QCOMPARE(previewSize(dialog), QSize());
    QVERIFY(dialog->chkAllow()->isChecked());
    QVERIFY(!dialog->grpFilters()->isEnabled());
    for (QCheckBox *box : {dialog->chkDir(), dialog->chkParallel(), dialog->chkSubDir(), dialog->chkParentDir(),
                           dialog->chkSubDomain()})
        QVERIFY(box->isChecked() && !box->isEnabled());
    QVERIFY(!dialog->chkPopups()->isChecked());
    // Neither default nor auto-default, so pressing Enter in a text box does not press Ok.
    QVERIFY(!dialog->cmdOK()->isDefault() && !dialog->cmdOK()->autoDefault());

    // The main window's command prefills an open dialog afresh; chkPopups keeps its tick.
    dialog->chkAllow()->setChecked(false);
    dialog->chkPopups()->setChecked(true);
    dialog->rbIcon(1)->setChecked(true);
    dialog->pThumb = QImage(10, 10, QImage::Format_ARGB32);
    modPebblenook::currURL = QStringLiteral("http://fun.example/games/index.html");
    modPebblenook::currPage = QStringLiteral("Fun Games - Play Online | Kids");
    // Reuses the open dialog and runs the prefill again: the address comes from currURL, the name
    // is the shortened currPage, the picture is dropped, the screenshot source and "allow any
    // page" are restored, but the pop-ups tick survives.
    frmMain::existing()->AddWebsiteClick();
    QCOMPARE(frmAdd::existing(), dialog);
    QCOMPARE(dialog->txtURL()->text(), QString("http://fun.example/games/index.html"));
    QCOMPARE(dialog->txtName()->text(), QString("Fun Games Play"));
    QVERIFY(dialog->pThumb.isNull());
    QVERIFY(dialog->rbIcon(0)->isChecked() && dialog->cmdScreenshot()->isEnabled() && !dialog->cmdBrowse()->isEnabled());
    QVERIFY(dialog->chkAllow()->isChecked() && !dialog->grpFilters()->isEnabled());
    QVERIFY(dialog->chkPopups()->isChecked());
}

void TestFrmAdd::prefillKeepsTheStoredListsSeparatorsOut()
{
    frmAdd *dialog = openDialog();
    // "|" and "*^*" separate fields and records in the stored list, so the prefill must keep them
    // out of both fields.
    modPebblenook::currURL = QStringLiteral("http://odd.example/?a=1|2&b=*^*");
    modPebblenook::currPage = QStringLiteral("A|B *^* C");
    dialog->updateForm();
    // The address keeps them out by percent-encoding: "|" becomes %7C and "^" becomes %5E.
    QCOMPARE(dialog->txtURL()->text(), QString("http://odd.example/?a=1%7C2&b=*%5E*"));
    // The name drops "|" and "*" instead: "A|B *^* C" becomes "AB ^ C".
    QCOMPARE(dialog->txtName()->text(), QString("AB ^ C"));
}

void TestFrmAdd::typedSeparatorsAreRefused()
{
    frmAdd *dialog = openDialog();
    dialog->txtName()->clear();
    // "|" is refused at every keystroke, and "*" only when it would complete "*^*", so the first
    // "*" and the "^" stay: "ZooPark*^X".
    QTest::keyClicks(dialog->txtName(), "Zoo|Park*^*X");
    QCOMPARE(dialog->txtName()->text(), QString("ZooPark*^X"));
    dialog->txtURL()->clear();
    QTest::keyClicks(dialog->txtURL(), "http://a|b");
    QCOMPARE(dialog->txtURL()->text(), QString("http://ab"));

    dialog->txtName()->clear();
    QTest::keyClicks(dialog->txtName(), QString(60, u'n'));
    // Sixty typed characters leave fifty, the name box's limit.
    QCOMPARE(dialog->txtName()->text().size(), 50);
}

// Unticking "allow any page" unlocks the filter boxes without changing their ticks; ticking it
// again locks them and re-ticks the five directory boxes, but pop-ups keeps whatever was set.
void TestFrmAdd::allowAnyPageLocksAndTicksTheDirectoryBoxes()
{
    frmAdd *dialog = openDialog();
    dialog->chkAllow()->setChecked(false);
    QVERIFY(dialog->grpFilters()->isEnabled());
    for (QCheckBox *box : {dialog->chkDir(), dialog->chkParallel(), dialog->chkSubDir(), dialog->chkParentDir(),
                           dialog->chkSubDomain(), dialog->chkPopups()})
        QVERIFY(box->isEnabled());
    QVERIFY(dialog->chkDir()->isChecked()); // ticks unchanged
    dialog->chkDir()->setChecked(false);
    dialog->chkSubDomain()->setChecked(false);
    dialog->chkPopups()->setChecked(true);

    dialog->chkAllow()->setChecked(true);
    QVERIFY(!dialog->grpFilters()->isEnabled());
    QVERIFY(dialog->chkDir()->isChecked() && dialog->chkSubDomain()->isChecked());
    QVERIFY(dialog->chkPopups()->isChecked());
}

void TestFrmAdd::okStoresTheRecordInFieldOrder_data()
{
    // Boxes: same dir, parent dirs, sub dirs, sub domains, parallel, pop-ups.
    // Stored fields 2..6: page change, pre dirs, parallel, sub dirs, sub domains; then pop-ups.
    QTest::addColumn<QList<bool>>("boxes");
    QTest::addColumn<QString>("flags");
    // Traced: same dir T gives page change True, parent F gives pre dirs False, parallel T gives
    // True, sub dirs T gives True, sub domains F gives False, then the picture field, then pop-ups
    // F.
    QTest::newRow("alternating") << QList<bool>{true, false, true, false, true, false}
                                 << "True|False|True|True|False|*|False";
    QTest::newRow("parallel alone") << QList<bool>{false, false, false, false, true, false}
                                    << "False|False|True|False|False|*|False";
    QTest::newRow("sub domains and pop-ups") << QList<bool>{false, false, false, true, false, true}
                                             << "False|False|False|False|True|*|True";
}

// A record is name|url|five flags|picture|pop-ups followed by "*^*", which chopped(3) removes
// before splitting into nine fields.
void TestFrmAdd::okStoresTheRecordInFieldOrder()
{
    QFETCH(QList<bool>, boxes);
    QFETCH(QString, flags);
    frmAdd *dialog = openDialog();
    // The fixed clock makes the thumbnail file name predictable.
    m_program->seams->setNow(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9)));
    dialog->txtName()->setText("Zoo");
    dialog->txtURL()->setText("http://zoo.example/animals/");
    dialog->chkAllow()->setChecked(false);
    const QList<QCheckBox *> order = {dialog->chkDir(), dialog->chkParentDir(), dialog->chkSubDir(),
                                      dialog->chkSubDomain(), dialog->chkParallel(), dialog->chkPopups()};
    for (int i = 0; i < order.size(); ++i)
        order[i]->setChecked(boxes[i]);
    // The thumbnail is scaled to a width of 200 with its aspect ratio kept: 400x100 is written as
    // 200x50.
    dialog->pThumb = QImage(400, 100, QImage::Format_ARGB32);
    dialog->pThumb.fill(Qt::red);

    QPointer<frmAdd> open = dialog;
    dialog->cmdOK()->click();
    QCOMPARE(m_program->seams->messages, QStringList());
    const QString path = modUsefulFunctions::getProgramFolder() + "/httpzooexampleanimals20260305070809.png";
    const QImage written(path);
    QCOMPARE(written.size(), QSize(200, 50));

    const QString stored = storedList();
    // Default had no stored list, so the new record is appended to the built-in default list.
    QVERIFY2(stored.startsWith(modDefaults::strDefaultWebsites), "appended to the built-in list");
    const QString record = stored.mid(modDefaults::strDefaultWebsites.size());
    QStringList fields = record.chopped(3).split('|');
    QCOMPARE(fields.size(), 9);
    QCOMPARE(fields.mid(0, 2), (QStringList{"Zoo", "http://zoo.example/animals/"}));
    // The picture field is "saved," plus the absolute path of the written file; it is replaced by
    // "*" so the remaining fields can be compared as one string.
    QCOMPARE(fields[7], "saved," + path);
    fields[7] = "*";
    QCOMPARE(fields.mid(2).join('|'), flags);

    // The list is reloaded, the home page rebuilt, the dialog closed.
    QVERIFY(SitesFixture::waitGone(open));
    // One more than the 13 sites the program holds before any add, as
    // okRefusesWhenTheThumbnailCannotBeWritten shows.
    QCOMPARE(modPebblenook::aClsWebsites.size(), 14);
    QCOMPARE(modPebblenook::aClsWebsites.last()->Name, QString("Zoo"));
    QVERIFY(!modPebblenook::aClsWebsites.last()->Screenshot.isNull());
    QFile home(modUsefulFunctions::getProgramFolder() + "/pnhomepage.html");
    QVERIFY(home.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(home.readAll()).contains("Zoo"));
}

// Both checks run on one press: the picture message first, then the address one, and the dialog
// stays open with nothing stored.
void TestFrmAdd::okRefusesAnEmptyFormWithBothMessagesInOrder()
{
    frmAdd *dialog = openDialog();
    dialog->cmdOK()->click();
    QCOMPARE(m_program->seams->messages, (QStringList{kPicError, kUrlError}));
    QCOMPARE(storedList(), QString("<absent>"));
    QCOMPARE(pngFiles(), QStringList());
    QVERIFY(frmAdd::existing() && dialog->isVisible());

    // A thumbnail but no address: the address message alone, and no file left behind.
    m_program->seams->clearRecords();
    dialog->txtName()->setText("Zoo");
    dialog->txtURL()->clear();
    dialog->pThumb = QImage(50, 100, QImage::Format_ARGB32);
    dialog->cmdOK()->click();
    QCOMPARE(m_program->seams->messages, QStringList{kUrlError});
    // The picture is scaled to width 200 before the address check refuses the form (50x100 becomes
    // 100x200), yet no file is written.
    QCOMPARE(dialog->pThumb.size(), QSize(100, 200)); // kept, resized
    QCOMPARE(pngFiles(), QStringList());
    QCOMPARE(storedList(), QString("<absent>"));
}

// A directory with that exact name makes the PNG write fail; the save must stop before the list is
// touched.
void TestFrmAdd::okRefusesWhenTheThumbnailCannotBeWritten()
{
    frmAdd *dialog = openDialog();
    m_program->seams->setNow(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9)));
    dialog->txtName()->setText("Zoo");
    dialog->txtURL()->setText("http://zoo.example/");
    dialog->pThumb = QImage(20, 20, QImage::Format_ARGB32);
    // A folder stands where the thumbnail file should go.
    const QString blocked = modUsefulFunctions::getProgramFolder() + "/httpzooexample20260305070809.png";
    QVERIFY(QDir().mkpath(blocked + "/inside"));

    dialog->cmdOK()->click();
    // The message names what failed: the picture file, not the picture.
    QCOMPARE(m_program->seams->messages.size(), 1);
    // The message includes the full path of the file that could not be written.
    QVERIFY2(m_program->seams->messages[0].contains(blocked), qPrintable(m_program->seams->messages[0]));
    QVERIFY(m_program->seams->messages[0].contains("could not be saved"));
    QCOMPARE(storedList(), QString("<absent>"));
    QCOMPARE(modPebblenook::aClsWebsites.size(), 13);
    QVERIFY(frmAdd::existing() && dialog->isVisible());
    QVERIFY(QFileInfo(blocked).isDir());
}

// A 300-character address is stored whole, while its file name stays short because of the
// 100-character cap in thumbnailFileName.
void TestFrmAdd::okAddsASiteWithAVeryLongAddress()
{
    frmAdd *dialog = openDialog();
    const QString url = "http://zoo.example/" + QString(281, u'a');
    QCOMPARE(url.size(), 300);
    dialog->txtName()->setText("Long");
    dialog->txtURL()->setText(url);
    dialog->pThumb = QImage(20, 20, QImage::Format_ARGB32);
    dialog->pThumb.fill(Qt::blue);
    QPointer<frmAdd> open = dialog;
    dialog->cmdOK()->click();
    QCOMPARE(m_program->seams->messages, QStringList());
    QVERIFY(SitesFixture::waitGone(open));

    const QList<modPebblenook::SiteListRecord> records = modPebblenook::parseSiteList(storedList());
    QCOMPARE(records.last().url, url);
    const QString picture = records.last().pictureRef.mid(QStringLiteral("saved,").size());
    QVERIFY(QFileInfo(picture).fileName().size() < 255);
    // A 20x20 thumbnail scaled to width 200 keeps its square shape.
    QCOMPARE(QImage(picture).size(), QSize(200, 200));
    QCOMPARE(modPebblenook::aClsWebsites.last()->URL, url);
}

// The preview fits the picture inside 150x150 with the ratio kept, enlarging small ones: 400x200
// gives 150x75, 100x300 gives 50x150, 16x16 gives 150x150.
void TestFrmAdd::pictureFileBecomesThePreview_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("preview");
    QTest::newRow("wide picture, top-left") << QSize(400, 200) << QSize(150, 75);
    QTest::newRow("tall picture") << QSize(100, 300) << QSize(50, 150);
    QTest::newRow("small picture enlarged") << QSize(16, 16) << QSize(150, 150);
}

void TestFrmAdd::pictureFileBecomesThePreview()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, preview);
    QTemporaryDir folder;
    frmAdd *dialog = openDialog();
    dialog->rbIcon(1)->setChecked(true);
    QVERIFY(dialog->cmdBrowse()->isEnabled() && !dialog->cmdScreenshot()->isEnabled());
    // Queues one answer for the next file chooser; a browse with nothing queued counts as
    // cancelled, as the second click below shows.
    m_program->seams->chooseFileNext(writePicture(folder.path(), "pic.png", picture));
    dialog->cmdBrowse()->click();
    QCOMPARE(dialog->pThumb.size(), picture);
    QCOMPARE(previewSize(dialog), preview);
    QCOMPARE(dialog->Canvas1()->alignment(), Qt::AlignLeft | Qt::AlignTop);

    // The panel's texts.
    QCOMPARE(m_program->seams->fileChoices.size(), 1);
    const seams::FileChoice &choice = m_program->seams->fileChoices.first();
    QCOMPARE(choice.title, QString("Open Image"));
    QCOMPARE(choice.prompt, QString("Select Image:"));
    QCOMPARE(choice.actionButton, QString("Open Image"));
    QCOMPARE(choice.cancelButton, QString("Cancel"));

    // Cancelling keeps the picture; a text file leaves no picture and a blank preview.
    dialog->cmdBrowse()->click();
    QCOMPARE(dialog->pThumb.size(), picture);
    QFile text(folder.path() + "/notes.txt");
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    m_program->seams->chooseFileNext(text.fileName());
    dialog->cmdBrowse()->click();
    // A file that is not a picture clears the picture and the preview without showing any message.
    QVERIFY(dialog->pThumb.isNull());
    QCOMPARE(previewSize(dialog), QSize());
    QCOMPARE(m_program->seams->messages, QStringList());
}

// The chooser's first use starts in no folder; afterwards it starts in the folder of the last
// picture chosen, and a cancel leaves that folder and modGlobals::lastFolder unchanged.
void TestFrmAdd::pictureChooserStartsInTheLastFolder()
{
    QTemporaryDir first;
    QTemporaryDir second;
    frmAdd *dialog = openDialog();
    dialog->rbIcon(1)->setChecked(true);
    m_program->seams->chooseFileNext(writePicture(first.path(), "a.png", QSize(10, 10)));
    dialog->cmdBrowse()->click();
    m_program->seams->chooseFileNext(writePicture(second.path(), "b.png", QSize(10, 10)));
    dialog->cmdBrowse()->click();
    dialog->cmdBrowse()->click(); // cancelled
    QCOMPARE(m_program->seams->fileChoices.size(), 3);
    QCOMPARE(m_program->seams->fileChoices[0].initialFolder, QString());
    QCOMPARE(m_program->seams->fileChoices[1].initialFolder, QDir(first.path()).absolutePath());
    QCOMPARE(m_program->seams->fileChoices[2].initialFolder, QDir(second.path()).absolutePath());
    QCOMPARE(modGlobals::lastFolder, QDir(second.path()).absolutePath());
}

void TestFrmAdd::downloadedPictureBecomesThePreview_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QSize>("preview");
    QTest::newRow("a PNG") << "http://pics.example/wide.png" << QSize(150, 75);
    QTest::newRow("a page, no picture") << "http://pics.example/page.html" << QSize();
    QTest::newRow("a missing picture") << "http://pics.example/gone.png" << QSize();
    // A PNG body with status 500 must still give no picture, so the download checks the status,
    // not only the bytes.
    QTest::newRow("a picture served with an error status") << "http://pics.example/error.png" << QSize();
    QTest::newRow("the bare scheme") << "http://" << QSize();
}

void TestFrmAdd::downloadedPictureBecomesThePreview()
{
    QFETCH(QString, address);
    QFETCH(QSize, preview);
    webFixture()->setRoute("pics.example", "/wide.png", HttpReply::data(pngBytes({400, 200}, Qt::blue), "image/png"));
    webFixture()->setRoute("pics.example", "/page.html", HttpReply::page("Not a picture"));
    webFixture()->setRoute("pics.example", "/error.png",
                           HttpReply::data(pngBytes({400, 200}, Qt::blue), "image/png", 500));
    modPrefsStore::savePrefsData("iProxy", "3"); // the program's fetches go through the fixture
    modPrefsStore::savePrefsData("sProxyServer", "127.0.0.1");
    modPrefsStore::savePrefsData("iProxyPort", QString::number(webFixture()->port()));
    frmAdd *dialog = openDialog();
    dialog->rbIcon(2)->setChecked(true);
    QVERIFY(dialog->cmdDownload()->isEnabled() && dialog->txtImgURL()->isEnabled());
    dialog->txtImgURL()->setText(address);
    dialog->cmdDownload()->click();
    QCOMPARE(previewSize(dialog), preview);
    // The picture is empty exactly when no preview is expected.
    QCOMPARE(dialog->pThumb.isNull(), preview.isEmpty());
}

// Changing the thumbnail source clears any picture already chosen and switches which buttons are
// enabled.
void TestFrmAdd::choosingASourceDropsThePicture()
{
    QTemporaryDir folder;
    frmAdd *dialog = openDialog();
    dialog->rbIcon(1)->setChecked(true);
    m_program->seams->chooseFileNext(writePicture(folder.path(), "a.png", QSize(10, 10)));
    dialog->cmdBrowse()->click();
    QVERIFY(!dialog->pThumb.isNull());
    dialog->rbIcon(2)->setChecked(true);
    QVERIFY(dialog->pThumb.isNull());
    QCOMPARE(previewSize(dialog), QSize());
    QVERIFY(!dialog->cmdBrowse()->isEnabled() && dialog->cmdDownload()->isEnabled());
}

// The grabber loads the address through the loopback fixture; its capture becomes the dialog's
// thumbnail.
void TestFrmAdd::captureHandsTheGrabbersPictureToTheDialog()
{
    const QColor colour(0x22, 0xaa, 0x44);
    webFixture()->setRoute("colour.example", "/", solidPage(colour));
    frmAdd *dialog = openDialog();
    dialog->txtURL()->setText("http://colour.example/");
    dialog->cmdScreenshot()->click();
    // The address is passed through modGlobals::screenURL, and screenCompleted stays false until a
    // capture is taken.
    QCOMPARE(modGlobals::screenURL, QString("http://colour.example/"));
    QVERIFY(!modGlobals::screenCompleted);
    QPointer<frmScreenshot> grabber = frmScreenshot::existing();
    QVERIFY(grabber && grabber->isVisible());
    QVERIFY(dialog->isWaitingForCapture());
    QVERIFY(SitesFixture::waitForGrabberPage(grabber));

    // A second press during the capture changes nothing.
    const QString title = grabber->windowTitle();
    // While the dialog waits, a second press opens no new grabber and fetches nothing again: the
    // page is requested only once.
    dialog->cmdScreenshot()->click();
    QCOMPARE(frmScreenshot::existing(), grabber.data());
    QCOMPARE(grabber->windowTitle(), title);
    QCOMPARE(webFixture()->requestsTo("colour.example", "/").size(), 1);

    // Calls the grabber's timer handler six times by hand instead of waiting on its timer.
    for (int tick = 0; tick < 6; ++tick)
        grabber->Timer2_Action();
    grabber->cmdScreenshot()->click();
    QVERIFY(!dialog->isWaitingForCapture());
    // The capture becomes a 200x200 thumbnail of the page's colour and is previewed at 150x150.
    QCOMPARE(dialog->pThumb.size(), QSize(200, 200));
    QVERIFY(isAllColour(dialog->pThumb, colour));
    QCOMPARE(previewSize(dialog), QSize(150, 150));
    QVERIFY(SitesFixture::waitGone(grabber));
}

// Every host's "/" serves a white page, so any address the grabber loads answers.
void TestFrmAdd::closingTheGrabberOrTheDialogEndsTheWait()
{
    webFixture()->setRoute("*", "/", solidPage(Qt::white));
    frmAdd *dialog = openDialog();
    dialog->txtURL()->setText("http://kids.example/");

    // The grabber closed by the parent: the wait ends, the thumbnail stays empty.
    dialog->cmdScreenshot()->click();
    QPointer<frmScreenshot> grabber = frmScreenshot::existing();
    QVERIFY(grabber);
    // Closing the grabber ends the dialog's wait without setting a picture or screenCompleted.
    grabber->close();
    QVERIFY(SitesFixture::waitGone(grabber));
    QVERIFY(!dialog->isWaitingForCapture());
    QVERIFY(dialog->pThumb.isNull());
    QVERIFY(!modGlobals::screenCompleted);

    // A new capture can start; closing the dialog then takes the grabber with it.
    dialog->cmdScreenshot()->click();
    grabber = frmScreenshot::existing();
    QVERIFY(grabber && dialog->isWaitingForCapture());
    QPointer<frmAdd> gone = dialog;
    // Cancelling the dialog while it waits deletes the grabber too.
    dialog->cmdCancel()->click();
    QVERIFY(SitesFixture::waitGone(gone));
    QVERIFY(SitesFixture::waitGone(grabber));
}

// Another program holds the settings store past any wait: a reload keeps the
// parent's list, and each site added (two in the same wait) is in the list at
// once, judged by the filter, and in the file once the store is free; the parent
// hears once that saves wait and once that they have landed.
// The program closes the dialog while its picture download waits (the
// window's close box, or the dialog's end after another "Ok"): the dialog goes
// once the download has returned, and nothing of it is touched after that.
void TestFrmAdd::closedWhileItsDownloadWaits()
{
    // The picture arrives only after 1000 ms, so the close scheduled at 300 ms happens while the
    // download is still waiting.
    webFixture()->setRoute("pics.example", "/slow.png",
                           HttpReply::data(pngBytes({400, 200}, Qt::blue), "image/png").withDelay(1000));
    modPrefsStore::savePrefsData("iProxy", "3");
    modPrefsStore::savePrefsData("sProxyServer", "127.0.0.1");
    modPrefsStore::savePrefsData("iProxyPort", QString::number(webFixture()->port()));
    frmAdd *dialog = openDialog();
    dialog->rbIcon(2)->setChecked(true);
    dialog->txtImgURL()->setText("http://pics.example/slow.png");
    QPointer<frmAdd> gone = dialog;
    QTimer::singleShot(300, frmMain::instance(), [] { frmMain::instance()->KillFrmAdd(); });
    QTest::mouseClick(dialog->cmdDownload(), Qt::LeftButton);
    // The request has reached the fixture by the time the click returns.
    QCOMPARE(webFixture()->requestsTo("pics.example", "/slow.png").size(), 1);
    QVERIFY(SitesFixture::waitGone(gone));
    QVERIFY(!frmAdd::existing());
    // The next one opens afresh, without a picture.
    frmAdd *next = frmAdd::instance();
    QVERIFY(next->pThumb.isNull());
    next->close();
}

void TestFrmAdd::storeHeldByAnotherProgramKeepsEverySite()
{
    // Three records already stored for Default; Farm's third field is False, which is checked
    // after the held reload.
    const QString parents =
        QStringLiteral("Zoo|http://zoo.example/|True|True|True|True|True|Local,Disney|False*^*"
                       "Farm|http://farm.example/|False|False|False|False|False|Local,Crayola|False*^*"
                       "Moon|http://moon.example/|True|False|True|False|True|Local,Starfall|True*^*");
    m_program->openMain();
    modPebblenook::storeSiteList(parents);
    modPebblenook::LoadPages();
    m_program->seams->clearRecords();
    const auto siteNames = [] {
        QStringList names;
        for (const auto &site : modPebblenook::aClsWebsites)
            names << site->Name;
        return names;
    };
    ActionClock timed;
    {
        // While the hold lasts, the store cannot be written by this program.
        StoreHold hold(modPrefsStore::DBPrefs);
        QVERIFY(hold.isHeld());
        // Reloading while the store is held keeps the list already loaded instead of failing or
        // emptying it.
        timed([] { modPebblenook::LoadPages(); });
        QCOMPARE(siteNames(), (QStringList{"Zoo", "Farm", "Moon"}));
        QVERIFY(!modPebblenook::aClsWebsites.at(1)->AllowPageChange);

        for (const QString &name : {QStringLiteral("Barn"), QStringLiteral("Pond")}) {
            frmAdd *dialog = frmAdd::instance();
            dialog->show();
            dialog->txtName()->setText(name);
            dialog->txtURL()->setText("http://" + name.toLower() + ".example/");
            dialog->pThumb = QImage(40, 40, QImage::Format_ARGB32);
            dialog->pThumb.fill(Qt::blue);
            QPointer<frmAdd> open = dialog;
            // Each press of Ok is timed, so allWithinAMoment below shows that no save waited on
            // the held store.
            timed([&] { dialog->cmdOK()->click(); });
            QVERIFY(SitesFixture::waitGone(open));
        }
        QCOMPARE(siteNames(), (QStringList{"Zoo", "Farm", "Moon", "Barn", "Pond"}));
        QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
        // One message, that the save could not be made yet, arrives once the first retry has
        // failed.
        QTRY_COMPARE_WITH_TIMEOUT(m_program->seams->messages.size(), 1, pnTest::kConditionWait); // past the first retry
        QVERIFY2(m_program->seams->messages.first().contains("could not be saved"),
                 qPrintable(m_program->seams->messages.first()));
    }
    const auto namesInFile = [] {
        QStringList names;
        const QString list = storedValue(modPrefsStore::DBPrefs, "DefaultSiteList").value_or(QString());
        for (const auto &record : modPebblenook::parseSiteList(list))
            names << record.name;
        return names;
    };
    // After the hold is released, the waiting saves reach the file with all five sites in order.
    QTRY_COMPARE_WITH_TIMEOUT(namesInFile(), (QStringList{"Zoo", "Farm", "Moon", "Barn", "Pond"}), pnTest::kConditionWait);
    QVERIFY(storedList().startsWith(parents));
    // Both thumbnails were written at once, even though the list itself had to wait.
    QCOMPARE(pngFiles().size(), 2);
    QCOMPARE(m_program->seams->messages.size(), 2);
    // The second and last message reports that the saves have landed.
    QCOMPARE(m_program->seams->messages.last(), modLanguages::getCaption("MSG_PREFSSAVED"));
}

namespace {

// Finds the toolbar item by its name and presses its button.
void clickTool(frmMain *main, const char *name)
{
    auto *button = qobject_cast<QToolButton *>(main->tbMain()->widgetForAction(main->tbMain()->item(QLatin1String(name))));
    // A failed QVERIFY here returns only from this helper, so callers check currentTestFailed
    // afterwards.
    QVERIFY(button);
    button->click();
}

} // namespace

void TestFrmAdd::addsToTheUserTheMainWindowShows_data()
{
    QTest::addColumn<Command>("open");
    QTest::newRow("Add Website menu item") << Command([](frmMain *main) {
        main->menuItem(QStringLiteral("mnuAddWebsite"))->trigger();
    });
    QTest::newRow("Add Website button") << Command([](frmMain *main) { clickTool(main, "tiAddWebsite"); });
    QTest::newRow("the site list editor's Add") << Command([](frmMain *main) {
        clickTool(main, "tiSites");
        frmSites *editor = frmSites::existing();
        QVERIFY(editor);
        // The site editor's title shows the user the main window shows, Default.
        QCOMPARE(editor->windowTitle(), QStringLiteral("Manage Websites | User: Default"));
        editor->cmdAdd()->click();
    });
}

// The main window shows Default when another program makes Anna current; the
// parent adds a site through one of the window's commands before anything
// brought the window back to them. The site goes into the list of the user the
// window shows, and Anna's list stays as it was.
void TestFrmAdd::addsToTheUserTheMainWindowShows()
{
    QFETCH(Command, open);
    const QString annasList = QStringLiteral("Moon|http://moon.example/|True|True|True|True|True|Local,Crayola|True*^*");
    // Anna exists as a second user with one site of her own.
    modPrefsStore::savePrefsData(QStringLiteral("Users"), QStringLiteral("Anna|"));
    modPrefsStore::savePrefsData(QStringLiteral("AnnaSiteList"), annasList);
    frmMain *main = m_program->openMain();
    QVERIFY2(main->windowTitle().endsWith(QLatin1String("User: Default")), qPrintable(main->windowTitle()));
    // Another program makes Anna current directly in the store, using update or insert so it works
    // whether or not currUser already has a row.
    QVERIFY(otherProgramWritesStore(modPrefsStore::DBPrefs,
                                    QStringLiteral("update prefs set Value = 'Anna' where Name = 'currUser';"
                                                   "insert into prefs (Name, Value) select 'currUser', 'Anna' "
                                                   "where not exists (select 1 from prefs where Name = 'currUser');")));
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("currUser"), QString()), QStringLiteral("Anna"));
    // The store now names Anna, but the window still shows Default; the add must follow the
    // window.
    QVERIFY2(main->windowTitle().endsWith(QLatin1String("User: Default")), qPrintable(main->windowTitle()));

    open(main);
    // Stops here if a check inside the command failed, since that failure only returned from the
    // lambda.
    if (QTest::currentTestFailed())
        return;
    frmAdd *dialog = frmAdd::existing();
    QVERIFY(dialog && dialog->isVisible());
    dialog->txtName()->setText(QStringLiteral("Zoo"));
    dialog->txtURL()->setText(QStringLiteral("http://zoo.example/"));
    dialog->pThumb = QImage(200, 200, QImage::Format_ARGB32);
    dialog->pThumb.fill(Qt::red);
    dialog->cmdOK()->click();
    QCOMPARE(m_program->seams->messages, QStringList());

    // The sites each list holds beyond what it held before.
    const auto added = [](const QString &key, const QString &before) {
        QStringList names;
        for (const auto &record : modPebblenook::parseSiteList(modPrefsStore::getPrefsData(key, QString())))
            names << record.name;
        return names.mid(modPebblenook::parseSiteList(before).size()).join(u',');
    };
    QCOMPARE(QStringLiteral("Default: %1 | Anna: %2")
                 .arg(added(QStringLiteral("DefaultSiteList"), modDefaults::strDefaultWebsites),
                      added(QStringLiteral("AnnaSiteList"), annasList)),
             QStringLiteral("Default: Zoo | Anna: "));
    // Anna's list is still exactly the text stored before.
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("AnnaSiteList"), QString()), annasList);
}

PN_WEBENGINE_TEST_MAIN(TestFrmAdd)
#include "tst_frmadd.moc"
