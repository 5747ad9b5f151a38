// The settings window, offscreen, against a real settings store and the real
// page generator; the main window is a recording double, and the file chooser
// and colour pickers answer from the seam recorder.

#include "core/BundlePictures.h"
#include "core/BundleTexts.h"
#include "core/ExitPassword.h"
#include "core/modDefaults.h"
#include "core/modDoLivery.h"
#include "core/modGlobals.h"
#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"
#include "filter/WindowDoubles.h"
#include "filter/modPebblenook.h"
#include "localization/LanguageFileText.h"
#include "localization/modLanguages.h"
#include "support/EventLoopWait.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/TempDataHome.h"
#include "windows/UpDownArrows.h"
#include "windows/settings/SettingsCanvas.h"
#include "windows/settings/frmPass.h"
#include "windows/settings/frmSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Fallback handed to the store's reader, so a key that was never written reads as this text, while
// a key written with empty text reads as an empty string, as the emptied search field shows.
const QString kAbsent = QStringLiteral("<absent>");
// The exact texts the window gives through the seam recorder; the tests compare them whole, so a
// change of wording fails them.
const QString kPasswordsDiffer = QStringLiteral("The two password fields differ, so the password was not changed.");
const QString kPasswordRemoved =
    QStringLiteral("The exit password has been removed: Kid Mode can now be left without a password.");

// Reads one key with kAbsent as the fallback, so a test can tell "not stored" apart from "stored
// empty".
QString stored(const QString &key)
{
    return modPrefsStore::getPrefsData(key, kAbsent);
}

// Writes straight into the store, bypassing the window, so a test can set what the next window
// must load.
void store(const QString &key, const QString &value)
{
    modPrefsStore::savePrefsData(key, value);
}

} // namespace

// Each private slot is a Qt Test case, run in declaration order with init before it and cleanup
// after it; each _data slot supplies the rows for the case of the same name. The fields hold the
// state a case may touch: a temporary data home, a folder for source pictures kept apart from the
// program folder, the seam recorder, and the event list the recording main-window double appends
// to.
class TestFrmSettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all cases; the effects of doLivery and setMessages carry over into every
    // case.
    void initTestCase();
    // Runs before each case.
    void init();
    // Runs after each case, even a failed one.
    void cleanup();

    void emptyStoreShowsDefaults();
    void loadingShowsStoredValues_data();
    void loadingShowsStoredValues();
    void addingUsers_data();
    void addingUsers();
    void returnAddsLikeTheButton();
    void choosingUserStoresAndRebuildsOnce();
    void deletingAsksAndLeavesCurrentUser();
    void deletingTheCurrentUserMakesTheDefaultUserCurrent();
    void defaultUserCannotBeDeleted();
    void defaultUserIsTheFirstRowInEveryLanguage_data();
    void defaultUserIsTheFirstRowInEveryLanguage();
    void passwordPairStoresVerifierOnly();
    void passwordMismatchAndEmptyConfirmation();
    void passwordTypoKeepsTheStoredPassword();
    void passwordRemovedOnlyWhenBothFieldsAreEmptiedAndSaidSo();
    void passwordPromptEndsKidModeOnlyWhileOn();
    void kidModeOptionsStorePerUser();
    void minutesStoreAsTyped();
    void fieldArrows_data();
    void fieldArrows();
    void logButtons();
    void clearLogThatCannotGoReportsError();
    void sizeStoredOnceAfterPause();
    void sizeWithLettersStoresNothing();
    void sizeArrowsStoreOnceAfterPause();
    void pendingValuesStoredOnClose_data();
    void pendingValuesStoredOnClose();
    void backgroundTypesChangeThePage_data();
    void backgroundTypesChangeThePage();
    void presetThumbnailWritesUserBackground();
    void chosenPictureKeepsNameAndHoldsJpeg();
    void chosenPictureNeverReplacesProgramFiles_data();
    void chosenPictureNeverReplacesProgramFiles();
    void chosenPictureNeverReplacesAnotherUsersPicture_data();
    void chosenPictureNeverReplacesAnotherUsersPicture();
    void chosenPictureThatCannotBeCopiedKeepsTheBackground_data();
    void chosenPictureThatCannotBeCopiedKeepsTheBackground();
    void cancelledChooserChangesNothing();
    void colourPickers();
    void stretchStoresAndRebuilds();

private:
    frmSettings *open();
    frmSettings *reopen(frmSettings *w);
    // Counts the recorded events that name pnhomepage.html as the main file; the cases read each
    // one as one rebuild of the home page, so 0 means loading or typing triggered no rebuild.
    int rebuilds() const { return int(m_events.count(QStringLiteral("main file pnhomepage.html"))); }
    QString homePage() const;
    QString makePicture(const QString &name, const QColor &colour);

    // Temporary data home: programFolder and programFile point into it, so the cases never touch a
    // real user's files.
    pnTest::TempDataHome m_home;
    // Source pictures live here, outside the program folder, so a copy into the program folder can
    // be told apart from the original.
    QTemporaryDir m_pictures;
    // Recreated in init and released in cleanup, so its questions, messages, file choices and
    // colour requests start empty in every case.
    std::unique_ptr<pnTest::SeamRecorder> m_seams;
    // Handed by address to the window double; it must outlive m_windows, which cleanup releases
    // first.
    QStringList m_events;
    // Recording double for the main window: it appends to m_events and keeps the main title and
    // the kid-window flag for the cases to read.
    std::unique_ptr<pageTest::RecordingWindows> m_windows;
};

void TestFrmSettings::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_pictures.isValid());
    // Done here rather than in init, so it runs once for the whole program.
    modDoLivery::doLivery();
    modLanguages::setMessages();
}

void TestFrmSettings::init()
{
    // The recorder is made before the window double so that both are ready before any window
    // opens.
    m_seams = std::make_unique<pnTest::SeamRecorder>();
    m_events.clear();
    // The double writes into m_events, cleared just above, so rebuilds() counts from zero in each
    // case.
    m_windows = std::make_unique<pageTest::RecordingWindows>(&m_events);
    // Removes every file an earlier case left, such as pictures, the log or the generated page, so
    // each case starts with an empty program folder.
    QDir(m_home.programFolder()).removeRecursively();
    // A fresh settings store, so every stored() starts out as kAbsent.
    pnTest::freshSettingsStore();
    // The chooser's last folder is cleared, so the folder a case expects cannot come from an
    // earlier case.
    modGlobals::lastFolder.clear();
    // Needed because passwordPromptEndsKidModeOnlyWhileOn turns kid mode on.
    modPebblenook::bKidsMode = false;
}

void TestFrmSettings::cleanup()
{
    // Windows still open are deleted first, while the recorder and the window double they may
    // report to still exist.
    if (frmSettings *w = frmSettings::existing())
        delete w;
    if (frmPass *w = frmPass::existing())
        delete w;
    m_windows.reset();
    m_seams.reset();
    // Needed after defaultUserIsTheFirstRowInEveryLanguage loads German or Spanish; every other
    // case compares English texts.
    modLanguages::aLangData.clear(); // back to the built-in English texts
}

// Returns the window from instance() and shows it; after reopen's deferred delete this is a new
// window that loads the store afresh.
frmSettings *TestFrmSettings::open()
{
    frmSettings *w = frmSettings::instance();
    w->show();
    return w;
}

// Closes the window (it is deleted) and opens a new one.
frmSettings *TestFrmSettings::reopen(frmSettings *w)
{
    w->close();
    // Runs the pending deferred deletion now, so the old window is gone before open() asks for a
    // window again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return open();
}

// Reads the generated home page from the program folder; a missing or unreadable file gives an
// empty string, so a later contains() check fails instead of the case stopping on an error.
QString TestFrmSettings::homePage() const
{
    QFile file(m_home.programFile(QStringLiteral("pnhomepage.html")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A 64 by 48 PNG filled with one colour; later cases spot a copy of it by that size and colour.
QString TestFrmSettings::makePicture(const QString &name, const QColor &colour)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = m_pictures.filePath(name);
    picture.save(path, "PNG");
    return path;
}

// ---- Opening -------------------------------------------------------------------

void TestFrmSettings::emptyStoreShowsDefaults()
{
    // With an empty store the window must show each default; nothing here is stored beforehand.
    frmSettings *w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("Preferences | User: Default"));
    QCOMPARE(w->TabPanel1()->currentIndex(), 0);
    QCOMPARE(w->TabPanel1()->tabText(3), QStringLiteral("User Security"));
    QVERIFY(w->chkKiosk()->isChecked());
    QVERIFY(w->chkStretch()->isChecked());
    QVERIFY(w->chkSound()->isChecked());
    for (QCheckBox *box : {w->chkPassword(), w->chkTimeout(), w->chkRunStart(), w->chkLogGood(), w->chkLogBad()})
        QVERIFY2(!box->isChecked(), qPrintable(box->text()));
    QCOMPARE(w->txtThumbSize()->text(), QStringLiteral("200"));
    QCOMPARE(w->txtTextSize()->text(), QStringLiteral("14"));
    QCOMPARE(w->txtTimeout()->text(), QStringLiteral("30"));
    QCOMPARE(w->txtSearch()->text(), modDefaults::strDefaultSearch);
    QCOMPARE(w->Rectangle1()->fillColor(), QColor(0, 255, 0));
    QCOMPARE(w->Rectangle2()->fillColor(), QColor(0, 0, 0));
    QVERIFY(w->txtPassword()->text().isEmpty() && w->txtPassword1()->text().isEmpty());
    // The mark the window shows while both password fields are empty.
    QCOMPARE(w->imgPass()->backdrop(), v_1_0907());
    QVERIFY(w->rbBackground(3)->isChecked());
    QVERIFY(!w->Canvas1()->isHidden() && w->Rectangle1()->isHidden());
    // Type 3 is the default: the preview canvas is shown and the colour rectangle is hidden.
    QVERIFY(!w->Canvas1()->backdrop().isNull()); // preset 1 in the preview
    // All twelve preset thumbnails, indices 0 to 11, have a picture.
    for (int k = 0; k < 12; ++k)
        QVERIFY2(!w->imgBkg(k)->backdrop().isNull(), qPrintable(QString::number(k)));
    QCOMPARE(w->cmbUser()->currentText(), QStringLiteral("Default"));
    QCOMPARE(w->cmbUser()->count(), 1);

    // Filling stores only the boxes whose handlers store what they show.
    QCOMPARE(stored("DefaultchkKiosk"), QStringLiteral("True"));
    QCOMPARE(stored("chkSound"), QStringLiteral("True"));
    // Stretch is shown ticked but not stored: filling it stores nothing, unlike kiosk and sound
    // above.
    QCOMPARE(stored("DefaultchkStretch"), kAbsent);
    QCOMPARE(stored("Defaultbgtype"), kAbsent);
    QCOMPARE(stored("DefaulttxtTextSize"), kAbsent);
    QCOMPARE(stored("DefaulttxtTimeout"), kAbsent);
    QCOMPARE(stored("txtPassword"), kAbsent);
    // 1.7 s is longer than the 1.5 s the size delay waits (15 ticks of 100 ms), so an unchanged
    // size shows that filling the field started no delayed store and no rebuild.
    QTest::qWait(1700);
    QCOMPARE(stored("DefaulttxtTextSize"), kAbsent);
    QCOMPARE(rebuilds(), 0);
}

// Each row stores one key and value; "check" names what the window must show: a box name with on
// or off, "rb" with the expected background type, or "thumb" with the expected text.
void TestFrmSettings::loadingShowsStoredValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("check"); // what the window shows
    // The rows say that "1", "-1" and "TRUE" tick a box, while "yes" and empty text do not.
    QTest::newRow("1 ticks") << "DefaultchkTimeout" << "1" << "chkTimeout on";
    QTest::newRow("-1 ticks") << "DefaultchkRunStart" << "-1" << "chkRunStart on";
    QTest::newRow("TRUE ticks") << "chkLogBad" << "TRUE" << "chkLogBad on";
    QTest::newRow("yes does not") << "DefaultchkKiosk" << "yes" << "chkKiosk off";
    QTest::newRow("empty does not") << "DefaultchkStretch" << "" << "chkStretch off";
    QTest::newRow("type 0") << "Defaultbgtype" << "0" << "rb 0";
    QTest::newRow("type 1") << "Defaultbgtype" << "1" << "rb 1";
    QTest::newRow("type 2") << "Defaultbgtype" << "2" << "rb 2";
    // A stored type of 9 is outside 0 to 3, so the window falls back to the preset type 3.
    QTest::newRow("type out of range") << "Defaultbgtype" << "9" << "rb 3";
    // Letters in a stored size are shown as they are, not replaced by the default 200.
    QTest::newRow("letters in a size") << "DefaulttxtThumbSize" << "abc" << "thumb abc";
}

void TestFrmSettings::loadingShowsStoredValues()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, check);
    store(key, value);
    frmSettings *w = open();
    const QStringList parts = check.split(QLatin1Char(' '));
    // For type N: only type 1 enables the colour button, only type 2 enables Browse, and the
    // preview canvas shows for types 2 and 3.
    if (parts[0] == QStringLiteral("rb")) {
        const int type = parts[1].toInt();
        QVERIFY(w->rbBackground(type)->isChecked());
        QCOMPARE(w->cmdColor()->isEnabled(), type == 1);
        QCOMPARE(w->cmdBrowse()->isEnabled(), type == 2);
        QCOMPARE(!w->Canvas1()->isHidden(), type >= 2);
    } else if (parts[0] == QStringLiteral("thumb")) {
        QCOMPARE(w->txtThumbSize()->text(), parts[1]);
    } else {
        // Starts from any box, so box is never null, then picks the one whose form-control name
        // matches.
        auto *box = w->findChild<QCheckBox *>(); // any box; the named one below
        for (const FormControl &c : w->formControls()) {
            if (c.name == parts[0])
                box = qobject_cast<QCheckBox *>(c.control.data());
        }
        QCOMPARE(box->isChecked(), parts[1] == QStringLiteral("on"));
    }
    // These three boxes store what they show when the window fills them (kiosk was stored on an
    // empty store), so their stored value may be rewritten; every other key must read back exactly
    // as it was stored.
    if (key != QStringLiteral("DefaultchkKiosk") && key != QStringLiteral("DefaultchkRunStart")
        && key != QStringLiteral("chkLogBad"))
        QCOMPARE(stored(key), value); // loading stored nothing back
    QCOMPARE(rebuilds(), 0);
}

// ---- Users -----------------------------------------------------------------------

void TestFrmSettings::addingUsers_data()
{
    // "typed" is one or more names added one after another; "users" is the Users value expected
    // afterwards, each name followed by "|".
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("users");
    // Blanks around the name are trimmed and "/" is removed: " An/na " becomes "Anna".
    QTest::newRow("cleaned") << QStringList{" An/na "} << "Anna|";
    // The C++ text holds a backslash and an n; the space, backslash, ":", "/" and "|" are all
    // removed, leaving "Ben".
    QTest::newRow("all removed characters") << QStringList{"B e\\n:/|"} << "Ben|";
    QTest::newRow("only blanks") << QStringList{"   "} << "";
    // Names are cut to 50 characters.
    QTest::newRow("60 characters") << QStringList{QString(60, QLatin1Char('x'))} << QString(50, QLatin1Char('x')) + "|";
    // A name already present in another letter case is not added again, and the first spelling
    // stays.
    QTest::newRow("same in other case") << QStringList{"Anna", "ANNA"} << "Anna|";
    // The default user's name is refused in any letter case.
    QTest::newRow("default user") << QStringList{"default", "DEFAULT"} << "";
    // Per-user keys are the user's name plus a setting name, such as Default plus r; "currUse"
    // plus r would write the global key currUser, so the name is refused.
    QTest::newRow("would write currUser") << QStringList{"currUse"} << "";
    // "sProxyServe" plus r would likewise write a proxy setting; it is refused, and a following
    // valid name is still added.
    QTest::newRow("would write a proxy setting") << QStringList{"sProxyServe", "Zoe"} << "Zoe|";
    QTest::newRow("apostrophe kept") << QStringList{"O'Neil"} << "O'Neil|";
    // Names are kept in the order typed, not sorted.
    QTest::newRow("order kept") << QStringList{"Zed", "Amy"} << "Zed|Amy|";
}

void TestFrmSettings::addingUsers()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, users);
    frmSettings *w = open();
    for (const QString &name : typed) {
        w->txtAddUser()->setText(name);
        w->cmdOK()->click();
    }
    // For rows expecting "", the key is read back as empty text rather than kAbsent.
    QCOMPARE(stored("Users"), users);
    QCOMPARE(stored("currUser"), kAbsent); // adding never changes the current user
    QCOMPARE(w->cmbUser()->currentText(), QStringLiteral("Default"));
    QCOMPARE(rebuilds(), 0);

    // The next window lists what was stored.
    w = reopen(w);
    // The list holds the default row plus one row per "|": "Zed|Amy|" gives 3.
    QCOMPARE(w->cmbUser()->count(), 1 + int(users.count(QLatin1Char('|'))));
}

void TestFrmSettings::returnAddsLikeTheButton()
{
    frmSettings *w = open();
    // The field needs keyboard focus for the key events below to reach it.
    w->txtAddUser()->setFocus();
    QTest::keyClicks(w->txtAddUser(), QStringLiteral("Mia"));
    QTest::keyClick(w->txtAddUser(), Qt::Key_Return);
    QCOMPARE(stored("Users"), QStringLiteral("Mia|"));
    // A successful add empties the field, so the next Return finds it empty.
    QVERIFY(w->txtAddUser()->text().isEmpty());
    QTest::keyClick(w->txtAddUser(), Qt::Key_Return); // empty field: nothing added
    QCOMPARE(stored("Users"), QStringLiteral("Mia|"));
}

void TestFrmSettings::choosingUserStoresAndRebuildsOnce()
{
    // Anna has her own timeout and text size; chkLogGood is global, so it has no user prefix.
    store(QStringLiteral("Users"), QStringLiteral("Anna|"));
    store(QStringLiteral("AnnachkTimeout"), QStringLiteral("True"));
    store(QStringLiteral("AnnatxtTextSize"), QStringLiteral("22"));
    store(QStringLiteral("chkLogGood"), QStringLiteral("True"));
    store(QStringLiteral("DefaultSiteList"),
          QStringLiteral("Kids|http://kids.example/|False|False|False|False|False|saved,none.png|True*^*"));
    // Anna's site list reads "None", which loads as an empty list, while the default user has one
    // site.
    store(QStringLiteral("AnnaSiteList"), QStringLiteral("None"));
    // Loads the sites of the current user, the default user, before the window opens.
    modPebblenook::LoadPages();
    QCOMPARE(modPebblenook::aClsWebsites.size(), 1);
    frmSettings *w = open();
    QCOMPARE(w->cmbUser()->count(), 2);
    QVERIFY(!w->chkTimeout()->isChecked());

    // Emitting activated is what a user's choice in the list does; it stores the current user,
    // rebuilds once, loads that user's sites and refills the window from that user's keys.
    emit w->cmbUser()->activated(1);
    QCOMPARE(stored("currUser"), QStringLiteral("Anna"));
    QCOMPARE(rebuilds(), 1);
    QVERIFY(modPebblenook::aClsWebsites.isEmpty()); // Anna's own (empty) list
    QCOMPARE(w->windowTitle(), QStringLiteral("Preferences | User: Anna"));
    QVERIFY(w->chkTimeout()->isChecked());
    QCOMPARE(w->txtTextSize()->text(), QStringLiteral("22"));
    // The global box shows its stored value for any user.
    QVERIFY(w->chkLogGood()->isChecked());
    QCOMPARE(stored("AnnachkTimeout"), QStringLiteral("True"));
    QTest::qWait(1700); // a filled size is no edit
    QCOMPARE(rebuilds(), 1);
    // The rebuilt page uses Anna's text size of 22.
    QVERIFY(homePage().contains(QStringLiteral("font-size: 22px;")));

    // Choosing the default user's row stores "Default".
    emit w->cmbUser()->activated(0);
    // A rebuild happens on each change of user.
    QCOMPARE(stored("currUser"), QStringLiteral("Default"));
    QCOMPARE(rebuilds(), 2);

    // A window opened for a stored user shows that user.
    store(QStringLiteral("currUser"), QStringLiteral("Anna"));
    // A new window selects the row named by currUser when it opens, and opening rebuilds nothing.
    w = reopen(w);
    QCOMPARE(w->cmbUser()->currentText(), QStringLiteral("Anna"));
    QCOMPARE(rebuilds(), 2);
}

void TestFrmSettings::deletingAsksAndLeavesCurrentUser()
{
    store(QStringLiteral("Users"), QStringLiteral("Anna|Ben|"));
    store(QStringLiteral("currUser"), QStringLiteral("Anna"));
    frmSettings *w = open();
    QCOMPARE(w->cmbUser()->currentText(), QStringLiteral("Anna"));

    // The recorder answers the next question No, so nothing is removed.
    m_seams->answerNext(false);
    w->cmdOK1()->click();
    QCOMPARE(m_seams->questions, QStringList{QStringLiteral("Are you sure you want to delete Anna?")});
    QCOMPARE(stored("Users"), QStringLiteral("Anna|Ben|"));

    // Ben's row removed through the list's own choice of row: Anna stays
    // current and shown.
    w->cmbUser()->setCurrentIndex(2);
    m_seams->answerNext(true);
    w->cmdOK1()->click();
    QCOMPARE(m_seams->questions.last(), QStringLiteral("Are you sure you want to delete Ben?"));
    QCOMPARE(stored("Users"), QStringLiteral("Anna|"));
    QCOMPARE(stored("currUser"), QStringLiteral("Anna"));
    QCOMPARE(w->cmbUser()->currentText(), QStringLiteral("Anna"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Preferences | User: Anna"));
    // Removing a user who is not current rebuilds nothing.
    QCOMPARE(rebuilds(), 0);
}

void TestFrmSettings::defaultUserCannotBeDeleted()
{
    store(QStringLiteral("Users"), QStringLiteral("Anna|"));
    // With no currUser stored, row 0, the default user, is selected.
    frmSettings *w = open();
    w->cmdOK1()->click();
    QCOMPARE(m_seams->messages, QStringList{QStringLiteral("You cannot delete the default user.")});
    QVERIFY(m_seams->questions.isEmpty());
    QCOMPARE(stored("Users"), QStringLiteral("Anna|"));
}

// The current user is deleted: the window must switch to the default user in the store, the list,
// the title, the boxes, the site list and the main window.
void TestFrmSettings::deletingTheCurrentUserMakesTheDefaultUserCurrent()
{
    store(QStringLiteral("Users"), QStringLiteral("Anna|Test|"));
    store(QStringLiteral("currUser"), QStringLiteral("Test"));
    store(QStringLiteral("DefaultSiteList"),
          QStringLiteral("Kids|http://kids.example/|False|False|False|False|False|saved,none.png|True*^*"));
    store(QStringLiteral("TestSiteList"), QStringLiteral("None"));
    store(QStringLiteral("TestchkPassword"), QStringLiteral("True"));
    // Test's own list is loaded first, so the single Kids site seen later can only come from
    // switching to the default user.
    modPebblenook::LoadPages();
    QVERIFY(modPebblenook::aClsWebsites.isEmpty()); // Test's own list
    frmSettings *w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("Preferences | User: Test"));
    QVERIFY(w->chkPassword()->isChecked());

    m_seams->answerNext(true);
    w->cmdOK1()->click();
    QCOMPARE(m_seams->questions, QStringList{QStringLiteral("Are you sure you want to delete Test?")});
    QCOMPARE(stored("Users"), QStringLiteral("Anna|"));

    // The default user is current: stored, shown in the list and the title,
    // its own settings and sites loaded, and the main window rebuilt for it.
    QCOMPARE(stored("currUser"), QStringLiteral("Default"));
    QCOMPARE(w->cmbUser()->currentIndex(), 0);
    QCOMPARE(w->cmbUser()->currentText(), QStringLiteral("Default"));
    QCOMPARE(w->cmbUser()->count(), 2);
    QCOMPARE(w->windowTitle(), QStringLiteral("Preferences | User: Default"));
    QVERIFY(!w->chkPassword()->isChecked());
    QCOMPARE(modPebblenook::aClsWebsites.size(), 1);
    QCOMPARE(modPebblenook::aClsWebsites.first()->Name, QStringLiteral("Kids"));
    QCOMPARE(rebuilds(), 1);
    // The double records the main window's title; the rebuild for the default user sets it.
    QVERIFY2(m_windows->mainTitle.endsWith(QStringLiteral("User: Default")), qPrintable(m_windows->mainTitle));
    QCOMPARE(stored("TestchkPassword"), QStringLiteral("True")); // the deleted user's settings stay

    // Delete now means the default user, which stays.
    w->cmdOK1()->click();
    QCOMPARE(m_seams->messages, QStringList{QStringLiteral("You cannot delete the default user.")});
    // The refused Delete asks no second question.
    QCOMPARE(m_seams->questions.size(), 1);

    // A new window opens for the default user.
    w = reopen(w);
    QCOMPARE(w->cmbUser()->currentIndex(), 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("Preferences | User: Default"));
}

// ---- Exit password and kid-mode options --------------------------------------------

void TestFrmSettings::defaultUserIsTheFirstRowInEveryLanguage_data()
{
    // Each row names a language in the bundled files and the default user's caption in it.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("caption"); // the default user's name in that language
    QTest::newRow("German") << QStringLiteral("German - Deutsch") << QStringLiteral("Standard");
    QTest::newRow("Spanish") << QStringLiteral("Spanish - Espa\u00f1ol") << QStringLiteral("Predeterminado");
}

void TestFrmSettings::defaultUserIsTheFirstRowInEveryLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, caption);
    // The bundled language texts are written into the program folder before LoadLang reads them.
    QVERIFY(modLanguages::langFile::writeFile(m_home.programFile(QStringLiteral("Localization.xml")), Localization()));
    QVERIFY(modLanguages::langFile::writeFile(m_home.programFile(QStringLiteral("LocalizationGlobal.xml")), LocalizationGlobal()));
    modLanguages::LoadLang(language);
    QCOMPARE(modLanguages::getCaption(QStringLiteral("MSG_DEFAULTUSER")), caption);

    // A child named like the default user's caption (added while the program spoke English).
    store(QStringLiteral("Users"), caption + QStringLiteral("|Zoe|"));
    frmSettings *w = open();
    QComboBox *users = w->cmbUser();
    QCOMPARE(users->count(), 3);
    // currUser is absent, so the default user's row is selected, not the child who shares its
    // caption.
    QCOMPARE(users->currentIndex(), 0);

    // The next Add keeps the child.
    w->txtAddUser()->setText(QStringLiteral("Mia"));
    w->cmdOK()->click();
    QCOMPARE(stored("Users"), caption + QStringLiteral("|Zoe|Mia|"));

    // The child's row makes the child current; the first row the default user.
    users->setCurrentIndex(1);
    emit users->activated(1);
    QCOMPARE(stored("currUser"), caption);
    QCOMPARE(w->windowTitle().section(QStringLiteral(": "), -1), caption);
    users->setCurrentIndex(0);
    emit users->activated(0);
    // Row 0 stores "Default" whatever the language shows.
    QCOMPARE(stored("currUser"), QStringLiteral("Default"));

    // Delete refuses the first row only.
    w->cmdOK1()->click();
    // One refusal message, in the loaded language, and no question asked.
    QCOMPARE(m_seams->messages, QStringList{modLanguages::getCaption(QStringLiteral("MSG_DEFAULTUSER2"))});
    QVERIFY(m_seams->questions.isEmpty());

    // A window opened for the child shows the child's row, and Delete removes it.
    store(QStringLiteral("currUser"), caption);
    w = reopen(w);
    // With currUser set to the caption, the child's row 1 is selected rather than row 0.
    QCOMPARE(w->cmbUser()->currentIndex(), 1);
    m_seams->answerNext(true);
    w->cmdOK1()->click();
    QCOMPARE(m_seams->questions.size(), 1);
    QVERIFY(m_seams->questions.first().contains(caption));
    // Still the single message from the earlier refusal; deleting the child added none.
    QCOMPARE(m_seams->messages.size(), 1);
    QCOMPARE(stored("Users"), QStringLiteral("Zoe|Mia|"));
    // Row 0 keeps the default user's caption after the child with the same text is gone.
    QCOMPARE(w->cmbUser()->itemText(0), caption);

    // The default user is current again, in the list's first row; Delete
    // again is taken for it and removes no one.
    QCOMPARE(stored("currUser"), QStringLiteral("Default"));
    QCOMPARE(w->cmbUser()->currentIndex(), 0);
    QCOMPARE(w->cmbUser()->currentText(), caption);
    m_seams->answerNext(true);
    w->cmdOK1()->click();
    QCOMPARE(m_seams->messages.size(), 2);
    QCOMPARE(m_seams->messages.last(), modLanguages::getCaption(QStringLiteral("MSG_DEFAULTUSER2")));
    QCOMPARE(m_seams->questions.size(), 1);
    QCOMPARE(stored("Users"), QStringLiteral("Zoe|Mia|"));
    QCOMPARE(w->cmbUser()->count(), 3);
}

void TestFrmSettings::passwordPairStoresVerifierOnly()
{
    frmSettings *w = open();
    // Tab 1 holds the password fields.
    w->TabPanel1()->setCurrentIndex(1);
    // txtPassword1 is the first field and txtPassword the confirmation; nothing is stored while
    // either is typed into.
    QTest::keyClicks(w->txtPassword1(), QStringLiteral("Hedgehog"));
    QCOMPARE(stored("txtPassword"), kAbsent); // confirmation still empty
    QTest::keyClicks(w->txtPassword(), QStringLiteral("hEDGEHOG"));
    // The two texts differ only in letter case and count as matching, so the mark changes.
    QCOMPARE(w->imgPass()->backdrop(), v_1_0906());
    // Typing waits on no verifier: it is made once the password is committed.
    QCOMPARE(stored("txtPassword"), kAbsent);
    QTest::keyClick(w->txtPassword(), Qt::Key_Return);
    const QString verifier = stored("txtPassword");
    // Only a verifier is stored, starting with the pbkdf2-sha256 tag; the password text itself is
    // not stored.
    QVERIFY(verifier.startsWith(QStringLiteral("pbkdf2-sha256$")));
    // Leaving the field after Return commits the same text: nothing is made again.
    w->txtPassword1()->setFocus();
    emit w->txtPassword()->editingFinished();
    QCOMPARE(stored("txtPassword"), verifier);

    // The kid-mode exit accepts it in other letter case.
    QVERIFY(modExitPassword::checkExitPassword(QStringLiteral("HEDGEhog")));
    // The check ignores letter case but not a trailing blank.
    QVERIFY(!modExitPassword::checkExitPassword(QStringLiteral("Hedgehog ")));

    // The text is nowhere in the database.
    QProcess sqlite;
    // Needs the sqlite3 program on the PATH; the case waits up to 10 s for its dump of every
    // stored name and value.
    sqlite.start(QStringLiteral("sqlite3"), {modPrefsStore::DBPrefs, QStringLiteral("SELECT Name, Value FROM prefs;")});
    QVERIFY(sqlite.waitForFinished(10000));
    const QString dump = QString::fromUtf8(sqlite.readAllStandardOutput());
    QVERIFY2(dump.contains(QStringLiteral("txtPassword|pbkdf2-sha256$")), qPrintable(dump));
    QVERIFY(!dump.contains(QStringLiteral("hedgehog"), Qt::CaseInsensitive));
    QFile raw(modPrefsStore::DBPrefs);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The raw file bytes are lowercased before the search, so no spelling of the word may appear
    // anywhere in the database file.
    QVERIFY(!raw.readAll().toLower().contains("hedgehog"));

    // A new window never shows it, only the mark.
    w = reopen(w);
    QVERIFY(w->txtPassword()->text().isEmpty() && w->txtPassword1()->text().isEmpty());
    // The fields come up empty, but the mark shows that a password is set.
    QCOMPARE(w->imgPass()->backdrop(), v_1_0906());
}

void TestFrmSettings::passwordMismatchAndEmptyConfirmation()
{
    // A stored password to compare against: every step below must leave "otter" in place until a
    // matching pair is committed.
    modExitPassword::setExitPassword(QStringLiteral("Otter"));
    frmSettings *w = open();
    const QString before = stored("txtPassword");
    QTest::keyClicks(w->txtPassword1(), QStringLiteral("Beaver"));
    QTest::keyClicks(w->txtPassword(), QStringLiteral("B"));
    // "Beaver" against "B" differs, so the mark shows no match.
    QCOMPARE(w->imgPass()->backdrop(), v_1_0907());
    QCOMPARE(stored("txtPassword"), before); // nothing is stored while typing
    emit w->txtPassword()->editingFinished();
    QCOMPARE(stored("txtPassword"), before); // committed while the fields differ: the password stays
    QCOMPARE(m_seams->messages, QStringList{kPasswordsDiffer});
    // The message is given once per pair of texts; committing the other field with the same pair
    // gives nothing more.
    emit w->txtPassword1()->editingFinished(); // the same pair again says nothing more
    QCOMPARE(m_seams->messages.size(), 1);
    QTest::keyClicks(w->txtPassword(), QStringLiteral("eaver"));
    QCOMPARE(w->imgPass()->backdrop(), v_1_0906());
    // A matching pair is not stored by typing alone.
    QVERIFY(!modExitPassword::checkExitPassword(QStringLiteral("beaver")));
    QVERIFY(modExitPassword::checkExitPassword(QStringLiteral("otter")));
    // Closing the window commits what the fields hold.
    w->close();
    QVERIFY(modExitPassword::checkExitPassword(QStringLiteral("beaver")));
    // Flushes the deletion of the closed window so that open() makes a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = open();
    QTest::keyClicks(w->txtPassword1(), QStringLiteral("Otter"));
    QTest::keyClicks(w->txtPassword(), QStringLiteral("Otter"));
    emit w->txtPassword()->editingFinished();

    // Emptying the confirmation at once leaves the password as it is.
    w->txtPassword()->selectAll();
    QTest::keyClick(w->txtPassword(), Qt::Key_Delete);
    emit w->txtPassword()->editingFinished();
    QVERIFY(modExitPassword::checkExitPassword(QStringLiteral("otter")));
    QCOMPARE(w->imgPass()->backdrop(), v_1_0906());
    QCOMPARE(m_seams->messages.size(), 1);
}

// A typo in the confirmation, committed with Tab as a parent does.
void TestFrmSettings::passwordTypoKeepsTheStoredPassword()
{
    modExitPassword::setExitPassword(QStringLiteral("OldPass1"));
    store(QStringLiteral("DefaultchkPassword"), QStringLiteral("True"));
    frmSettings *w = open();
    w->TabPanel1()->setCurrentIndex(1);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w, pnTest::kConditionWait));
    w->txtPassword1()->setFocus();
    QTest::keyClicks(w->txtPassword1(), QStringLiteral("NewPass9"));
    QTest::keyClick(w->txtPassword1(), Qt::Key_Tab);
    // Tab order runs from txtPassword1 to txtPassword.
    QCOMPARE(QApplication::focusWidget(), w->txtPassword());
    QVERIFY(m_seams->messages.isEmpty()); // no confirmation yet
    QTest::keyClicks(w->txtPassword(), QStringLiteral("NewPass8"));
    // Leaving the confirmation with "NewPass8" commits a mismatched pair, which gives the message
    // and keeps the old password.
    QTest::keyClick(w->txtPassword(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != w->txtPassword());

    QVERIFY(modExitPassword::isExitPasswordSet());
    QVERIFY(modExitPassword::checkExitPassword(QStringLiteral("oldpass1")));
    // An empty text is refused while a password is set.
    QVERIFY(!modExitPassword::checkExitPassword(QString())); // kid mode is not left without it
    QVERIFY(modExitPassword::checkExitPassword(QStringLiteral("OLDPASS1")));
    QCOMPARE(m_seams->messages, QStringList{kPasswordsDiffer});
    QCOMPARE(w->imgPass()->backdrop(), v_1_0907());

    // The corrected confirmation stores the new password.
    w->txtPassword()->setFocus();
    w->txtPassword()->selectAll();
    QTest::keyClicks(w->txtPassword(), QStringLiteral("NewPass9"));
    QTest::keyClick(w->txtPassword(), Qt::Key_Return);
    QVERIFY(modExitPassword::checkExitPassword(QStringLiteral("newpass9")));
    QCOMPARE(w->imgPass()->backdrop(), v_1_0906());
    // The corrected pair is stored without another message.
    QCOMPARE(m_seams->messages.size(), 1);

    // A window closed while the fields differ keeps the password too, and says so.
    QTest::keyClick(w->txtPassword(), Qt::Key_Backspace);
    w->close();
    QVERIFY(modExitPassword::checkExitPassword(QStringLiteral("newpass9")));
    // Closing gives the message a second time and keeps the last stored password.
    QCOMPARE(m_seams->messages, (QStringList{kPasswordsDiffer, kPasswordsDiffer}));
}

void TestFrmSettings::passwordRemovedOnlyWhenBothFieldsAreEmptiedAndSaidSo()
{
    // The password must go only when both fields were typed into and then emptied.
    modExitPassword::setExitPassword(QStringLiteral("Otter"));
    frmSettings *w = open();
    w->TabPanel1()->setCurrentIndex(1);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w, pnTest::kConditionWait));

    // Passing through the empty fields, or emptying one of them, keeps it.
    w->txtPassword1()->setFocus();
    // Passing through the empty fields with Tab alone does not count as emptying them.
    QTest::keyClick(w->txtPassword1(), Qt::Key_Tab);
    QTest::keyClick(w->txtPassword(), Qt::Key_Tab);
    // Emptying only txtPassword1 and committing with Return keeps the password and gives no
    // message.
    QTest::keyClicks(w->txtPassword1(), QStringLiteral("x"));
    QTest::keyClick(w->txtPassword1(), Qt::Key_Backspace);
    QTest::keyClick(w->txtPassword1(), Qt::Key_Return);
    QVERIFY(modExitPassword::isExitPasswordSet());
    QCOMPARE(w->imgPass()->backdrop(), v_1_0906());

    QVERIFY(m_seams->messages.isEmpty());

    // Both emptied: no password, and the parent is told so.
    QTest::keyClicks(w->txtPassword(), QStringLiteral("y"));
    QTest::keyClick(w->txtPassword(), Qt::Key_Backspace);
    QTest::keyClick(w->txtPassword(), Qt::Key_Return);
    QVERIFY(!modExitPassword::isExitPasswordSet());
    // With no password, the empty text is accepted.
    QVERIFY(modExitPassword::checkExitPassword(QString()));
    QCOMPARE(w->imgPass()->backdrop(), v_1_0907());
    QCOMPARE(m_seams->messages, QStringList{kPasswordRemoved});
    // The removal message is not repeated when the other field commits.
    emit w->txtPassword1()->editingFinished(); // told once
    QCOMPARE(m_seams->messages, QStringList{kPasswordRemoved});

    // Emptied and left by closing the window: told as well.
    modExitPassword::setExitPassword(QStringLiteral("Otter"));
    w = reopen(w);
    w->TabPanel1()->setCurrentIndex(1);
    QTest::keyClicks(w->txtPassword1(), QStringLiteral("x"));
    QTest::keyClick(w->txtPassword1(), Qt::Key_Backspace);
    QTest::keyClicks(w->txtPassword(), QStringLiteral("y"));
    QTest::keyClick(w->txtPassword(), Qt::Key_Backspace);
    // Drops the earlier records, so only what closing says is counted.
    m_seams->clearRecords();
    w->close();
    QVERIFY(!modExitPassword::isExitPasswordSet());
    QCOMPARE(m_seams->messages, QStringList{kPasswordRemoved});

    // A window opened and closed untouched leaves a password alone.
    modExitPassword::setExitPassword(QStringLiteral("Otter"));
    w = reopen(w);
    w->close();
    // Opening and closing the window without typing leaves the password as it was.
    QVERIFY(modExitPassword::checkExitPassword(QStringLiteral("otter")));
}

void TestFrmSettings::passwordPromptEndsKidModeOnlyWhileOn()
{
    modExitPassword::setExitPassword(QStringLiteral("Badger"));
    // The prompt is a separate window with its own single instance.
    frmPass *prompt = frmPass::instance();
    QCOMPARE(prompt->windowTitle(), QStringLiteral("Password Required"));

    // With kid mode off, even a correct password ends nothing and gives no message.
    prompt->txtPass()->setText(QStringLiteral("badger"));
    prompt->cmdOK()->click();
    QVERIFY(m_seams->messages.isEmpty());
    QVERIFY(!m_events.contains(QStringLiteral("close kid"))); // kid mode is off: nothing to end

    // The double reports a kid window as open, and kid mode is on with a start time.
    m_windows->kidOpen = true;
    modPebblenook::bKidsMode = true;
    modPebblenook::dStartedBrowsing = QDateTime::currentDateTime();
    prompt->txtPass()->setText(QStringLiteral("Badgers"));
    QTest::keyClick(prompt->txtPass(), Qt::Key_Return);
    // A wrong password gives the message and kid mode stays on.
    QCOMPARE(m_seams->messages, QStringList{QStringLiteral("That password was not correct.")});
    QVERIFY(modPebblenook::bKidsMode);

    // The right password in other letter case ends kid mode and asks the double to close the kid
    // window.
    prompt->txtPass()->setText(QStringLiteral("BADGER"));
    QTest::keyClick(prompt->txtPass(), Qt::Key_Return);
    QVERIFY(!modPebblenook::bKidsMode);
    QVERIFY(m_events.contains(QStringLiteral("close kid")));
    QVERIFY(frmPass::existing()); // the prompt stays open
}

// Per-user options are keyed with the user's name, global ones without it.
void TestFrmSettings::kidModeOptionsStorePerUser()
{
    store(QStringLiteral("Users"), QStringLiteral("Anna|"));
    frmSettings *w = open();
    w->chkTimeout()->click();
    w->chkPassword()->click();
    w->chkRunStart()->click();
    // Kiosk starts ticked, so the click stores "False".
    w->chkKiosk()->click();
    QCOMPARE(stored("DefaultchkTimeout"), QStringLiteral("True"));
    QCOMPARE(stored("DefaultchkPassword"), QStringLiteral("True"));
    QCOMPARE(stored("DefaultchkRunStart"), QStringLiteral("True"));
    QCOMPARE(stored("DefaultchkKiosk"), QStringLiteral("False"));
    emit w->cmbUser()->activated(1);
    QVERIFY(!w->chkPassword()->isChecked()); // Anna has her own
    // Switching users writes none of the new user's boxes.
    QCOMPARE(stored("AnnachkTimeout"), kAbsent);

    // Global options are the same for every user.
    w->chkLogBad()->click();
    w->chkSound()->click();
    // The search text is stored on every keystroke.
    QTest::keyClicks(w->txtSearch(), QStringLiteral("x"));
    QCOMPARE(stored("chkLogBad"), QStringLiteral("True"));
    QCOMPARE(stored("chkLogGood"), kAbsent);
    QCOMPARE(stored("chkSound"), QStringLiteral("False"));
    QCOMPARE(stored("txtSearch"), modDefaults::strDefaultSearch + QStringLiteral("x"));
    w->txtSearch()->selectAll();
    QTest::keyClick(w->txtSearch(), Qt::Key_Delete);
    // Emptying the search stores empty text, not a missing key.
    QCOMPARE(stored("txtSearch"), QString());
}

void TestFrmSettings::minutesStoreAsTyped()
{
    frmSettings *w = open();
    // Clearing the field stores nothing that this case reads.
    w->txtTimeout()->clear();
    QTest::keyClicks(w->txtTimeout(), QStringLiteral("4"));
    QCOMPARE(stored("DefaulttxtTimeout"), QStringLiteral("4"));
    QTest::keyClicks(w->txtTimeout(), QStringLiteral("5"));
    // Each keystroke stores the whole text: "4", then "45".
    QCOMPARE(stored("DefaulttxtTimeout"), QStringLiteral("45"));
    QTest::keyClicks(w->txtTimeout(), QStringLiteral("m"));
    // "45m" is not a number, so the stored value stays "45".
    QCOMPARE(stored("DefaulttxtTimeout"), QStringLiteral("45"));
}

void TestFrmSettings::fieldArrows_data()
{
    // "field" picks the line edit and its arrows; "before" is set before one press and "after" is
    // the text expected.
    QTest::addColumn<QString>("field"); // minutes, text or thumb
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("after");
    // Down never goes below 1: 1 stays 1 and 0 becomes 1.
    QTest::newRow("minutes down on 1") << "minutes" << "1" << false << "1";
    QTest::newRow("minutes down on 0") << "minutes" << "0" << false << "1";
    // Up has no cap at 99.
    QTest::newRow("minutes up on 99") << "minutes" << "99" << true << "100";
    // Letters are left as they are.
    QTest::newRow("minutes letters") << "minutes" << "ab" << true << "ab";
    // The text size is trimmed before the step: " 14 " becomes 15.
    QTest::newRow("text size trims") << "text" << " 14 " << true << "15";
    QTest::newRow("text size down on 0") << "text" << "0" << false << "1";
    // The thumbnail size is not trimmed, so " 14 " is left unchanged.
    QTest::newRow("thumbnail does not trim") << "thumb" << " 14 " << true << " 14 ";
    QTest::newRow("thumbnail down") << "thumb" << "200" << false << "199";
}

void TestFrmSettings::fieldArrows()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(bool, up);
    QFETCH(QString, after);
    frmSettings *w = open();
    // The minutes field pairs with UpDownArrows2, the text size with UpDownArrows3 and the
    // thumbnail size with UpDownArrows1.
    QLineEdit *edit = field == QStringLiteral("minutes") ? w->txtTimeout()
                      : field == QStringLiteral("text")  ? w->txtTextSize()
                                                         : w->txtThumbSize();
    UpDownArrows *arrows = field == QStringLiteral("minutes") ? w->UpDownArrows2()
                           : field == QStringLiteral("text")  ? w->UpDownArrows3()
                                                              : w->UpDownArrows1();
    edit->setText(before);
    // The arrow's signal is emitted directly, as one press.
    emit(up ? arrows->up() : arrows->down());
    QCOMPARE(edit->text(), after);
}

// ---- Log -------------------------------------------------------------------------------

void TestFrmSettings::logButtons()
{
    frmSettings *w = open();
    const QString log = m_home.programFile(QStringLiteral("log.txt"));
    // With no log file, Delete does nothing and says nothing.
    w->cmdDeleteLog()->click(); // no log: nothing at all
    QVERIFY(m_seams->messages.isEmpty());

    // The first View makes an empty log file and opens nothing; the second opens it.
    w->cmdViewLog()->click();
    QVERIFY(QFileInfo(log).isFile());
    QCOMPARE(QFileInfo(log).size(), 0);
    QVERIFY(m_seams->openedUrls.isEmpty());
    QVERIFY(m_seams->messages.isEmpty());

    w->cmdViewLog()->click();
    QCOMPARE(m_seams->openedUrls, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(log).absoluteFilePath())});

    w->cmdDeleteLog()->click();
    QVERIFY(!QFileInfo::exists(log));
    // The message names the absolute path.
    QCOMPARE(m_seams->messages,
             QStringList{QStringLiteral("Deleted log file ") + QFileInfo(log).absoluteFilePath()});
}

void TestFrmSettings::clearLogThatCannotGoReportsError()
{
    frmSettings *w = open();
    const QString log = m_home.programFile(QStringLiteral("log.txt"));
    // A folder with content at the log's path makes the delete fail.
    QVERIFY(QDir().mkpath(log + QStringLiteral("/inside"))); // a folder where the log should be
    w->cmdDeleteLog()->click();
    QVERIFY(QFileInfo(log).isDir());
    QCOMPARE(m_seams->messages.size(), 1);
    // The failure gives a message that is not the success text.
    QVERIFY(!m_seams->messages[0].startsWith(QStringLiteral("Deleted log file")));
    // View with a folder there gives its own message and opens nothing.
    w->cmdViewLog()->click();
    QCOMPARE(m_seams->messages.size(), 2);
    QVERIFY(m_seams->openedUrls.isEmpty());
}

// ---- Sizes -------------------------------------------------------------------------------

void TestFrmSettings::sizeStoredOnceAfterPause()
{
    frmSettings *w = open();
    w->txtTextSize()->clear();
    // The pause is counted in the window's own ticks (15 of 100 ms), so the
    // test counts them too: a busy machine that delays the test delays them.
    QTest::keyClicks(w->txtTextSize(), QStringLiteral("1"));
    // iTimTxtTextSize counts the window's 100 ms ticks.
    QVERIFY(pnTest::waitUntil([w] { return w->iTimTxtTextSize >= 3; }));
    QTest::keyClicks(w->txtTextSize(), QStringLiteral("8"));
    // At 10 ticks the 15-tick pause has not passed, so nothing is stored yet.
    QVERIFY(pnTest::waitUntil([w] { return w->iTimTxtTextSize >= 10; })); // more than "1" had
    QCOMPARE(stored("DefaulttxtTextSize"), kAbsent);
    QCOMPARE(rebuilds(), 0);
    // The whole "18" is stored once, not "1" first.
    QTRY_COMPARE_WITH_TIMEOUT(stored("DefaulttxtTextSize"), QStringLiteral("18"), pnTest::kConditionWait);
    QCOMPARE(rebuilds(), 1);
    QVERIFY(homePage().contains(QStringLiteral("font-size: 18px;")));
    // The timer stops after storing, and 300 ms later there is still only one rebuild.
    QVERIFY(!w->timTxtTextSize()->isActive());
    QTest::qWait(300);
    QCOMPARE(rebuilds(), 1);
}

void TestFrmSettings::sizeWithLettersStoresNothing()
{
    frmSettings *w = open();
    w->txtThumbSize()->clear();
    QTest::keyClicks(w->txtThumbSize(), QStringLiteral("big"));
    // The timer runs out and stops; text with letters is not stored and nothing is rebuilt.
    QTRY_VERIFY_WITH_TIMEOUT(!w->timTxtThumbSize()->isActive(), pnTest::kConditionWait);
    QCOMPARE(stored("DefaulttxtThumbSize"), kAbsent);
    QCOMPARE(rebuilds(), 0);
}

void TestFrmSettings::sizeArrowsStoreOnceAfterPause()
{
    frmSettings *w = open();
    for (int i = 0; i < 5; ++i)
        emit w->UpDownArrows3()->up();
    QCOMPARE(w->txtTextSize()->text(), QStringLiteral("19"));
    // 200 down gives 199; each size has its own timer, so there is one store and one rebuild per
    // field, two in all.
    emit w->UpDownArrows1()->down(); // the other size runs its own delay
    QTRY_COMPARE_WITH_TIMEOUT(stored("DefaulttxtThumbSize"), QStringLiteral("199"), pnTest::kConditionWait);
    QTRY_COMPARE_WITH_TIMEOUT(stored("DefaulttxtTextSize"), QStringLiteral("19"), pnTest::kConditionWait);
    QCOMPARE(rebuilds(), 2);
}

void TestFrmSettings::pendingValuesStoredOnClose_data()
{
    // "quit" chooses between closing the window and the application's aboutToQuit.
    QTest::addColumn<bool>("quit");
    QTest::newRow("the window closes") << false;
    // Ctrl+Q or a logout's signal: the event loop ends with the window open.
    QTest::newRow("the program ends") << true;
}

// A size still waiting for its pause, and an exit password typed into both
// fields (the mark showing that they match) with the confirmation field not
// left yet: the window's close keeps them, and so does the program's end.
void TestFrmSettings::pendingValuesStoredOnClose()
{
    QFETCH(bool, quit);
    frmSettings *w = open();
    w->txtThumbSize()->setText(QStringLiteral("150"));
    QTest::keyClicks(w->txtPassword1(), QStringLiteral("Heron7"));
    QTest::keyClicks(w->txtPassword(), QStringLiteral("heron7"));
    QCOMPARE(w->imgPass()->backdrop(), v_1_0906());
    QVERIFY(!modExitPassword::isExitPasswordSet());
    if (quit)
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit"));
    else
        w->close();
    // The pending size is stored at once, without waiting out the pause, and the page is rebuilt
    // once.
    QCOMPARE(stored("DefaulttxtThumbSize"), QStringLiteral("150"));
    QCOMPARE(rebuilds(), 1);
    // The matching pair is committed even though the confirmation field was never left, and no
    // message is given.
    QVERIFY(modExitPassword::checkExitPassword(QStringLiteral("HERON7")));
    QVERIFY(m_seams->messages.isEmpty());
}

// ---- Background and colours ------------------------------------------------------------

void TestFrmSettings::backgroundTypesChangeThePage_data()
{
    // "picture" is the src the page's background img must have, or "" when the page has no
    // background picture.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("picture"); // the page's background picture, "" for none
    QTest::newRow("random colour") << 0 << "";
    QTest::newRow("chosen colour") << 1 << "";
    QTest::newRow("chosen picture") << 2 << "own.png";
    QTest::newRow("preset picture") << 3 << "Defaultbackground.jpg";
}

void TestFrmSettings::backgroundTypesChangeThePage()
{
    QFETCH(int, type);
    QFETCH(QString, picture);
    // The type stored is 1 with the colour 10, 20, 30, which the page writes as #0a141e (0x0a,
    // 0x14, 0x1e).
    store(QStringLiteral("Defaultbgtype"), QStringLiteral("1"));
    store(QStringLiteral("Defaultr"), QStringLiteral("10"));
    store(QStringLiteral("Defaultg"), QStringLiteral("20"));
    store(QStringLiteral("Defaultb"), QStringLiteral("30"));
    QVERIFY(QDir().mkpath(m_home.programFolder()));
    // own.png must already be in the program folder for type 2 to show it.
    QVERIFY(QFile::copy(makePicture(QStringLiteral("own.png"), Qt::red), m_home.programFile(QStringLiteral("own.png"))));
    store(QStringLiteral("DefaultbkgImageName"), QStringLiteral("own.png"));
    frmSettings *w = open();
    // Type 1 is already stored, so type 0 is clicked first and the click on type 1 is a real
    // change; that makes two rebuilds instead of one.
    if (type == 1)
        w->rbBackground(0)->click(); // from another type
    w->rbBackground(type)->click();
    QCOMPARE(stored("Defaultbgtype"), QString::number(type));
    QCOMPARE(rebuilds(), type == 1 ? 2 : 1);
    const QString page = homePage();
    if (type == 0) {
        // The page's colour is compared with modPebblenook::cColor, which this case does not set.
        const QColor colour = modPebblenook::cColor; // the page draws its own random colour
        QVERIFY(page.contains(QStringLiteral("bgcolor=\"%1\"").arg(colour.name())));
    }
    if (type == 1) {
        QVERIFY(page.contains(QStringLiteral("bgcolor=\"#0a141e\"")));
        QVERIFY(w->cmdColor()->isEnabled());
    }
    QCOMPARE(w->cmdBrowse()->isEnabled(), type == 2);
    // The preview canvas shows for types 2 and 3 only.
    QCOMPARE(!w->Canvas1()->isHidden(), type >= 2);
    if (picture.isEmpty()) {
        // The colour types put no background img in the page.
        QVERIFY(!page.contains(QStringLiteral("id=\"bg\"")));
    } else {
        QVERIFY2(page.contains(QStringLiteral("<img src=\"") + picture + QStringLiteral("\" id=\"bg\"")), qPrintable(page));
        QVERIFY(!w->Canvas1()->backdrop().isNull());
    }
    if (type == 2) // the chosen picture is rewritten as JPEG under its own name
        QVERIFY(QFile(m_home.programFile(QStringLiteral("own.png"))).open(QIODevice::ReadOnly));
}

void TestFrmSettings::presetThumbnailWritesUserBackground()
{
    // The case starts from type 1, so the click must change the type as well.
    store(QStringLiteral("Defaultbgtype"), QStringLiteral("1"));
    frmSettings *w = open();
    // imgBkg(11) is the twelfth thumbnail; the index is stored as "11", and the file and bundle
    // data carry 12 in their names.
    emit w->imgBkg(11)->mouseDown();
    QVERIFY(w->rbBackground(3)->isChecked());
    QVERIFY(w->cmdColor()->isEnabled()); // left as it was
    QCOMPARE(stored("Defaultbgtype"), QStringLiteral("3"));
    QCOMPARE(stored("DefaultpreSetBKG"), QStringLiteral("11"));
    // The preset is written under the user's name plus "background.jpg".
    QCOMPARE(stored("DefaultbkgImageName"), QStringLiteral("Defaultbackground.jpg"));
    QVERIFY(QFileInfo::exists(m_home.programFile(QStringLiteral("bkgPic12")))); // the preview's copy
    QImage written(m_home.programFile(QStringLiteral("Defaultbackground.jpg")));
    QImage preset12;
    QVERIFY(preset12.loadFromData(bkgPic12()));
    // The written file has the size of the bundled preset.
    QCOMPARE(written.size(), preset12.size());
    // One rebuild for the type change and one for the click.
    QCOMPARE(rebuilds(), 2); // the type change, then the click
    QVERIFY(homePage().contains(QStringLiteral("<img src=\"Defaultbackground.jpg\" id=\"bg\"")));

    // Choosing an image next shows that preset, since it names the user's file.
    w->rbBackground(2)->click();
    QVERIFY(!w->Canvas1()->backdrop().isNull());
}

void TestFrmSettings::chosenPictureKeepsNameAndHoldsJpeg()
{
    store(QStringLiteral("Defaultbgtype"), QStringLiteral("2"));
    frmSettings *w = open();
    QVERIFY(w->cmdBrowse()->isEnabled());
    const QString chosen = makePicture(QStringLiteral("kitten.png"), Qt::blue);
    // The recorder hands this path to the next file chooser.
    m_seams->chooseFileNext(chosen);
    w->cmdBrowse()->click();
    QCOMPARE(m_seams->fileChoices.size(), 1);
    QCOMPARE(m_seams->fileChoices[0].title, QStringLiteral("Open Image"));
    QCOMPARE(m_seams->fileChoices[0].prompt, QStringLiteral("Select Image:"));
    QCOMPARE(m_seams->fileChoices[0].cancelButton, QStringLiteral("Cancel"));
    // The copy keeps the chosen file's name.
    QCOMPARE(stored("DefaultbkgImageName"), QStringLiteral("kitten.png"));
    QFile copy(m_home.programFile(QStringLiteral("kitten.png")));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // The copy starts with the JPEG start-of-image bytes even though its name ends in .png.
    QVERIFY(copy.read(3).startsWith("\xFF\xD8\xFF"));
    // The chooser's last folder becomes the chosen picture's folder.
    QCOMPARE(QFileInfo(modGlobals::lastFolder).canonicalFilePath(), QFileInfo(m_pictures.path()).canonicalFilePath());
    QCOMPARE(rebuilds(), 1);
    QVERIFY(homePage().contains(QStringLiteral("<img src=\"kitten.png\" id=\"bg\"")));
    const QColor shown = w->Canvas1()->backdrop().pixelColor(10, 10);
    // The preview shows the blue picture; a tolerance of 15 allows for JPEG's loss.
    QVERIFY(shown.blue() > 240 && shown.red() < 16 && shown.green() < 16);

    // The next chooser opens in the same folder; choosing it again replaces the user's own copy.
    m_seams->chooseFileNext(chosen);
    w->cmdBrowse()->click();
    // The second chooser opens in that folder.
    QCOMPARE(m_seams->fileChoices[1].initialFolder, modGlobals::lastFolder);
    QCOMPARE(stored("DefaultbkgImageName"), QStringLiteral("kitten.png"));
    // Choosing the same picture again replaces the user's own copy instead of making a
    // chosen1.png.
    QVERIFY(!QFileInfo::exists(m_home.programFile(QStringLiteral("chosen1.png"))));
}

void TestFrmSettings::chosenPictureNeverReplacesProgramFiles_data()
{
    // "name" is the chosen picture's name; "kept" is the name its copy gets, "" when no copy is
    // made.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kept"); // the name the copy gets, "" for no copy
    // Names of the program's own files get no copy at all.
    QTest::newRow("log file") << "log.txt" << "";
    QTest::newRow("settings") << "prefs.rsd" << "";
    QTest::newRow("home page") << "pnhomepage.html" << "";
    // Names the program uses for pictures get the copy as chosen1, keeping the extension.
    QTest::newRow("numbered site picture") << "3.jpg" << "chosen1.jpg";
    QTest::newRow("preset picture") << "bkgPic04.jpg" << "chosen1.jpg";
    QTest::newRow("preset preview") << "thbkgPic01.jpg" << "chosen1.jpg";
    QTest::newRow("another user's background") << "Annabackground.jpg" << "chosen1.jpg";
    QTest::newRow("scaled site picture") << "Resize0.jpg" << "chosen1.jpg";
    // An existing file that belongs to no one gets chosen1.png, so it is not replaced.
    QTest::newRow("existing file of someone else") << "taken.png" << "chosen1.png";
}

void TestFrmSettings::chosenPictureNeverReplacesProgramFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, kept);
    store(QStringLiteral("Defaultbgtype"), QStringLiteral("2"));
    frmSettings *w = open();
    const QString taken = m_home.programFile(QStringLiteral("taken.png"));
    // A green picture already in the program folder under a name no user has.
    QVERIFY(QFile::copy(makePicture(QStringLiteral("x.png"), Qt::green), taken));
    m_seams->chooseFileNext(makePicture(name, Qt::yellow));
    w->cmdBrowse()->click();

    // The green picture is untouched.
    QCOMPARE(QImage(taken).pixelColor(1, 1), QColor(Qt::green));
    QCOMPARE(stored("Defaultbgtype"), QStringLiteral("2")); // the store still reads
    // No log file was created by the copy.
    QVERIFY(!QFileInfo::exists(m_home.programFile(QStringLiteral("log.txt"))));
    QVERIFY(homePage().contains(QStringLiteral("</html>")));
    // Without a copy the page's own default stays the background picture.
    QCOMPARE(stored("DefaultbkgImageName"), kept.isEmpty() ? QStringLiteral("Defaultbackground.jpg") : kept);
    if (!kept.isEmpty())
        QCOMPARE(QImage(m_home.programFile(kept)).size(), QSize(64, 48));
    if (name != QStringLiteral("taken.png"))
        QVERIFY(QImage(m_home.programFile(name)).size() != QSize(64, 48));
    // The page is rebuilt even when no copy is made.
    QCOMPARE(rebuilds(), 1);
}

void TestFrmSettings::chosenPictureNeverReplacesAnotherUsersPicture_data()
{
    // Each row names the current user's background before, another user's green background, the
    // picture chosen and the name the current user ends up with.
    QTest::addColumn<QString>("own");    // the current user's background before
    QTest::addColumn<QString>("others"); // another user's background, green
    QTest::addColumn<QString>("chosen"); // the picture chosen, blue; "" for the other user's own file
    QTest::addColumn<QString>("kept");   // the current user's background after
    // The chosen name is the other user's name, which differs from the current user's in letter
    // case; the copy gets chosen1.png.
    QTest::newRow("other's name in small letters") << "Kitten.png"
                                                   << "kitten.png"
                                                   << "kitten.png"
                                                   << "chosen1.png";
    QTest::newRow("other's name in capitals") << "kitten.png"
                                              << "Kitten.png"
                                              << "Kitten.png"
                                              << "chosen1.png";
    // Both users name the same file, so replacing it would change the other user's picture too.
    QTest::newRow("a file both users show") << "kitten.png"
                                            << "kitten.png"
                                            << "kitten.png"
                                            << "chosen1.png";
    // The other user's own file is chosen from the data folder.
    QTest::newRow("other's file chosen in the data folder") << "Kitten.png"
                                                            << "kitten.png"
                                                            << ""
                                                            << "chosen1.png";
    // The current user's name exactly: the copy replaces the user's own file in place.
    QTest::newRow("own name exactly") << "kitten.png"
                                      << "Kitten.png"
                                      << "kitten.png"
                                      << "kitten.png";
}

// Two users whose pictures' names differ only in letter case: the file system
// tells them apart, so the current user's choice never replaces the other's.
void TestFrmSettings::chosenPictureNeverReplacesAnotherUsersPicture()
{
    QFETCH(QString, own);
    QFETCH(QString, others);
    QFETCH(QString, chosen);
    QFETCH(QString, kept);
    store(QStringLiteral("Users"), QStringLiteral("Anna|Ben|"));
    store(QStringLiteral("currUser"), QStringLiteral("Ben"));
    store(QStringLiteral("Benbgtype"), QStringLiteral("2"));
    store(QStringLiteral("BenbkgImageName"), own);
    store(QStringLiteral("AnnabkgImageName"), others);
    QVERIFY(QDir().mkpath(m_home.programFolder()));
    const QString ownFile = m_home.programFile(own);
    const QString othersFile = m_home.programFile(others);
    // The current user's picture is red, 64 by 48.
    QVERIFY(QFile::copy(makePicture(QStringLiteral("red.png"), Qt::red), ownFile));
    // When both users name the same file, one copy serves both.
    if (othersFile != ownFile)
        QVERIFY(QFile::copy(makePicture(QStringLiteral("green.png"), Qt::green), othersFile));
    // With no chosen name, the chooser returns the other user's file, green and 64 by 48.
    QString chosenFile = othersFile;
    QColor picked = Qt::green;
    QSize pickedSize(64, 48);
    if (!chosen.isEmpty()) {
        chosenFile = m_pictures.filePath(QStringLiteral("pick/") + chosen);
        QVERIFY(QDir().mkpath(QFileInfo(chosenFile).absolutePath()));
        picked = Qt::blue;
        // A chosen picture is blue and 40 by 30, so its copy can be told apart by size.
        pickedSize = QSize(40, 30);
        QImage blue(pickedSize, QImage::Format_RGB32);
        blue.fill(picked);
        QVERIFY(blue.save(chosenFile, "PNG"));
    }
    // Reads a file's bytes, or gives an empty array when it cannot be opened.
    const auto bytes = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    frmSettings *w = open(); // which may write the current user's picture again, in place
    // Taken after opening the window, so anything rewritten on opening is already in place.
    const QByteArray othersBefore = bytes(othersFile);
    QVERIFY(!othersBefore.isEmpty());
    m_seams->chooseFileNext(chosenFile);
    w->cmdBrowse()->click();

    // The other user's file keeps every byte, and its stored name stays.
    QCOMPARE(bytes(othersFile), othersBefore);
    QCOMPARE(stored("AnnabkgImageName"), others);
    QCOMPARE(stored("BenbkgImageName"), kept);
    const QImage shown(m_home.programFile(kept));
    // The current user's picture has the chosen picture's size.
    QCOMPARE(shown.size(), pickedSize);
    const QColor centre = shown.pixelColor(5, 5);
    // Blue and green within 16 of the chosen colour, which allows for JPEG's loss.
    QVERIFY(qAbs(centre.blue() - picked.blue()) < 16 && qAbs(centre.green() - picked.green()) < 16);
    QVERIFY(homePage().contains(QStringLiteral("<img src=\"") + kept + QStringLiteral("\" id=\"bg\"")));
}

void TestFrmSettings::chosenPictureThatCannotBeCopiedKeepsTheBackground_data()
{
    // true: a symbolic link to a file that cannot be read; false: text that is no picture.
    QTest::addColumn<bool>("unreadable"); // else: a file named as a picture that holds none
    QTest::newRow("reading fails half-way") << true;
    QTest::newRow("not a picture") << false;
}

void TestFrmSettings::chosenPictureThatCannotBeCopiedKeepsTheBackground()
{
    QFETCH(bool, unreadable);
    store(QStringLiteral("Defaultbgtype"), QStringLiteral("2"));
    store(QStringLiteral("DefaultbkgImageName"), QStringLiteral("holiday.png"));
    const QString background = m_home.programFile(QStringLiteral("holiday.png"));
    // The current background is green, 64 by 48.
    QVERIFY(QFile::copy(makePicture(QStringLiteral("first.png"), Qt::green), background));
    frmSettings *w = open();

    // A picture of the same name whose reading fails half-way (a file as far
    // as its folder says, whose bytes cannot be read), or that holds no picture.
    const QString chosen = m_pictures.filePath(QStringLiteral("holiday.png"));
    QFile::remove(chosen);
    if (unreadable) {
        // /proc/self/mem counts as a file by its type, but reading it from the start fails.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), chosen));
    } else {
        QFile junk(chosen);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("this is no picture at all\n");
    }
    // Either way the chosen path counts as a file before the chooser hands it over.
    QVERIFY(QFileInfo(chosen).isFile());
    m_seams->chooseFileNext(chosen);
    w->cmdBrowse()->click();

    // The background keeps its size and its green.
    QCOMPARE(QImage(background).size(), QSize(64, 48));
    QCOMPARE(QImage(background).pixelColor(5, 5).green(), 255);
    QCOMPARE(stored("DefaultbkgImageName"), QStringLiteral("holiday.png"));
    QVERIFY(homePage().contains(QStringLiteral("<img src=\"holiday.png\" id=\"bg\"")));
    // Hidden files are listed too, so a temporary copy left behind would show up.
    QCOMPARE(QDir(m_home.programFolder()).entryList({QStringLiteral("*holiday*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("holiday.png")}); // no half-made copy left behind
}

void TestFrmSettings::cancelledChooserChangesNothing()
{
    store(QStringLiteral("Defaultbgtype"), QStringLiteral("2"));
    // A last folder is set, so it can be shown unchanged afterwards.
    modGlobals::lastFolder = m_pictures.path();
    frmSettings *w = open();
    const QImage preview = w->Canvas1()->backdrop();
    // No file was queued with chooseFileNext.
    w->cmdBrowse()->click(); // the recorder answers "cancelled"
    QCOMPARE(m_seams->fileChoices.size(), 1);
    QCOMPARE(modGlobals::lastFolder, m_pictures.path());
    // The page default stays the stored name.
    QCOMPARE(stored("DefaultbkgImageName"), QStringLiteral("Defaultbackground.jpg")); // the page's default
    QCOMPARE(w->Canvas1()->backdrop(), preview);
    QCOMPARE(rebuilds(), 1); // rebuilt all the same
}

void TestFrmSettings::colourPickers()
{
    // Type 1 and a text colour of 1, 2, 3; the background colour has no stored value.
    store(QStringLiteral("Defaultbgtype"), QStringLiteral("1"));
    store(QStringLiteral("Defaultr2"), QStringLiteral("1"));
    store(QStringLiteral("Defaultg2"), QStringLiteral("2"));
    store(QStringLiteral("Defaultb2"), QStringLiteral("3"));
    frmSettings *w = open();

    // Cancelled: nothing stored, the shown colour kept, nothing rebuilt.
    w->cmdColor()->click();
    w->cmdTextColor()->click();
    QCOMPARE(m_seams->colourRequests.size(), 2);
    QCOMPARE(m_seams->colourRequests[0].title, QStringLiteral("Select a Color"));
    QColor start;
    start.setCmykF(0.35f, 0.9f, 0.6f, 0.0f);
    // With no stored background colour, the picker opens on the colour built from these CMYK
    // values.
    QCOMPARE(m_seams->colourRequests[0].initial, start.toRgb());
    // The text colour picker opens on the stored 1, 2, 3.
    QCOMPARE(m_seams->colourRequests[1].initial, QColor(1, 2, 3));
    QCOMPARE(stored("Defaultr"), kAbsent);
    QCOMPARE(w->Rectangle1()->fillColor(), QColor(0, 255, 0));
    QCOMPARE(w->Rectangle2()->fillColor(), QColor(1, 2, 3));
    // Cancelling stores nothing, keeps the shown colours and rebuilds nothing.
    QCOMPARE(rebuilds(), 0);

    m_seams->chooseColorNext(QColor(200, 100, 50));
    w->cmdColor()->click();
    // Each part is stored as its own key: "200", "100" and "50" joined read "20010050".
    QCOMPARE(stored("Defaultr") + stored("Defaultg") + stored("Defaultb"), QStringLiteral("20010050"));
    QCOMPARE(w->Rectangle1()->fillColor(), QColor(200, 100, 50));
    // 200, 100, 50 is #c86432 (0xc8, 0x64, 0x32) in the page.
    QVERIFY(homePage().contains(QStringLiteral("bgcolor=\"#c86432\"")));
    m_seams->chooseColorNext(QColor(7, 8, 9));
    w->cmdTextColor()->click();
    QCOMPARE(w->Rectangle2()->fillColor(), QColor(7, 8, 9));
    // The text colour goes into the page as an rgb() value.
    QVERIFY(homePage().contains(QStringLiteral("color: rgb(7, 8, 9);")));
    // One rebuild for each chosen colour.
    QCOMPARE(rebuilds(), 2);
}

void TestFrmSettings::stretchStoresAndRebuilds()
{
    frmSettings *w = open();
    // Stretch starts ticked, so the click stores "False".
    w->chkStretch()->click();
    QCOMPARE(stored("DefaultchkStretch"), QStringLiteral("False"));
    QCOMPARE(rebuilds(), 1);
    // Without stretch, the page has no 100 % width.
    QVERIFY(!homePage().contains(QStringLiteral("width:100%;")));
}

// Makes the QApplication and runs every slot of TestFrmSettings, each data row as its own run.
QTEST_MAIN(TestFrmSettings)
#include "tst_frmsettings.moc"
