// The site list editor: its rows and title, the True/False chooser, in-place
// edits stored at once, and its commands.

#include "SitesFixture.h"
#include "support/DesktopScreen.h"
#include "support/EventLoopWait.h"
#include "support/WebEngineTestMain.h"

#include "core/BundleTexts.h"
#include "core/Settings.h"
#include "core/modDefaults.h"
#include "core/modPrefsStore.h"
#include "filter/SiteListText.h"
#include "filter/modPebblenook.h"
#include "localization/LanguageFileText.h"
#include "localization/modLanguages.h"
#include "support/ActionClock.h"
#include "support/OtherProgram.h"
#include "support/StoreFile.h"
#include "support/StoreHold.h"
#include "windows/browser/HTMLViewer.h"
#include "windows/browser/modMainForm.h"
#include "windows/info/frmLangs.h"
#include "windows/sites/frmAdd.h"
#include "windows/sites/frmSites.h"
#include "windows/settings/frmSettings.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

using namespace pnTest;

namespace {

// Two sites: one with every rule and no pop-ups, one with pop-ups alone.
const QString kTwoSites = QStringLiteral(
    "Zoo|http://zoo.example/|True|True|True|True|True|saved,/pics/zoo.png|False*^*"
    "Farm|http://farm.example/a/|False|False|False|False|False|Local,Crayola|True*^*");

QString storedList()
{
    return modPrefsStore::getPrefsData(QStringLiteral("DefaultSiteList"), QStringLiteral("<absent>"));
}

QStringList rowTexts(QTreeWidgetItem *item)
{
    QStringList cells;
    for (int column = 0; column < frmSites::ColumnCount; ++column)
        cells << item->text(column);
    return cells;
}

QStringList names(QTreeWidget *list)
{
    QStringList all;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        all << list->topLevelItem(row)->text(0);
    return all;
}

QPoint cellCentre(QTreeWidget *list, int row, int column)
{
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    const int left = list->header()->sectionViewportPosition(column);
    return QPoint(left + list->header()->sectionSize(column) / 2, rect.center().y());
}

void clickCell(QTreeWidget *list, int row, int column, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, cellCentre(list, row, column));
}

// The editor shown as the main window's menu shows it.
frmSites *showEditor()
{
    frmSites *editor = frmSites::instance();
    editor->show();
    return editor;
}

// A language whose texts for some of the editor's buttons are longer than
// any shipped one's, and which has none for the rest.
const QString kLonger = QStringLiteral("Longer - L\u00e4nger");

// The shipped language files installed and offered in the chooser while it
// lives, with kLonger after them; English again at its end.
struct ShippedLanguages {
    ShippedLanguages()
    {
        const QString folder = modUsefulFunctions::getProgramFolder();
        const QByteArray longer = "\n<LANGUAGE_GROUP xml:lang=\"xx\">\n<LANGUAGE_NAME>" + kLonger.toUtf8()
            + "</LANGUAGE_NAME>\n<TRANSLATION_ITEMS>\n"
              "<FRMSITES_CMDDEFAULTS>Standardeinstellungen wiederherstellen</FRMSITES_CMDDEFAULTS>\n"
              "<FRMSITES_CMDREMOVE1>Alle Eintr\xc3\xa4ge entfernen</FRMSITES_CMDREMOVE1>\n"
              "</TRANSLATION_ITEMS>\n</LANGUAGE_GROUP>\n";
        // The program's own translations with it, as the start installs them.
        bundleTexts::setStandIn(QStringLiteral("Localization.txt"), Localization() + longer);
        installed = modLanguages::langFile::writeFile(folder + "/Localization.xml", Localization())
            && modLanguages::langFile::writeFile(folder + "/LocalizationGlobal.xml", LocalizationGlobal());
        modLanguages::aLangList = modLanguages::ListLangs();
    }
    ~ShippedLanguages()
    {
        bundleTexts::setStandIn(QStringLiteral("Localization.txt"), std::nullopt);
        modLanguages::LoadLang(QStringLiteral("English - English"));
        modLanguages::aLangData.clear();
    }
    bool installed = false;
};

// The parent picks a language in the chooser's list.
bool pickLanguage(frmLangs *chooser, const QString &language)
{
    const int row = chooser->cmbLang()->findText(language);
    if (row < 0)
        return false;
    chooser->cmbLang()->setCurrentIndex(row);
    emit chooser->cmbLang()->activated(row);
    return true;
}

QString siteListTextOf(frmSites *editor)
{
    return modPebblenook::siteListText(editor->rowRecords());
}

} // namespace

class TestFrmSites : public QObject {
    Q_OBJECT

private slots:
    void init() { m_program = std::make_unique<SitesFixture>(); }
    void cleanup() { m_program.reset(); }

    void showsTheLoadedListWithItsFlagCaptions();
    void chooserPickChangesOnlyItsCell();
    void chooserReadsTheTrueCaptionInAnyLetterCase();
    void chooserHidesOnRowChangesAndIgnoresAGoneRow();
    void inPlaceEditStoresTheWholeListAtOnce();
    void inPlaceEditRefusesTheListSeparators();
    void removeTakesEverySelectedRow();
    void removeAllAsksFirst();
    void restoreDefaultsAppendsTheBuiltInRecords();
    void applyStoresReloadsAndRebuildsTheHomePage();
    void storesUnderTheUserItShowsAfterAUserSwitch();
    void editorShowsTheListOfTheUserAnotherCopyChose();
    void filterFollowsTheUserAnotherCopyChose();
    void flagsSurviveALanguageChangeWhileOpen_data();
    void flagsSurviveALanguageChangeWhileOpen();
    void heldStoreKeepsEveryEdit();
    void userSwitchUnderAHeldStore();
    void mainWindowOpenedUnderAHeldStore();
    void siteAddedWhileOpenJoinsTheRows();
    void addOpensTheDialogAndClosesTheEditor();
    void hiddenExportWritesTheRows();
    void aColumnDraggedWiderKeepsItsWidth();
    void editorFollowsALanguageChange();
    void editorFollowsALanguageChangeAsOpenedAnew_data();
    void editorFollowsALanguageChangeAsOpenedAnew();

private:
    // The main window open, the filter judging by the list stored.
    void openMainWith(const QString &list = kTwoSites)
    {
        m_program->openMain();
        modPebblenook::storeSiteList(list);
        modPebblenook::LoadPages();
    }
    frmSites *openEditor(const QString &list = kTwoSites)
    {
        openMainWith(list);
        return showEditor();
    }

    std::unique_ptr<SitesFixture> m_program;
};

void TestFrmSites::showsTheLoadedListWithItsFlagCaptions()
{
    frmSites *editor = openEditor();
    QCOMPARE(editor->windowTitle(), QString("Manage Websites | User: Default"));
    QTreeWidget *list = editor->lstWebsites();
    QStringList headings;
    for (int column = 0; column < frmSites::ColumnCount; ++column) {
        if (!list->isColumnHidden(column))
            headings << list->headerItem()->text(column);
    }
    QCOMPARE(headings, (QStringList{"Name", "URL", "Same Directory", "Parent Directory", "Parallel Directory",
                                    "Sub Directory", "Sub Domain", "Popups"}));
    QVERIFY(list->isColumnHidden(frmSites::ColPicture));
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(rowTexts(list->topLevelItem(0)), (QStringList{"Zoo", "http://zoo.example/", "True", "True", "True", "True",
                                                           "True", "saved,/pics/zoo.png", "False"}));
    QCOMPARE(rowTexts(list->topLevelItem(1)), (QStringList{"Farm", "http://farm.example/a/", "False", "False", "False",
                                                           "False", "False", "Local,Crayola", "True"}));
    QVERIFY(list->selectedItems().isEmpty());
    QVERIFY(!editor->Canvas1()->isVisible());
    QVERIFY(!editor->cmdExport()->isVisible());
    QVERIFY(!editor->cmbBool()->isVisible());
    QCOMPARE(editor->cmbBool()->count(), 2);
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(list->dragDropMode(), QAbstractItemView::InternalMove);
    QVERIFY2(!(list->topLevelItem(0)->flags() & Qt::ItemIsDropEnabled), "rows are never dropped into one another");

    // Widths: every heading whole; the name and the address take what the flag
    // columns leave, the name the smaller part (15 % to 20 % as designed).
    QHeaderView *header = list->header();
    int total = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column), qPrintable(QString::number(column)));
        total += header->sectionSize(column);
    }
    QVERIFY(total >= list->viewport()->width() - 6);
    QVERIFY(header->sectionSize(0) <= header->sectionSize(1));

    // Opening it again brings the same window forward, rows as they were.
    list->topLevelItem(0)->setText(0, "Changed");
    frmMain::existing()->Sites();
    QCOMPARE(frmSites::existing(), editor);
    QCOMPARE(list->topLevelItem(0)->text(0), QString("Changed"));
}

void TestFrmSites::chooserPickChangesOnlyItsCell()
{
    frmSites *editor = openEditor();
    QTreeWidget *list = editor->lstWebsites();
    const QStringList zoo = rowTexts(list->topLevelItem(0));
    clickCell(list, 1, frmSites::ColSubDirs);
    QVERIFY(editor->Canvas1()->isVisible());
    QCOMPARE(editor->iRow, 1);
    QCOMPARE(editor->iCol, int(frmSites::ColSubDirs));
    QVERIFY(editor->rbTrue(1)->isChecked() && !editor->rbTrue(0)->isChecked());
    const QRect cell(list->viewport()->mapTo(editor, QPoint(list->header()->sectionViewportPosition(5),
                                                             list->visualItemRect(list->topLevelItem(1)).top())),
                     QSize(list->header()->sectionSize(5), 40));
    QCOMPARE(editor->Canvas1()->geometry(), cell);

    QTest::mouseClick(editor->rbTrue(0), Qt::LeftButton, {}, QPoint(8, 10));
    QCOMPARE(list->topLevelItem(1)->text(frmSites::ColSubDirs), QString("True"));
    QCOMPARE(rowTexts(list->topLevelItem(1)).join('|'),
             QString("Farm|http://farm.example/a/|False|False|False|True|False|Local,Crayola|True"));
    QCOMPARE(rowTexts(list->topLevelItem(0)), zoo);
    QVERIFY(!editor->Canvas1()->isVisible());
    QCOMPARE(storedList(), kTwoSites); // only the rows changed

    // A click on the window's background or on a heading hides a shown chooser.
    clickCell(list, 0, frmSites::ColPopups);
    QVERIFY(editor->Canvas1()->isVisible());
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!editor->Canvas1()->isVisible());
    clickCell(list, 0, frmSites::ColPopups);
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!editor->Canvas1()->isVisible());
    QCOMPARE(rowTexts(list->topLevelItem(0)), zoo);
}

void TestFrmSites::chooserReadsTheTrueCaptionInAnyLetterCase()
{
    frmSites *editor = openEditor();
    QTreeWidget *list = editor->lstWebsites();
    list->topLevelItem(0)->setText(frmSites::ColPageChange, "tRUE");
    list->topLevelItem(0)->setText(frmSites::ColPreDirs, "");
    clickCell(list, 0, frmSites::ColPageChange);
    QVERIFY(editor->rbTrue(0)->isChecked());
    clickCell(list, 0, frmSites::ColPreDirs);
    QVERIFY(editor->rbTrue(1)->isChecked());
    editor->SaveWebsites();
    QVERIFY(storedList().startsWith("Zoo|http://zoo.example/|True|False|True|True|True|saved,/pics/zoo.png|False|*^*"));
}

void TestFrmSites::chooserHidesOnRowChangesAndIgnoresAGoneRow()
{
    frmSites *editor = openEditor();
    QTreeWidget *list = editor->lstWebsites();
    clickCell(list, 1, frmSites::ColPopups);
    QVERIFY(editor->Canvas1()->isVisible());
    editor->cmdDefaults()->click(); // buttons leave the chooser alone, but the rows changed
    QVERIFY(!editor->Canvas1()->isVisible());

    clickCell(list, 1, frmSites::ColPopups);
    list->clearSelection();
    list->topLevelItem(1)->setSelected(true);
    editor->cmdRemove()->click();
    QVERIFY(!editor->Canvas1()->isVisible());
    const QString rowsBefore = editor->rowRecords().size() ? siteListTextOf(editor) : QString();
    editor->rbTrue_Action(0); // a pick for the row that has gone
    QCOMPARE(siteListTextOf(editor), rowsBefore);
}

void TestFrmSites::inPlaceEditStoresTheWholeListAtOnce()
{
    frmSites *editor = openEditor(kTwoSites + "Barn|http://barn.example/|True|True|True|True|True|Local,Disney|True*^*");
    QTreeWidget *list = editor->lstWebsites();
    // Earlier row changes: a removal and a flag pick.
    list->topLevelItem(0)->setSelected(true);
    editor->cmdRemove()->click();
    clickCell(list, 0, frmSites::ColPageChange);
    QTest::mouseClick(editor->rbTrue(0), Qt::LeftButton, {}, QPoint(8, 10));
    QCOMPARE(storedList(), kTwoSites + "Barn|http://barn.example/|True|True|True|True|True|Local,Disney|True*^*");

    // A click on an address cell opens the editor there and leaves the chooser's cell alone.
    const int row = editor->iRow, column = editor->iCol;
    clickCell(list, 1, frmSites::ColURL);
    auto *field = list->viewport()->findChild<QLineEdit *>();
    QVERIFY(field);
    QCOMPARE(field->text(), QString("http://barn.example/"));
    QCOMPARE(editor->iRow, row);
    QCOMPARE(editor->iCol, column);
    field->end(false);
    QTest::keyClicks(field, "x");
    const QString expected = "Farm|http://farm.example/a/|True|False|False|False|False|Local,Crayola|True|*^*"
                             "Barn|http://barn.example/x|True|True|True|True|True|Local,Disney|True|*^*";
    QCOMPARE(storedList(), expected);
    QTest::keyClicks(field, "y");
    QCOMPARE(storedList(), QString(expected).replace("example/x", "example/xy"));

    // Only Apply reloads: the list in memory is still the one loaded.
    QCOMPARE(modPebblenook::aClsWebsites.size(), 3);
    QCOMPARE(modPebblenook::aClsWebsites.first()->Name, QString("Zoo"));
}

void TestFrmSites::inPlaceEditRefusesTheListSeparators()
{
    frmSites *editor = openEditor();
    QTreeWidget *list = editor->lstWebsites();
    clickCell(list, 0, frmSites::ColName);
    auto *field = list->viewport()->findChild<QLineEdit *>();
    QVERIFY(field);
    field->end(false);
    QTest::keyClicks(field, "|*^*!");
    QCOMPARE(list->topLevelItem(0)->text(0), QString("Zoo*^!"));
    QCOMPARE(modPebblenook::parseSiteList(storedList()).size(), 2);
    QCOMPARE(modPebblenook::parseSiteList(storedList()).first().name, QString("Zoo*^!"));
}

void TestFrmSites::removeTakesEverySelectedRow()
{
    frmSites *editor = openEditor(modPebblenook::builtInSiteListText());
    QTreeWidget *list = editor->lstWebsites();
    const QStringList all = names(list);
    editor->cmdRemove()->click(); // nothing selected
    QCOMPARE(names(list), all);

    clickCell(list, 2, frmSites::ColPopups);
    clickCell(list, 3, frmSites::ColPopups, Qt::ControlModifier);
    clickCell(list, 7, frmSites::ColPopups, Qt::ControlModifier);
    QCOMPARE(list->selectedItems().size(), 3);
    editor->cmdRemove()->click();
    QStringList rest = all;
    rest.removeAt(7);
    rest.removeAt(3);
    rest.removeAt(2);
    QCOMPARE(names(list), rest);
    QCOMPARE(storedList(), modPebblenook::builtInSiteListText()); // asked nothing, stored nothing
    QVERIFY(m_program->seams->questions.isEmpty());
}

void TestFrmSites::removeAllAsksFirst()
{
    frmSites *editor = openEditor();
    QTreeWidget *list = editor->lstWebsites();
    m_program->seams->answerNext(false);
    editor->cmdRemove1()->click();
    QCOMPARE(m_program->seams->questions, QStringList{"Delete all websites?"});
    QCOMPARE(list->topLevelItemCount(), 2);

    m_program->seams->answerNext(true);
    editor->cmdRemove1()->click();
    QCOMPARE(list->topLevelItemCount(), 0);
    clickCell(list, 0, frmSites::ColPopups); // an empty list shows no chooser
    QVERIFY(!editor->Canvas1()->isVisible());

    // Close drops the change; Remove All and Apply in a new editor store "None".
    QPointer<frmSites> closed = editor;
    editor->cmdCancel()->click();
    QVERIFY(SitesFixture::waitGone(closed));
    QCOMPARE(storedList(), kTwoSites);
    editor = frmSites::instance();
    QCOMPARE(editor->lstWebsites()->topLevelItemCount(), 2);
    m_program->seams->answerNext(true);
    editor->cmdRemove1()->click();
    editor->cmdOK()->click();
    QCOMPARE(storedList(), QString("None"));
    QVERIFY(modPebblenook::aClsWebsites.isEmpty());
}

void TestFrmSites::restoreDefaultsAppendsTheBuiltInRecords()
{
    frmSites *editor = openEditor("None");
    QTreeWidget *list = editor->lstWebsites();
    QCOMPARE(list->topLevelItemCount(), 0);
    editor->cmdDefaults()->click();
    editor->cmdDefaults()->click();
    QCOMPARE(list->topLevelItemCount(), 26);
    const QList<modPebblenook::SiteListRecord> builtIn = modPebblenook::parseSiteList(modDefaults::strDefaultWebsites);
    QCOMPARE(builtIn.size(), 13);
    for (int row = 0; row < 26; ++row) {
        const modPebblenook::SiteListRecord &record = builtIn.at(row % 13);
        QCOMPARE(rowTexts(list->topLevelItem(row)),
                 (QStringList{record.name, record.url, "True", "True", "True", "True", "True", record.pictureRef,
                              "False"}));
    }
    QVERIFY(m_program->seams->questions.isEmpty());
    QCOMPARE(storedList(), QString("None"));

    // Stored as the built-in records in the editor's form, twice.
    editor->cmdOK()->click();
    QString twice;
    for (int round = 0; round < 2; ++round)
        for (const auto &record : builtIn)
            twice += modPebblenook::siteListRecordText(record, true);
    QCOMPARE(storedList(), twice);
}

void TestFrmSites::applyStoresReloadsAndRebuildsTheHomePage()
{
    webFixture()->setRoute("*", "/", HttpReply::page("Elsewhere"));
    frmSites *editor = openEditor();
    frmMain *main = frmMain::existing();
    main->HTMLViewer1()->loadURL("http://elsewhere.example/");
    QVERIFY(waitUntil([] { return modPebblenook::currURL == "http://elsewhere.example/"; }));

    // Rows in a new order (as a drag leaves them) and a flag picked.
    QTreeWidget *list = editor->lstWebsites();
    list->insertTopLevelItem(0, list->takeTopLevelItem(1));
    clickCell(list, 0, frmSites::ColSubDomains);
    QTest::mouseClick(editor->rbTrue(0), Qt::LeftButton, {}, QPoint(8, 10));

    bool homeLoaded = false;
    QObject::connect(main->HTMLViewer1(), &QWebEngineView::loadFinished, editor, [&](bool) {
        homeLoaded = main->HTMLViewer1()->url() == QUrl::fromLocalFile(modUsefulFunctions::getProgramFolder() + "/pnhomepage.html");
    });
    editor->cmdOK()->click();
    QCOMPARE(storedList(), "Farm|http://farm.example/a/|False|False|False|False|True|Local,Crayola|True|*^*"
                           "Zoo|http://zoo.example/|True|True|True|True|True|saved,/pics/zoo.png|False|*^*");
    QCOMPARE(modPebblenook::aClsWebsites.size(), 2);
    QCOMPARE(modPebblenook::aClsWebsites.first()->Name, QString("Farm"));
    QVERIFY(modPebblenook::aClsWebsites.first()->AllowSubDomains);
    QVERIFY(frmSites::existing() && editor->isVisible()); // the editor stays open
    QVERIFY(waitUntil([&] { return homeLoaded; }));
    QFile home(modUsefulFunctions::getProgramFolder() + "/pnhomepage.html");
    QVERIFY(home.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(home.readAll());
    QVERIFY(html.indexOf("Farm") >= 0 && html.indexOf("Farm") < html.indexOf("Zoo"));
}

// Another program holds the store past any wait, from before the editor opens
// until after its edits: the editor knows its user and list at once; Apply and
// every edit in place hold in the program at once (Apply reaches the filter), no
// action waits on the file, and the parent hears once that saves wait and once
// that they have landed, with the last list in the file.
void TestFrmSites::heldStoreKeepsEveryEdit()
{
    openMainWith();
    m_program->seams->clearRecords();
    ActionClock timed;
    {
        StoreHold hold(modPrefsStore::DBPrefs);
        QVERIFY(hold.isHeld());
        frmSites *editor = timed(showEditor);
        QCOMPARE(editor->windowTitle(), QString("Manage Websites | User: Default"));
        QTreeWidget *list = editor->lstWebsites();
        QCOMPARE(names(list), (QStringList{"Zoo", "Farm"}));

        timed([&] {
            delete list->topLevelItem(1);
            editor->cmdOK()->click();
        });
        QCOMPARE(modPebblenook::aClsWebsites.size(), 1);
        timed([&] { editor->cmdOK()->click(); }); // a second Apply in the same wait
        clickCell(list, 0, frmSites::ColName);
        auto *field = list->viewport()->findChild<QLineEdit *>();
        QVERIFY(field);
        field->end(false);
        for (const char *key : {"2", "3"})
            timed([&] { QTest::keyClicks(field, key); });
        QVERIFY(storedList().startsWith("Zoo23|"));
        QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
        QTRY_COMPARE_WITH_TIMEOUT(m_program->seams->messages.size(), 1, pnTest::kConditionWait); // past the first retry
        QVERIFY2(m_program->seams->messages.first().contains("could not be saved"),
                 qPrintable(m_program->seams->messages.first()));
    }
    const QString last = "Zoo23|http://zoo.example/|True|True|True|True|True|saved,/pics/zoo.png|False|*^*";
    QTRY_COMPARE_WITH_TIMEOUT(storedValue(modPrefsStore::DBPrefs, "DefaultSiteList"), std::optional<QString>(last), pnTest::kConditionWait);
    QCOMPARE(storedList(), last);
    QCOMPARE(m_program->seams->messages.size(), 2);
    QCOMPARE(m_program->seams->messages.last(), modLanguages::getCaption("MSG_PREFSSAVED"));
}

// The parent chooses another user while another program holds the store, and
// edits that user's list: the filter judges by the new user's list at once, the
// editor shows and stores that list, and all of it is in the file once the
// store is free; the first user's list is untouched.
void TestFrmSites::userSwitchUnderAHeldStore()
{
    const QString annasList = "Moon|http://moon.example/|True|True|True|True|True|Local,Crayola|True*^*";
    modPrefsStore::savePrefsData("Users", "Anna|");
    modPrefsStore::savePrefsData("AnnaSiteList", annasList);
    openMainWith();
    frmSettings *preferences = frmSettings::instance();
    preferences->show();
    ActionClock timed;
    {
        StoreHold hold(modPrefsStore::DBPrefs);
        QVERIFY(hold.isHeld());
        timed([&] { emit preferences->cmbUser()->activated(1); });
        QCOMPARE(timed([] { return settings::currentUser(); }), QString("Anna"));
        QCOMPARE(modPebblenook::aClsWebsites.size(), 1);
        QCOMPARE(modPebblenook::aClsWebsites.first()->Name, QString("Moon"));

        frmSites *editor = timed(showEditor);
        QCOMPARE(editor->windowTitle(), QString("Manage Websites | User: Anna"));
        QTreeWidget *list = editor->lstWebsites();
        QCOMPARE(names(list), QStringList{"Moon"});
        clickCell(list, 0, frmSites::ColName);
        auto *field = list->viewport()->findChild<QLineEdit *>();
        QVERIFY(field);
        field->end(false);
        timed([&] { QTest::keyClicks(field, "2"); });
        timed([&] { editor->cmdOK()->click(); });
        QCOMPARE(modPebblenook::aClsWebsites.first()->Name, QString("Moon2"));
        QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(storedValue(modPrefsStore::DBPrefs, "AnnaSiteList"),
                              std::optional<QString>("Moon2|http://moon.example/|True|True|True|True|True|Local,Crayola|True|*^*"), pnTest::kConditionWait);
    QCOMPARE(storedValue(modPrefsStore::DBPrefs, "currUser"), std::optional<QString>("Anna"));
    QCOMPARE(storedValue(modPrefsStore::DBPrefs, "DefaultSiteList"), std::optional<QString>(kTwoSites));
}

// The main window opened while another program holds the store: the filter
// judges by the parent's list, and the editor's Apply keeps it (never "None").
void TestFrmSites::mainWindowOpenedUnderAHeldStore()
{
    modPrefsStore::savePrefsData("DefaultSiteList", kTwoSites);
    modPebblenook::aClsWebsites.clear(); // as at the start of a run
    ActionClock timed;
    {
        StoreHold hold(modPrefsStore::DBPrefs);
        QVERIFY(hold.isHeld());
        m_program->openMain();
        QCOMPARE(modPebblenook::aClsWebsites.size(), 2);
        frmSites *editor = timed(showEditor);
        QCOMPARE(names(editor->lstWebsites()), (QStringList{"Zoo", "Farm"}));
        timed([&] { editor->cmdOK()->click(); });
        QCOMPARE(modPebblenook::aClsWebsites.size(), 2);
        QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
    }
    const auto namesInFile = [] {
        QStringList all;
        for (const auto &record : modPebblenook::parseSiteList(storedValue(modPrefsStore::DBPrefs, "DefaultSiteList").value_or(QString())))
            all << record.name;
        return all;
    };
    QTRY_COMPARE_WITH_TIMEOUT(namesInFile(), (QStringList{"Zoo", "Farm"}), pnTest::kConditionWait);
}

void TestFrmSites::storesUnderTheUserItShowsAfterAUserSwitch()
{
    const QString annasList = QStringLiteral("Moon|http://moon.example/|True|True|True|True|True|Local,Crayola|True*^*");
    modPrefsStore::savePrefsData(QStringLiteral("Users"), QStringLiteral("Anna|"));
    modPrefsStore::savePrefsData(QStringLiteral("AnnaSiteList"), annasList);
    frmSites *editor = openEditor(); // for Default
    QTreeWidget *list = editor->lstWebsites();
    delete list->topLevelItem(1);

    // Anna is chosen in Preferences while the editor still shows Default's list.
    frmSettings *settings = frmSettings::instance();
    settings->show();
    emit settings->cmbUser()->activated(1);
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("currUser"), QString()), QStringLiteral("Anna"));
    QCOMPARE(editor->windowTitle(), QString("Manage Websites | User: Default"));

    editor->cmdOK()->click();
    QCOMPARE(storedList(), "Zoo|http://zoo.example/|True|True|True|True|True|saved,/pics/zoo.png|False|*^*");
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("AnnaSiteList"), QString()), annasList);
    QCOMPARE(modPebblenook::aClsWebsites.size(), 1); // Anna's own list stays loaded
    QCOMPARE(modPebblenook::aClsWebsites.first()->Name, QString("Moon"));

    // An edit in place lands in Default's list too.
    list->topLevelItem(0)->setText(frmSites::ColName, QStringLiteral("Zoo2"));
    editor->lstWebsites_CellTextChange(0, frmSites::ColName);
    QVERIFY(storedList().startsWith("Zoo2|"));
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("AnnaSiteList"), QString()), annasList);
}

namespace {

const QString kAnnasList = QStringLiteral("Moon|http://moon.example/|True|False|True|False|True|Local,Crayola|True*^*");

// Another copy of the program, on the same data folder, chooses Anna.
bool otherCopyChoosesAnna()
{
    return otherProgramWritesStore(modPrefsStore::DBPrefs,
                                   QStringLiteral("update prefs set Value = 'Anna' where Name = 'currUser';"
                                                  "insert into prefs (Name, Value) select 'currUser', 'Anna' "
                                                  "where not exists (select 1 from prefs where Name = 'currUser');"));
}

QStringList loadedNames()
{
    QStringList all;
    for (const WebsitePtr &site : modPebblenook::aClsWebsites.peek())
        all << site->Name;
    return all;
}

} // namespace

// This copy loaded Default's sites; another copy then chose Anna. The editor
// opens for Anna with Anna's stored list, and Apply stores that list as hers:
// Default's list and Anna's rules stay as they were.
void TestFrmSites::editorShowsTheListOfTheUserAnotherCopyChose()
{
    modPrefsStore::savePrefsData(QStringLiteral("Users"), QStringLiteral("Anna|"));
    modPrefsStore::savePrefsData(QStringLiteral("AnnaSiteList"), kAnnasList);
    openMainWith();
    QCOMPARE(loadedNames(), (QStringList{"Zoo", "Farm"}));
    QVERIFY(otherCopyChoosesAnna());

    frmSites *editor = showEditor();
    QCOMPARE(editor->windowTitle(), QString("Manage Websites | User: Anna"));
    QTreeWidget *list = editor->lstWebsites();
    QCOMPARE(names(list), QStringList{"Moon"});
    QCOMPARE(rowTexts(list->topLevelItem(0)),
             (QStringList{"Moon", "http://moon.example/", "True", "False", "True", "False", "True", "Local,Crayola", "True"}));
    editor->cmdOK()->click();
    QCOMPARE(storedValue(modPrefsStore::DBPrefs, "AnnaSiteList"),
             std::optional<QString>("Moon|http://moon.example/|True|False|True|False|True|Local,Crayola|True|*^*"));
    QCOMPARE(storedValue(modPrefsStore::DBPrefs, "DefaultSiteList"), std::optional<QString>(kTwoSites));
    QCOMPARE(loadedNames(), QStringList{"Moon"});
}

// Another copy chose Anna: back in this copy's main window, its home page and
// the filter go by Anna's list; so does the next home page built anywhere.
void TestFrmSites::filterFollowsTheUserAnotherCopyChose()
{
    modPrefsStore::savePrefsData(QStringLiteral("Users"), QStringLiteral("Anna|"));
    modPrefsStore::savePrefsData(QStringLiteral("AnnaSiteList"), kAnnasList);
    openMainWith();
    frmMain *main = frmMain::existing();
    QVERIFY(modPebblenook::isWebsiteAccepted(QStringLiteral("http://zoo.example/")));
    QWidget elsewhere; // the parent works in the other copy's window
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere, pnTest::kConditionWait));
    QVERIFY(otherCopyChoosesAnna());
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main, pnTest::kConditionWait));
    QCOMPARE(loadedNames(), QStringList{"Moon"});
    QVERIFY2(main->windowTitle().endsWith(QStringLiteral("User: Anna")), qPrintable(main->windowTitle()));
    QVERIFY(modPebblenook::isWebsiteAccepted(QStringLiteral("http://moon.example/")));

    // Chosen back by the other copy: the next home page built follows too.
    QVERIFY(otherProgramWritesStore(modPrefsStore::DBPrefs,
                                    QStringLiteral("update prefs set Value = 'Default' where Name = 'currUser'")));
    modPebblenook::MakeHomePage(*main->HTMLViewer1());
    QCOMPARE(loadedNames(), (QStringList{"Zoo", "Farm"}));
    QVERIFY(otherCopyChoosesAnna());
    modPebblenook::MakeHomePage(*main->HTMLViewer1());
    QCOMPARE(loadedNames(), QStringList{"Moon"});
    QVERIFY(modPebblenook::isWebsiteAccepted(QStringLiteral("http://moon.example/")));
    QVERIFY(!modPebblenook::isWebsiteAccepted(QStringLiteral("http://zoo.example/")));
}

void TestFrmSites::flagsSurviveALanguageChangeWhileOpen_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("yes"); // the language's captions of true and false
    QTest::addColumn<QString>("no");
    QTest::newRow("German") << QStringLiteral("German - Deutsch") << QStringLiteral("Ja") << QStringLiteral("Nein");
    QTest::newRow("Spanish") << QStringLiteral("Spanish - Espa\u00f1ol") << QStringLiteral("S\u00ed")
                             << QStringLiteral("No");
}

void TestFrmSites::flagsSurviveALanguageChangeWhileOpen()
{
    QFETCH(QString, language);
    QFETCH(QString, yes);
    QFETCH(QString, no);
    const QString folder = modUsefulFunctions::getProgramFolder();
    QVERIFY(modLanguages::langFile::writeFile(folder + "/Localization.xml", Localization()));
    QVERIFY(modLanguages::langFile::writeFile(folder + "/LocalizationGlobal.xml", LocalizationGlobal()));
    struct BackToEnglish {
        ~BackToEnglish() { modLanguages::aLangData.clear(); }
    } backToEnglish;

    // Opened in English, the language changed while it is open.
    frmSites *editor = openEditor();
    QTreeWidget *list = editor->lstWebsites();
    modLanguages::LoadLang(language);
    QCOMPARE(modLanguages::getCaption(QStringLiteral("MSG_TRUE")), yes);

    // Apply stores the flags as they were; the cells speak the new language.
    editor->cmdOK()->click();
    QCOMPARE(storedList(),
             "Zoo|http://zoo.example/|True|True|True|True|True|saved,/pics/zoo.png|False|*^*"
             "Farm|http://farm.example/a/|False|False|False|False|False|Local,Crayola|True|*^*");
    QCOMPARE(modPebblenook::aClsWebsites.size(), 2);
    QVERIFY(modPebblenook::aClsWebsites.first()->AllowSubDirs);
    QVERIFY(modPebblenook::aClsWebsites.last()->AllowPopups);
    QCOMPARE(rowTexts(list->topLevelItem(0)).mid(2), (QStringList{yes, yes, yes, yes, yes, "saved,/pics/zoo.png", no}));
    QCOMPARE(rowTexts(list->topLevelItem(1)).mid(2), (QStringList{no, no, no, no, no, "Local,Crayola", yes}));

    // The chooser reads and writes the flag, whatever the caption.
    clickCell(list, 0, frmSites::ColPreDirs);
    QVERIFY(editor->Canvas1()->isVisible());
    QVERIFY(editor->rbTrue(0)->isChecked());
    QTest::mouseClick(editor->rbTrue(1), Qt::LeftButton, {}, QPoint(8, 10));
    QCOMPARE(list->topLevelItem(0)->text(frmSites::ColPreDirs), no);

    // An edit in place stores the pick and every other flag as it was.
    const QString picked = "Zoo|http://zoo.example/|True|False|True|True|True|saved,/pics/zoo.png|False|*^*"
                           "Farms|http://farm.example/a/|False|False|False|False|False|Local,Crayola|True|*^*";
    clickCell(list, 1, frmSites::ColName);
    auto *field = list->viewport()->findChild<QLineEdit *>();
    QVERIFY(field);
    field->end(false);
    QTest::keyClicks(field, "s");
    QCOMPARE(storedList(), picked);

    // And back to English: the cells follow, Apply stores the same.
    modLanguages::LoadLang(QStringLiteral("English - English"));
    QCOMPARE(rowTexts(list->topLevelItem(0)).mid(2, 2), (QStringList{"True", "False"}));
    editor->cmdOK()->click();
    QCOMPARE(storedList(), picked);
}

void TestFrmSites::siteAddedWhileOpenJoinsTheRows()
{
    frmSites *editor = openEditor();
    frmMain *main = frmMain::existing();
    const auto addZoo = [&](const QString &name) {
        main->AddWebsiteClick();
        frmAdd *dialog = frmAdd::existing();
        QVERIFY(dialog);
        dialog->txtName()->setText(name);
        dialog->txtURL()->setText(QStringLiteral("http://%1.example/").arg(name.toLower()));
        dialog->pThumb = QImage(40, 40, QImage::Format_ARGB32);
        dialog->pThumb.fill(Qt::red);
        QPointer<frmAdd> open = dialog;
        dialog->cmdOK()->click();
        QCOMPARE(m_program->seams->messages, QStringList());
        QVERIFY(SitesFixture::waitGone(open));
    };
    addZoo(QStringLiteral("Lake"));
    QVERIFY(frmSites::existing() && editor->isVisible());
    QCOMPARE(names(editor->lstWebsites()), (QStringList{"Zoo", "Farm", "Lake"}));
    QVERIFY(editor->lstWebsites()->topLevelItem(2)->text(frmSites::ColPicture).startsWith("saved,"));

    // Apply, and an edit in place, keep the added site.
    editor->cmdOK()->click();
    QCOMPARE(modPebblenook::parseSiteList(storedList()).size(), 3);
    QCOMPARE(modPebblenook::parseSiteList(storedList()).last().name, QString("Lake"));
    QCOMPARE(modPebblenook::aClsWebsites.size(), 3);
    addZoo(QStringLiteral("Pond"));
    editor->lstWebsites()->topLevelItem(0)->setText(frmSites::ColName, QStringLiteral("Zoo2"));
    editor->lstWebsites_CellTextChange(0, frmSites::ColName);
    QStringList storedNames;
    for (const auto &record : modPebblenook::parseSiteList(storedList()))
        storedNames << record.name;
    QCOMPARE(storedNames, (QStringList{"Zoo2", "Farm", "Lake", "Pond"}));

    // A site added for another user does not join the rows of Default's list:
    // Anna is made current and the main window takes her in (its home page).
    modPrefsStore::savePrefsData(QStringLiteral("currUser"), QStringLiteral("Anna"));
    main->menuItem(QStringLiteral("mnuHome"))->trigger();
    QVERIFY2(main->windowTitle().endsWith(QLatin1String("User: Anna")), qPrintable(main->windowTitle()));
    addZoo(QStringLiteral("Moon"));
    QCOMPARE(editor->lstWebsites()->topLevelItemCount(), 4);
    QCOMPARE(modPebblenook::parseSiteList(modPrefsStore::getPrefsData(QStringLiteral("AnnaSiteList"), QString()))
                 .last().name,
             QString("Moon"));
}

void TestFrmSites::addOpensTheDialogAndClosesTheEditor()
{
    frmSites *editor = openEditor();
    editor->lstWebsites()->topLevelItem(0)->setSelected(true);
    editor->cmdRemove()->click();
    QPointer<frmSites> closed = editor;
    editor->cmdAdd()->click();
    QVERIFY(frmAdd::existing() && frmAdd::existing()->isVisible());
    QVERIFY(SitesFixture::waitGone(closed));
    QCOMPARE(storedList(), kTwoSites); // the removal was dropped
}

void TestFrmSites::hiddenExportWritesTheRows()
{
    frmSites *editor = openEditor();
    editor->cmdExport_Action();
    const QString path = modUsefulFunctions::getProgramFolder() + "/output.txt";
    QFile output(path);
    QVERIFY(output.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(output.readAll()),
             QString("Zoo|http://zoo.example/|True|True|True|True|True|Local,Zoo|False*^*"
                     "Farm|http://farm.example/a/|False|False|False|False|False|Local,Farm|True*^*"));
    QCOMPARE(m_program->seams->openedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});
}

// The parent drags a column's edge in the heading: the column takes the width
// it was dragged to and keeps it, although the sideways scroll bar that then
// appears makes the list lower, and when the window is made wider.
void TestFrmSites::aColumnDraggedWiderKeepsItsWidth()
{
    frmSites *editor = openEditor();
    QVERIFY(QTest::qWaitForWindowExposed(editor, pnTest::kConditionWait));
    QTreeWidget *list = editor->lstWebsites();
    QHeaderView *header = list->header();
    QWidget *headings = header->viewport();
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    const int designed = header->sectionSize(frmSites::ColName);
    const int edge = header->sectionViewportPosition(frmSites::ColName) + designed - 1;
    const int y = header->height() / 2;

    QTest::mousePress(headings, Qt::LeftButton, {}, QPoint(edge, y));
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(headings, QPoint(edge + 30 * step, y));
    QTest::mouseRelease(headings, Qt::LeftButton, {}, QPoint(edge + 300, y));
    QCOMPARE(header->sectionSize(frmSites::ColName), designed + 300);
    QTRY_VERIFY(list->horizontalScrollBar()->maximum() > 0);
    pnTest::settle(200);
    QCOMPARE(header->sectionSize(frmSites::ColName), designed + 300);

    // A wider window gives the other columns more room, not that one.
    const int address = header->sectionSize(frmSites::ColURL);
    editor->resize(editor->width() + 200, editor->height());
    QTRY_VERIFY(header->sectionSize(frmSites::ColURL) > address);
    QCOMPARE(header->sectionSize(frmSites::ColName), designed + 300);
}

// A language picked in the chooser while the editor is open: the headings,
// the buttons, the True/False chooser and the title follow, as the cells do.
void TestFrmSites::editorFollowsALanguageChange()
{
    const ShippedLanguages shipped;
    QVERIFY(shipped.installed);

    frmSites *editor = openEditor();
    QTreeWidget *list = editor->lstWebsites();
    modMainForm::handleMenuGlobal(QStringLiteral("mnuChangeLanguages"));
    frmLangs *chooser = frmLangs::existing();
    QVERIFY(chooser);
    QVERIFY(pickLanguage(chooser, QStringLiteral("German - Deutsch")));
    QCOMPARE(list->topLevelItem(0)->text(frmSites::ColPreDirs), QStringLiteral("Ja"));
    QCOMPARE(editor->rbTrue(0)->text(), QStringLiteral("Ja"));
    QCOMPARE(editor->rbTrue(1)->text(), QStringLiteral("Nein"));
    QCOMPARE(list->headerItem()->text(frmSites::ColPageChange), QStringLiteral("Selbes Verzeichnis"));
    QCOMPARE(list->headerItem()->text(frmSites::ColPopups), QStringLiteral("Pop-ups"));
    QCOMPARE(editor->cmdOK()->text(), QStringLiteral("\u00dcbernehmen"));
    QCOMPARE(editor->cmdRemove1()->text(), QStringLiteral("Alle entfernen"));
    QCOMPARE(editor->windowTitle(), QStringLiteral("Websites verwalten | Benutzer: Default"));
    QCOMPARE(editor->cmbBool()->itemText(0), QStringLiteral("Ja"));
    QHeaderView *header = list->header();
    for (int column : {frmSites::ColPageChange, frmSites::ColPreDirs, frmSites::ColParallel, frmSites::ColSubDirs,
                       frmSites::ColSubDomains, frmSites::ColPopups})
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column), qPrintable(QString::number(column)));

    // The chooser offers the new captions and still sets the flag.
    clickCell(list, 0, frmSites::ColPreDirs);
    QVERIFY(editor->Canvas1()->isVisible());
    QTest::mouseClick(editor->rbTrue(1), Qt::LeftButton, {}, QPoint(8, 10));
    QCOMPARE(list->topLevelItem(0)->text(frmSites::ColPreDirs), QStringLiteral("Nein"));

    QVERIFY(pickLanguage(chooser, QStringLiteral("English - English")));
    QCOMPARE(editor->rbTrue(0)->text(), QStringLiteral("True"));
    QCOMPARE(list->headerItem()->text(frmSites::ColPageChange), QStringLiteral("Same Directory"));
    QCOMPARE(editor->cmdOK()->text(), QStringLiteral("Apply"));
    QCOMPARE(editor->windowTitle(), QStringLiteral("Manage Websites | User: Default"));
    QCOMPARE(list->topLevelItem(0)->text(frmSites::ColPreDirs), QStringLiteral("False"));
    chooser->close();
}

void TestFrmSites::editorFollowsALanguageChangeAsOpenedAnew_data()
{
    QTest::addColumn<QStringList>("languages"); // the one it opens in, then each one picked
    QTest::addColumn<int>("parentWidth");       // a width the parent gives it; 0 for none
    QTest::addColumn<int>("widthAfter");        // after how many picks it gives it (0: first)
    const QString english = QStringLiteral("English - English");
    const QString german = QStringLiteral("German - Deutsch");
    QTest::newRow("to German") << QStringList{english, german} << 0 << 0;
    QTest::newRow("German and back") << QStringList{english, german, english} << 0 << 0;
    QTest::newRow("German and back, the parent's width") << QStringList{english, german, english} << 950 << 0;
    QTest::newRow("German, the parent's width") << QStringList{english, german} << 950 << 0;
    // Buttons widened for longer captions are as designed again in a language
    // without them, also where the window was resized meanwhile.
    QTest::newRow("longer captions and back") << QStringList{english, kLonger, english} << 0 << 0;
    QTest::newRow("longer captions to German") << QStringList{english, kLonger, german} << 0 << 0;
    QTest::newRow("longer captions, the parent's width, back") << QStringList{english, kLonger, english} << 950 << 1;
    QTest::newRow("longer captions, the parent's width, to German")
        << QStringList{english, kLonger, german} << 1200 << 1;
}

// The editor open while the parent picks languages is as wide as the editor
// opened anew in the last one, its columns as wide, unless the parent gave it
// a width of its own, which it keeps as far as the headings allow.
void TestFrmSites::editorFollowsALanguageChangeAsOpenedAnew()
{
    QFETCH(QStringList, languages);
    QFETCH(int, parentWidth);
    QFETCH(int, widthAfter);
    const ShippedLanguages shipped;
    QVERIFY(shipped.installed);
    auto columnWidths = [](frmSites *editor) {
        QList<int> widths;
        for (int column = 0; column < frmSites::ColumnCount; ++column)
            widths << editor->lstWebsites()->header()->sectionSize(column);
        return widths;
    };
    auto buttonSizes = [](frmSites *editor) {
        QStringList sizes;
        for (const QPushButton *button : editor->findChildren<QPushButton *>())
            sizes << QStringLiteral("%1: %2 x %3").arg(button->objectName()).arg(button->width()).arg(button->height());
        return sizes;
    };

    openMainWith();
    modLanguages::LoadLang(languages.last());
    frmSites *fresh = showEditor();
    QVERIFY(QTest::qWaitForWindowExposed(fresh, pnTest::kConditionWait));
    const QSize freshSize = fresh->size();
    const QList<int> freshColumns = columnWidths(fresh);
    const QStringList freshButtons = buttonSizes(fresh);
    fresh->close();
    QTRY_VERIFY(!frmSites::existing());

    modLanguages::LoadLang(languages.first());
    frmSites *editor = showEditor();
    QVERIFY(QTest::qWaitForWindowExposed(editor, pnTest::kConditionWait));
    modMainForm::handleMenuGlobal(QStringLiteral("mnuChangeLanguages"));
    frmLangs *chooser = frmLangs::existing();
    QVERIFY(chooser);
    for (int picked = 0;; ++picked) {
        if (picked == widthAfter && parentWidth > 0) {
            editor->resize(parentWidth, editor->height());
            QTRY_COMPARE(editor->width(), parentWidth);
        }
        if (picked + 1 == languages.size())
            break;
        QVERIFY2(pickLanguage(chooser, languages.at(picked + 1)), qPrintable(languages.at(picked + 1)));
    }
    QCOMPARE(editor->height(), freshSize.height());
    QCOMPARE(buttonSizes(editor), freshButtons);
    if (parentWidth == 0 || parentWidth < freshSize.width()) {
        QCOMPARE(editor->width(), freshSize.width());
        QCOMPARE(columnWidths(editor), freshColumns);
    } else {
        QCOMPARE(editor->width(), parentWidth);
    }
    chooser->close();
}

// The editor widens for its headings on a desktop screen.
PN_WEBENGINE_TEST_MAIN_WITH(TestFrmSites, pnTest::useDesktopScreen();)
#include "tst_frmsites.moc"
