// The main window as a window: layout and anchors, menu bar, toolbar, the
// branding set-up, command dispatch, shortcuts, adding a website, run at
// start and closing.

#include "support/MainWindowFixture.h"
#include "support/WebEngineTestMain.h"

#include "core/BundleTexts.h"
#include "core/modDefaults.h"
#include "core/modUsefulFunctions.h"
#include "localization/LanguageFileText.h"
#include "localization/modLanguages.h"
#include "filter/SiteListText.h"
#include "filter/BrowserWindows.h"
#include "windows/ImageWell.h"
#include "windows/browser/MenuBar1.h"
#include "windows/browser/Toolbar1.h"
#include "windows/browser/modMainForm.h"
#include "windows/translation/WindowTranslation.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

using pnTest::MainWindowFixture;

namespace {

// Gives a control's rectangle in the coordinates of the window's content area, whatever widget the
// control sits in. mapTo adds up the offsets of every parent between the two, so content must be
// an ancestor of control. The size is the control's own, so only the position is translated.
QRect geometryIn(QWidget *content, QWidget *control)
{
    return QRect(control->mapTo(content, QPoint(0, 0)), control->size());
}

// Looks up a form control by exact, case-sensitive name and returns the first match. The result is
// null when no entry has the name, or when the matching object is not a QWidget, since
// qobject_cast then yields null.
QWidget *controlNamed(frmMain *window, const QString &name)
{
    for (const FormControl &control : window->formControls())
        if (control.name == name)
            return qobject_cast<QWidget *>(control.control);
    return nullptr;
}

// Collects object names in the order the actions appear. Comparing the resulting lists therefore
// checks membership and order together, and separators count by their own names.
QStringList itemNames(const QList<QAction *> &items)
{
    QStringList names;
    for (const QAction *item : items)
        names << item->objectName();
    return names;
}

// The main window's link to the page engine, but leaving the title to the set-up.
class WindowsKeepingTheTitle : public modPebblenook::BrowserWindows {
public:
    // Swaps itself in as the current BrowserWindows for as long as it lives, remembering the
    // object it replaced. The destructor puts that object back, so a stack instance restores the
    // real one when its scope ends.
    WindowsKeepingTheTitle() : m_real(modPebblenook::browserWindows()) { modPebblenook::setBrowserWindows(this); }
    ~WindowsKeepingTheTitle() override { modPebblenook::setBrowserWindows(m_real); }
    BrowserView *mainView() override { return m_real->mainView(); }
    // This is the only call that is not passed through; all the others forward to the replaced
    // object unchanged.
    void showMainUser(const QString &) override {}
    void hideMainWindow() override { m_real->hideMainWindow(); }
    void showKidWindow() override { m_real->showKidWindow(); }
    BrowserView *kidView() override { return m_real->kidView(); }
    void showPasswordPanel() override { m_real->showPasswordPanel(); }
    void closeKidWindow() override { m_real->closeKidWindow(); }

private:
    // The object that was current before construction. It is not owned here, only called and later
    // restored.
    modPebblenook::BrowserWindows *m_real;
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every test function and every data row. Each row
    // therefore gets a fresh fixture, and whatever it opened is released before the next row.
    void init() { m_program = std::make_unique<MainWindowFixture>(); }
    void cleanup() { m_program.reset(); }

    void controlsFollowTheWindowByTheirLockedEdges_data();
    void controlsFollowTheWindowByTheirLockedEdges();
    void menuBarHoldsItsMenusInOrder();
    void menuItemsCarryTheirShortcuts_data();
    void menuItemsCarryTheirShortcuts();
    void menuSeparatorsAreLinesOnly_data();
    void menuSeparatorsAreLinesOnly();
    void toolbarHoldsItsElevenItems();
    void setUpFollowsTheBranding_data();
    void setUpFollowsTheBranding();
    void toolbarDispatchByName_data();
    void toolbarDispatchByName();
    void menuDispatchShowsOneWindowEach();
    void fileCommandsKeepTheirShortcutsWhileTheMenuIsHidden();
    void addressAndSearchFieldsTakeTextOfAnyLength();
    void addWebsiteAppendsOneRecord_data();
    void addWebsiteAppendsOneRecord();
    void addWebsiteRefusesTextTheListCannotCarry();
    void runAtStartEntersKidModeOnce_data();
    void runAtStartEntersKidModeOnce();
    void storeBuildLeavesOneBuiltInSiteOut();
    void quitClosesTheWindowAndEndsTheProgram();

private:
    std::unique_ptr<MainWindowFixture> m_program;
};

// Each row pairs the rectangle at design size with the rectangle after growing, so the difference
// shows which edges a control keeps. A control that only moves kept its right edge; one that only
// widens kept both sides.
void TestMainWindow::controlsFollowTheWindowByTheirLockedEdges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("design");
    QTest::addColumn<QRect>("grown"); // after 100 pixels wider and 60 taller
    // The status bar widens from 584 to 684 and moves down from 213 to 273. The grown content is
    // 684 by 291, and 273 + 18 = 291, so it stays on the bottom edge and both sides.
    QTest::newRow("txtStatus") << "txtStatus" << QRect(0, 213, 584, 18) << QRect(0, 273, 684, 18);
    // Identical in both sizes, so only the top and left edges are locked.
    QTest::newRow("imgBanner") << "imgBanner" << QRect(661, 14, 25, 25) << QRect(661, 14, 25, 25);
    QTest::newRow("Frame1") << "Frame1" << QRect(20, 0, 544, 211) << QRect(20, 0, 644, 271);
    QTest::newRow("lblURL") << "lblURL" << QRect(20, 11, 55, 20) << QRect(20, 11, 55, 20);
    // The button moves 100 to the right at the same size (219 to 319), so it follows the right
    // edge only. The address field in the next row instead widens from 120 to 220.
    QTest::newRow("cmdGo") << "cmdGo" << QRect(219, 10, 80, 22) << QRect(319, 10, 80, 22);
    QTest::newRow("txtURL") << "txtURL" << QRect(87, 11, 120, 22) << QRect(87, 11, 220, 22);
    QTest::newRow("HTMLViewer1") << "HTMLViewer1" << QRect(20, 43, 544, 168) << QRect(20, 43, 644, 228);
    QTest::newRow("txtSearch") << "txtSearch" << QRect(311, 10, 145, 22) << QRect(411, 10, 145, 22);
    QTest::newRow("cmdSearch") << "cmdSearch" << QRect(468, 10, 80, 22) << QRect(568, 10, 80, 22);
}

void TestMainWindow::controlsFollowTheWindowByTheirLockedEdges()
{
    QFETCH(QString, name);
    QFETCH(QRect, design);
    QFETCH(QRect, grown);
    frmMain window; // built, not opened: the design as it stands
    // Showing the window and waiting for exposure lets the layout place the controls before any
    // geometry is read.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *content = window.contentArea();
    QCOMPARE(content->size(), frmMain::kDesignSize);
    QCOMPARE(content->minimumSize(), QSize(584, 230));
    QWidget *control = controlNamed(&window, name);
    QVERIFY(control);
    QCOMPARE(geometryIn(content, control), design);

    // The whole window is resized, and the content area is expected to grow by the same 100 and
    // 60. The window manager applies the resize later, hence the wait of up to 5000 ms.
    window.resize(window.width() + 100, window.height() + 60);
    QVERIFY(pnTest::waitUntil([&] { return content->size() == QSize(684, 291); }, 5000));
    QCOMPARE(geometryIn(content, control), grown);

    // Back to the design size: everything is where it was.
    window.resize(window.width() - 100, window.height() - 60);
    QVERIFY(pnTest::waitUntil([&] { return content->size() == frmMain::kDesignSize; }, 5000));
    QCOMPARE(geometryIn(content, control), design);
    // A window only built, not opened, keeps its design title and has neither timer running.
    // Starting them is left to the opening.
    QCOMPARE(window.windowTitle(), QString("Untitled"));
    QVERIFY(!window.timBanner()->isActive());
    QVERIFY(!window.timKiosk()->isActive());
}

void TestMainWindow::menuBarHoldsItsMenusInOrder()
{
    MenuBar1 bar;
    const QList<QAction *> menus = bar.actions();
    // Checks the six top-level menus and their order.
    QCOMPARE(itemNames(menus), (QStringList{"FileMenu", "EditMenu", "mnuGo", "mnuLanguages", "mnuAbout", "mnuHelp"}));
    // Separators are items with names of their own. In the Edit menu, UntitledMenu1 follows Undo
    // and UntitledMenu0 comes just before Select All.
    const QList<QStringList> items = {
        {"mnuAddWebsite", "mnuEditSites", "mnuSettings", "FileQuit"},
        {"EditUndo", "UntitledMenu1", "EditCut", "EditCopy", "EditPaste", "EditClear", "UntitledMenu0", "EditSelectAll"},
        {"mnuBack", "mnuForward", "mnuHome", "mnuKidMode"},
        {"mnuChangeLanguages"},
        {"mnuAboutThis"},
        {"mnuViewHelp"},
    };
    // items[i] stays in range because the comparison above has already fixed the menu count at
    // six, and a failed QCOMPARE returns from the test.
    for (int i = 0; i < menus.size(); ++i)
        QCOMPARE(itemNames(menus[i]->menu()->actions()), items[i]);

    for (const QString separator : {"UntitledMenu0", "UntitledMenu1"}) {
        QAction *item = bar.item(separator);
        QVERIFY(item->isSeparator());
        QVERIFY(item->shortcut().isEmpty());
        QVERIFY(item->icon().isNull());
    }
    // With these roles, Qt can move the two items into the application menu on macOS.
    QCOMPARE(bar.item("mnuSettings")->menuRole(), QAction::PreferencesRole);
    QCOMPARE(bar.item("FileQuit")->menuRole(), QAction::QuitRole);
    QCOMPARE(bar.item("mnuKidMode")->text(), QString("Kid Mode"));
    // The ampersand marks D as the mnemonic. This item has no shortcut (see the shortcut rows).
    QCOMPARE(bar.item("EditClear")->text(), QString("&Delete"));
}

// An empty shortcut means the item has none. "Ctrl++" is Ctrl with the plus key.
void TestMainWindow::menuItemsCarryTheirShortcuts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortcut");
    const QList<QPair<QString, QString>> rows = {
        {"mnuAddWebsite", "Ctrl++"}, {"mnuEditSites", "Ctrl+E"}, {"mnuSettings", "Ctrl+P"}, {"FileQuit", "Ctrl+Q"},
        {"EditUndo", "Ctrl+Z"}, {"EditCut", "Ctrl+X"}, {"EditCopy", "Ctrl+C"}, {"EditPaste", "Ctrl+V"},
        {"EditClear", ""}, {"EditSelectAll", "Ctrl+A"}, {"mnuBack", "Ctrl+["}, {"mnuForward", "Ctrl+]"},
        {"mnuHome", "Ctrl+Shift+H"}, {"mnuKidMode", "Ctrl+K"}, {"mnuChangeLanguages", ""},
        {"mnuAboutThis", ""}, {"mnuViewHelp", "F1"},
    };
    for (const auto &[name, shortcut] : rows)
        QTest::newRow(qPrintable(name)) << name << shortcut;
}

void TestMainWindow::menuItemsCarryTheirShortcuts()
{
    QFETCH(QString, name);
    QFETCH(QString, shortcut);
    MenuBar1 bar;
    QAction *item = bar.item(name);
    QVERIFY(item);
    // PortableText gives the same spelling on every platform, where the native form would show the
    // Mac's own modifier names.
    QCOMPARE(item->shortcut().toString(QKeySequence::PortableText), shortcut);
    // Every row, including those with no shortcut, must have an icon. Separators are not among the
    // rows.
    QVERIFY2(!item->icon().isNull(), "every item shows its bundle picture");
}

void TestMainWindow::menuSeparatorsAreLinesOnly_data()
{
    QTest::addColumn<QString>("language");
    const QString folder = modUsefulFunctions::getProgramFolder();
    // Writes both language files into the program folder before listing, so ListLangs sees them. A
    // failure here stops the test before any row exists.
    QVERIFY(modLanguages::langFile::writeFile(folder + "/Localization.xml", Localization()));
    QVERIFY(modLanguages::langFile::writeFile(folder + "/LocalizationGlobal.xml", LocalizationGlobal()));
    for (const QString &language : modLanguages::ListLangs())
        QTest::newRow(qPrintable(language)) << language;
}

// A separator carries no caption in any language (whatever a language file
// says under its name), and its row of the open menu is drawn as a line only:
// every pixel row of it (within the margins the line keeps) is one colour.
void TestMainWindow::menuSeparatorsAreLinesOnly()
{
    QFETCH(QString, language);
    // Each row loads one language before the form is translated.
    modLanguages::LoadLang(language);
    // A language file may name the separators too (older ones did, with "-").
    modLanguages::aLangData << QStringLiteral("<FRMMAIN_UNTITLEDMENU0>-</FRMMAIN_UNTITLEDMENU0>")
                            << QStringLiteral("<FRMMAIN_UNTITLEDMENU1>-</FRMMAIN_UNTITLEDMENU1>");
    // A bare QMainWindow is enough, because translateForm only needs the menu bar inside it to
    // find the items.
    QMainWindow window;
    auto *bar = new MenuBar1;
    window.setMenuBar(bar);
    // The "FRMMAIN" prefix matches the tags appended above, so the separator entries are offered
    // to the translation.
    modLanguages::translateForm(&window, QStringLiteral("FRMMAIN"));
    int separators = 0;
    for (QAction *menuAction : bar->actions()) {
        QMenu *menu = menuAction->menu();
        // grab renders the menu without opening it; actionGeometry uses the same coordinates.
        const QImage drawn = menu->grab().toImage();
        for (QAction *item : menu->actions()) {
            if (!item->isSeparator())
                continue;
            ++separators;
            // Trims 8 pixels from each side. Each pixel row must then match its own leftmost
            // pixel, while rows may differ from one another, so a line across the middle passes
            // and a caption's glyphs fail.
            const QRect row = menu->actionGeometry(item).adjusted(8, 0, -8, 0);
            // An empty row would make the loops check nothing and pass.
            QVERIFY(!row.isEmpty());
            for (int y = row.top(); y <= row.bottom(); ++y) {
                for (int x = row.left(); x <= row.right(); ++x)
                    QVERIFY2(drawn.pixel(x, y) == drawn.pixel(row.left(), y),
                             qPrintable(QStringLiteral("%1: more than a line at %2,%3").arg(item->objectName()).arg(x).arg(y)));
            }
            QVERIFY2(item->text().isEmpty(), qPrintable(item->objectName() + ": " + item->text()));
        }
    }
    // The two separators are UntitledMenu0 and UntitledMenu1, counted over all menus.
    QCOMPARE(separators, 2);
    // Loads English again so the tests that follow see English captions.
    modLanguages::LoadLang(QStringLiteral("English - English"));
}

void TestMainWindow::toolbarHoldsItsElevenItems()
{
    Toolbar1 bar;
    const QList<QAction *> items = bar.actions();
    QCOMPARE(itemNames(items), (QStringList{"tiBack", "tiForward", "tiHome", "ToolItem3", "tiAddWebsite", "tiSites",
                                            "tiSettings", "ToolItem1", "tiFullscreen", "ToolItem2", "tbWebsite"}));
    // Ten captions for eleven items, so the last item, tbWebsite, has no caption checked here; its
    // caption is checked in the branding rows.
    const QStringList captions = {"Back", "Forward", "Home", "Untitled", "Add Website", "Manage Websites",
                                  "Preferences", "Untitled", "Enter Kid Mode", "Untitled"};
    for (int i = 0; i < items.size(); ++i) {
        QAction *item = items[i];
        QVERIFY(item->isEnabled());
        // A tooltip is either absent or the caption itself.
        QVERIFY(item->toolTip().isEmpty() || item->toolTip() == item->text());
        // Indexes 3, 7 and 9 are ToolItem3, ToolItem1 and ToolItem2. Only these carry no icon, and
        // they still show the caption "Untitled".
        const bool separator = (i == 3 || i == 7 || i == 9);
        QCOMPARE(item->isSeparator(), separator);
        QCOMPARE(item->icon().isNull(), separator);
        if (i < captions.size())
            QCOMPARE(item->text(), captions[i]);
    }
    // item returns null for names not on the bar, including tiAddPage, even though the dispatch
    // still handles that name.
    for (const QString absent : {"tiRefresh", "tiExit", "tiAddPage"})
        QVERIFY(!bar.item(absent));
}

// Captions and addresses are comma-separated lists. tbWebsite appears only when the website
// caption is non-empty, and each secondary caption with an address becomes tbWebsiteN.
void TestMainWindow::setUpFollowsTheBranding_data()
{
    QTest::addColumn<QString>("programTitle");
    QTest::addColumn<QString>("websiteCaption");
    QTest::addColumn<QString>("captions");
    QTest::addColumn<QString>("addresses");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("addedItems");    // items after "ToolItem2"
    QTest::addColumn<QStringList>("addedCaptions");
    QTest::addColumn<QStringList>("urls");          // lvAWebUrls

    const QString tagline = "Pebblenook - A Safe Web for Kids";
    QTest::newRow("built-in branding") << tagline << "Visit Larkhaw Online" << "" << "" << tagline
                                       << QStringList{"tbWebsite"} << QStringList{"Visit Larkhaw Online"} << QStringList{};
    QTest::newRow("no tagline") << "" << "Visit Larkhaw Online" << "" << "" << "Pebblenook"
                                << QStringList{"tbWebsite"} << QStringList{"Visit Larkhaw Online"} << QStringList{};
    // The caption "Games, Stories" shows as "Stories", so spaces around entries are dropped. The
    // last URL is empty, which matches a comma appended to the two addresses before splitting:
    // "a,b," gives a, b and "".
    QTest::newRow("two website buttons") << tagline << "Visit Larkhaw Online" << "Games, Stories"
                                         << "http://games.larkhaw.example,http://stories.larkhaw.example" << tagline
                                         << QStringList{"tbWebsite", "tbWebsite0", "tbWebsite1"}
                                         << QStringList{"Visit Larkhaw Online", "Games", "Stories"}
                                         << QStringList{"http://games.larkhaw.example", "http://stories.larkhaw.example", ""};
    QTest::newRow("no website caption") << tagline << "" << "Games" << "http://games.larkhaw.example" << tagline
                                        << QStringList{"tbWebsite0"} << QStringList{"Games"}
                                        << QStringList{"http://games.larkhaw.example", ""};
    // An empty middle field still gives a button with an empty caption and an empty URL, so empty
    // entries are kept, not skipped.
    QTest::newRow("empty caption field") << tagline << "Visit Larkhaw Online" << "A,,B" << "http://a.example,,http://b.example"
                                         << tagline << QStringList{"tbWebsite", "tbWebsite0", "tbWebsite1", "tbWebsite2"}
                                         << QStringList{"Visit Larkhaw Online", "A", "", "B"}
                                         << QStringList{"http://a.example", "", "http://b.example", ""};
    // Captions with no addresses add no buttons and leave lvAWebUrls empty.
    QTest::newRow("captions without addresses") << tagline << "Visit Larkhaw Online" << "Games" << "" << tagline
                                                << QStringList{"tbWebsite"} << QStringList{"Visit Larkhaw Online"}
                                                << QStringList{};
}

void TestMainWindow::setUpFollowsTheBranding()
{
    QFETCH(QString, programTitle);
    QFETCH(QString, websiteCaption);
    QFETCH(QString, captions);
    QFETCH(QString, addresses);
    QFETCH(QString, title);
    QFETCH(QStringList, addedItems);
    QFETCH(QStringList, addedCaptions);
    QFETCH(QStringList, urls);
    // The branding globals are set before openMain because the set-up reads them while opening.
    modLivery::lvProgramTitle = programTitle;
    modLivery::lvWebsiteCaption = websiteCaption;
    modLivery::lvSecondaryWebsites = captions;
    modLivery::lvSecondaryURLs = addresses;
    // Declared before openMain so the replacement is in place during the opening. It is put back
    // when the function returns.
    WindowsKeepingTheTitle keepTitle;

    frmMain *window = m_program->openMain();
    QCOMPARE(window->windowTitle(), title);
    const QList<QAction *> items = window->tbMain()->actions();
    // If ToolItem2 were missing, indexOf would give -1, after would become 0, and mid would
    // compare every item.
    const int after = itemNames(items).indexOf("ToolItem2") + 1;
    QCOMPARE(itemNames(items.mid(after)), addedItems);
    QStringList shownCaptions;
    for (QAction *item : items.mid(after)) {
        shownCaptions << item->text();
        QVERIFY2(!item->icon().isNull(), "website buttons carry the website icon");
    }
    QCOMPARE(shownCaptions, addedCaptions);
    QCOMPARE(modLivery::lvAWebUrls, urls);
    if (!urls.isEmpty()) {
        // Whenever URLs were produced, the set-up also left a trailing comma on both stored
        // strings.
        QVERIFY(modLivery::lvSecondaryWebsites.endsWith(','));
        QVERIFY(modLivery::lvSecondaryURLs.endsWith(','));
    }
    // After opening, the File menu is hidden while Edit stays visible, the banner image is hidden,
    // and its timer is idle.
    QVERIFY(!window->menuItem("FileMenu")->isVisible());
    QVERIFY(window->menuItem("EditMenu")->isVisible());
    QVERIFY(!window->imgBanner()->isVisible());
    QVERIFY(!window->timBanner()->isActive());
}

void TestMainWindow::toolbarDispatchByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("opened");  // address handed to the desktop's browser
    QTest::addColumn<QString>("window");  // window class shown
    // An empty address means nothing is handed to the browser; an empty class means no window
    // other than the main one appears.
    QTest::newRow("website") << "tbWebsite" << "https://www.larkhaw.example/pebblenook/" << "";
    QTest::newRow("first extra website") << "tbWebsite0" << "http://games.larkhaw.example" << "";
    // Names are matched without regard to case.
    QTest::newRow("extra website in capitals") << "TBWEBSITE1" << "http://stories.larkhaw.example" << "";
    // "Clocks" is the seventh caption, but only two addresses exist, so index 6 opens nothing. The
    // same holds for index 3, "Art".
    QTest::newRow("seventh extra website") << "tbWebsite6" << "" << "";
    QTest::newRow("extra website without address") << "tbWebsite3" << "" << "";
    QTest::newRow("settings") << "tiSettings" << "" << "frmSettings";
    QTest::newRow("sites") << "tiSites" << "" << "frmSites";
    QTest::newRow("add website") << "tiAddWebsite" << "" << "frmAdd";
    // The name reaches the add window although no toolbar item carries it.
    QTest::newRow("add page") << "TIADDPAGE" << "" << "frmAdd";
    QTest::newRow("kid mode") << "tiFullscreen" << "" << "frmBrowser";
    QTest::newRow("separator") << "ToolItem2" << "" << "";
    QTest::newRow("empty name") << "" << "" << "";
    QTest::newRow("menu name") << "mnuGo" << "" << "";
}

void TestMainWindow::toolbarDispatchByName()
{
    QFETCH(QString, name);
    QFETCH(QString, opened);
    QFETCH(QString, window);
    // Seven captions against two addresses, so only tbWebsite0 and tbWebsite1 have something to
    // open.
    modLivery::lvSecondaryWebsites = "Games,Stories,Songs,Art,Maths,Words,Clocks";
    modLivery::lvSecondaryURLs = "http://games.larkhaw.example,http://stories.larkhaw.example";
    frmMain *main = m_program->openMain();
    // Clearing after opening keeps anything handed over during start-up out of the count.
    m_program->seams->clearRecords();

    // Calls the dispatch directly by name rather than clicking a toolbar item.
    modMainForm::handleTbMainClickGlobal(name);

    QCOMPARE(m_program->seams->openedUrls.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(m_program->seams->openedUrls.first().toString(), opened);
    QStringList shown;
    // Collects every visible top-level window except the main one, by class name, so a second
    // window or a wrong class fails the comparison.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible())
            shown << w->metaObject()->className();
    QCOMPARE(shown, window.isEmpty() ? QStringList{} : QStringList{window});
    // Kid mode hides the main window; every other command leaves it shown.
    if (window == "frmBrowser") {
        QVERIFY(modPebblenook::bKidsMode);
        QVERIFY(!main->isVisible());
    } else {
        QVERIFY(main->isVisible());
    }
}

void TestMainWindow::menuDispatchShowsOneWindowEach()
{
    frmMain *main = m_program->openMain();
    modMainForm::handleMenuGlobal("mnuAboutThis");
    frmAbout *about = frmAbout::existing();
    QVERIFY(about && about->isVisible());
    // A second request, even in capitals, brings back the same About window instead of making
    // another.
    modMainForm::handleMenuGlobal("MNUABOUTTHIS");
    QCOMPARE(frmAbout::existing(), about);

    modMainForm::handleMenuGlobal("mnuChangeLanguages");
    // The chooser records its caller as the main window under the name FRMMAIN.
    QCOMPARE(modLanguages::frmCalling.data(), static_cast<QWidget *>(main));
    QCOMPARE(modLanguages::frmCallingName, QString("FRMMAIN"));
    frmLangs *chooser = frmLangs::existing();
    QVERIFY(chooser && chooser->isVisible());
    // Clearing the name and asking again shows that each request sets the name anew while still
    // reusing one chooser.
    modLanguages::frmCallingName.clear();
    modMainForm::handleMenuGlobal("mnuChangeLanguages");
    QCOMPARE(modLanguages::frmCallingName, QString("FRMMAIN"));
    QCOMPARE(frmLangs::existing(), chooser);

    modMainForm::handleMenuGlobal("mnuViewHelp");
    QVERIFY(frmHelp::existing() && frmHelp::existing()->isVisible());
    // mnuProxy is dispatched and shows its window, though it is not an item of the menu bar.
    modMainForm::handleMenuGlobal("mnuProxy");
    QVERIFY(frmProxy::existing() && frmProxy::existing()->isVisible());
    QVERIFY(!frmSettings::existing());
    modMainForm::handleMenuGlobal("mnuSettings"); // not a row of this dispatch
    QVERIFY(!frmSettings::existing());

    // The menu items themselves run the same commands.
    main->menuItem("mnuEditSites")->trigger();
    QVERIFY(frmSites::existing() && frmSites::existing()->isVisible());
    // Triggering the item sets kid mode and shows the browser window, the same as the toolbar's
    // kid mode command.
    main->menuItem("mnuKidMode")->trigger();
    QVERIFY(modPebblenook::bKidsMode);
    QVERIFY(frmBrowser::existing() && frmBrowser::existing()->isVisible());
}

void TestMainWindow::fileCommandsKeepTheirShortcutsWhileTheMenuIsHidden()
{
    frmMain *main = m_program->openMain();
    // The File menu is hidden, yet its shortcuts are expected to act.
    QVERIFY(!main->menuItem("FileMenu")->isVisible());
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    main->txtURL()->setFocus();

    // The key is sent to the window while the focus is in the address field. The window may show
    // up later, hence the wait of up to 5000 ms.
    QTest::keyClick(main, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(pnTest::waitUntil([] { return frmSettings::existing() && frmSettings::existing()->isVisible(); }, 5000));
    // Closed before the next key, so the next check sees only the sites window opening.
    frmSettings::existing()->close();

    QTest::keyClick(main, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(pnTest::waitUntil([] { return frmSites::existing() && frmSites::existing()->isVisible(); }, 5000));
}

void TestMainWindow::addressAndSearchFieldsTakeTextOfAnyLength()
{
    frmMain *main = m_program->openMain();
    // 40000 characters, and the 33000 below, are both past QLineEdit's default limit of 32767,
    // which would cut such text short unless the field allows more.
    const QString address = "http://www.storytime.example/tales/?q=" + QString(40000, u'a');
    main->txtURL()->setText(address);
    QCOMPARE(main->txtURL()->text(), address);
    // Typed on after it, too.
    main->txtURL()->end(false);
    QTest::keyClicks(main->txtURL(), "bc");
    QCOMPARE(main->txtURL()->text(), address + "bc");
    const QString words(33000, u'w');
    main->txtSearch()->setText(words);
    QCOMPARE(main->txtSearch()->text(), words);
}

void TestMainWindow::addWebsiteAppendsOneRecord_data()
{
    // Records end in "*^*", so counting that marker counts records.
    QTest::addColumn<QString>("stored"); // "-" for no stored list
    QTest::addColumn<int>("records");
    // With nothing stored, the 13 built-in sites plus the new one make 14. "None", "none" or an
    // empty list count as no sites, so only the new record is there.
    QTest::newRow("nothing stored: the built-in list and the new site") << "-" << 14;
    QTest::newRow("None") << "None" << 1;
    QTest::newRow("none") << "none" << 1;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("one site") << "Art|http://art.example|False|False|False|False|False|Local,Crayola|True*^*" << 2;
}

void TestMainWindow::addWebsiteAppendsOneRecord()
{
    QFETCH(QString, stored);
    QFETCH(int, records);
    frmMain *main = m_program->openMain();
    if (stored != "-")
        MainWindowFixture::setUserSetting("SiteList", stored);
    // Set beforehand to show that adding a website leaves this key alone.
    modPrefsStore::savePrefsData("GrandmaSiteList", "untouched");

    QVERIFY(main->AddWebsite("Puzzle Corner", "http://www.kidsgames.example/puzzles/", "/home/pics/puzzle.png",
                             true, false, true, false, true, false));
    // The "absent" default means a missing list has no "*^*" and fails the count.
    const QString list = modPrefsStore::getPrefsData("DefaultSiteList", "absent");
    QCOMPARE(list.count("*^*"), records);
    // Fields are joined with "|", and the picture path is stored behind "saved,".
    QVERIFY(list.endsWith("Puzzle Corner|http://www.kidsgames.example/puzzles/|True|False|True|True|False|"
                          "saved,/home/pics/puzzle.png|False*^*"));
    if (stored == "-")
        QVERIFY(list.startsWith(modDefaults::strDefaultWebsites));
    QCOMPARE(modPrefsStore::getPrefsData("GrandmaSiteList", ""), QString("untouched"));

    // A second call appends the same site once more.
    main->AddWebsite("Puzzle Corner", "http://www.kidsgames.example/puzzles/", "/home/pics/puzzle.png", true, false,
                     true, false, true, false);
    QCOMPARE(modPrefsStore::getPrefsData("DefaultSiteList", "").count("*^*"), records + 1);
}

void TestMainWindow::addWebsiteRefusesTextTheListCannotCarry()
{
    frmMain *main = m_program->openMain();
    MainWindowFixture::setUserSetting("SiteList", "None");
    // "|" separates fields and "*^*" separates records, so text holding either is refused, and the
    // stored "None" is left as it was.
    QVERIFY(!main->AddWebsite("Cats | Dogs", "http://pets.example/", "/p.png", false, false, false, false, false, true));
    QVERIFY(!main->AddWebsite("Pets", "http://pets.example/*^*x", "/p.png", false, false, false, false, false, true));
    QCOMPARE(modPrefsStore::getPrefsData("DefaultSiteList", ""), QString("None"));
}

void TestMainWindow::runAtStartEntersKidModeOnce_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("starts");
    // Case is ignored for True, and both 1 and -1 count, but "yes" and an empty value do not.
    QTest::newRow("True") << "True" << true;
    QTest::newRow("TRUE") << "TRUE" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("yes") << "yes" << false;
}

void TestMainWindow::runAtStartEntersKidModeOnce()
{
    QFETCH(QString, value);
    QFETCH(bool, starts);
    MainWindowFixture::setUserSetting("chkRunStart", value);
    // instance() opens the window, and with the setting on, the timer is started rather than kid
    // mode being entered at once.
    frmMain *main = frmMain::instance();
    QVERIFY(!modPebblenook::bKidsMode); // never in the middle of the opening
    QCOMPARE(main->timKiosk()->isActive(), starts);
    // 800 ms lets the timer fire and kid mode open.
    pnTest::settle(800);
    QCOMPARE(modPebblenook::bKidsMode, starts);
    QCOMPARE(bool(frmBrowser::existing()), starts);
    // The timer is no longer active after it has fired, so kid mode is entered only once.
    QVERIFY(!main->timKiosk()->isActive());
}

void TestMainWindow::storeBuildLeavesOneBuiltInSiteOut()
{
    // The flag is set only while the window opens and cleared at once, so later tests see the
    // ordinary build.
    modLivery::lvAppStore = true;
    m_program->openMain();
    modLivery::lvAppStore = false;
    const QList<modPebblenook::SiteListRecord> records = modPebblenook::parseSiteList(modDefaults::strDefaultWebsites);
    QCOMPARE(records.size(), 12);
    QStringList names;
    for (const auto &record : records)
        names << record.name;
    QVERIFY(!names.contains("Disney"));
    // Without Disney, FunBrain moves up beside Crayola: Cartoon Network, Crayola, FunBrain fill
    // the first three places, where the full list had Disney third.
    QCOMPARE(names.mid(1, 2), (QStringList{"Crayola", "FunBrain"}));
    // The parsed count and the count of record terminators agree, at 12.
    QCOMPARE(modDefaults::strDefaultWebsites.count("*^*"), 12);
}

// Last of all: once the program has been told to end, no event loop runs again.
void TestMainWindow::quitClosesTheWindowAndEndsTheProgram()
{
    frmMain *main = m_program->openMain();
    QVERIFY(!main->menuItem("FileMenu")->isVisible());
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QEventLoop loop;
    // Posted with a zero delay so the key arrives while loop.exec runs.
    QTimer::singleShot(0, main, [main] { QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier); });
    // If the quit never comes, the loop ends after 5000 ms with 99 instead of waiting for ever.
    QTimer::singleShot(5000, &loop, [&loop] { loop.exit(99); });
    // The program's exit with code 0 ends every running event loop, this one included, so exec
    // returns 0. A return of 99 means the timeout ended the loop instead.
    QCOMPARE(loop.exec(), 0); // the program was told to end, with exit code 0
    // Afterwards there is no main window, or it is no longer shown.
    QVERIFY(!frmMain::existing() || !frmMain::existing()->isVisible());
}

PN_WEBENGINE_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
