// Window translation and the translation lines of a window, on a test window
// with every kind of control the translator handles.

#include "windows/translation/FormControls.h"
#include "localization/modLanguages.h"
#include "windows/translation/WindowTranslation.h"

#include <QtTest>
#include <QtWidgets>

using namespace modLanguages;

namespace {

// Test window that is both a main window and a TranslatableForm: each control is registered under
// a name and an index, so translateForm and getLangXML can find it and texts() can read it back.
class TestWindow : public QMainWindow, public TranslatableForm {
public:
    TestWindow()
    {
        // The registration order below is the order the lines in translationLines expect: caption,
        // labels, radio buttons, tabs, the check box, group, button, toolbar items, then menus.
        setWindowTitle("Designed window");
        auto *central = new QWidget(this);
        auto *layout = new QVBoxLayout(central);
        setCentralWidget(central);

        add("lblTitle", new QLabel("Designed title"));
        // A label of one blank is expected to be left out of the translation lines and left alone
        // by an all-blank translation; the two-blank label below is still expected as a line.
        add("lblBlank", new QLabel(" "));
        add("lblTwoBlanks", new QLabel("  "));
        // Three controls share the name rbChoice with indexes 0 to 2; in lines index 0 has no
        // suffix (RBCHOICE), the others append it (RBCHOICE1, RBCHOICE2).
        for (int i = 0; i < 3; ++i)
            add("rbChoice", new QRadioButton(QString("Choice %1").arg(i)), i);

        auto *tabs = new QTabWidget;
        auto *inside = new QCheckBox("Inside");
        // addTab parents the check box to the tab widget, so the loop at the end does not put it
        // in the layout; it is registered on its own after the tabs.
        tabs->addTab(inside, "Tab A");
        tabs->addTab(new QWidget, "Tab B");
        tabs->addTab(new QWidget, "Website"); // the maker's website, never listed
        // Tab pages are keyed as the control name plus the page index, so page 0 of TabPanel1 is
        // TabPanel10 and page 2 is TabPanel12.
        add("TabPanel1", tabs);
        registerControl("chkInside", inside);

        add("grpBox", new QGroupBox("&Group"));
        add("cmdOK", new QPushButton("&OK"));
        // The picture button is expected to take a translation, with "[ProgramName]" replaced by
        // the program name, but never to appear in the translation lines.
        add("cmdPicture", new QToolButton, 0, ControlKind::PictureButton);
        // The text is set after registration, through control(); the cast yields null if the
        // registered widget were not a QToolButton.
        qobject_cast<QToolButton *>(control("cmdPicture"))->setText("Picture");
        add("txtName", new QLineEdit("typed text"));

        // Toolbar items are keyed by their action's objectName. The search box is a widget action
        // and the separator has no text; of the two, only the separator is expected to take a
        // translation.
        auto *toolbar = addToolBar("tbMain");
        toolbar->addAction("Back")->setObjectName("tiBack");
        toolbar->addSeparator()->setObjectName("tiSep1");
        toolbar->addAction("Home")->setObjectName("tiHome");
        toolbar->addWidget(new QLineEdit)->setObjectName("tiSearch");
        registerControl("tbMain", toolbar);

        // Menus are keyed by the QMenu's objectName, items by the action's objectName; Recent is a
        // submenu, so its key is the submenu's name.
        auto *file = menuBar()->addMenu("&File");
        file->setObjectName("FileMenu");
        file->addAction("&Open...")->setObjectName("mnuOpen");
        file->addSeparator()->setObjectName("FileSep");
        auto *recent = file->addMenu("Recent");
        recent->setObjectName("mnuRecent");
        recent->addAction("First recent")->setObjectName("mnuRecent1");
        auto *edit = menuBar()->addMenu("&Edit");
        edit->setObjectName("EditMenu");
        edit->addAction("Cu&t")->setObjectName("mnuCut");

        // Only registered widgets still without a parent go into the layout; the tab's check box
        // and the toolbar already have parents, and addWidget reparents the rest so they are
        // deleted with the window.
        for (const FormControl &c : formControls()) {
            if (auto *w = qobject_cast<QWidget *>(c.control); w && w->parent() == nullptr)
                layout->addWidget(w);
        }
    }

    // Linear search over the registry by name and index; an unregistered pair gives nullptr, and
    // callers cast the result without checking.
    QObject *control(const QString &name, int index = 0) const
    {
        for (const FormControl &c : formControls())
            if (c.name == name && c.index == index)
                return c.control;
        return nullptr;
    }

    // Every text the window shows, by a readable name.
    QMap<QString, QString> texts() const
    {
        // A QMap keeps keys sorted, so comparing two maps ignores the order in which controls were
        // registered.
        QMap<QString, QString> all;
        all["title"] = windowTitle();
        for (const FormControl &c : formControls()) {
            // Key is name plus index, e.g. rbChoice2; tab and toolbar entries use their own keys
            // below.
            const QString id = c.name + QString::number(c.index);
            if (auto *l = qobject_cast<QLabel *>(c.control))
                all[id] = l->text();
            else if (auto *b = qobject_cast<QAbstractButton *>(c.control))
                all[id] = b->text();
            else if (auto *g = qobject_cast<QGroupBox *>(c.control))
                all[id] = g->title();
            else if (auto *e = qobject_cast<QLineEdit *>(c.control))
                all[id] = e->text();
            else if (auto *t = qobject_cast<QTabWidget *>(c.control))
                for (int p = 0; p < t->count(); ++p)
                    all[id + "tab" + QString::number(p)] = t->tabText(p);
            else if (auto *bar = qobject_cast<QToolBar *>(c.control))
                for (QAction *a : bar->actions())
                    all[a->objectName()] = a->text();
        }
        // Assumes each menu bar action owns a menu, which holds since every one was made with
        // addMenu; menus are walked only one submenu level deep.
        for (QAction *menu : menuBar()->actions()) {
            all[menu->menu()->objectName()] = menu->text();
            for (QAction *item : menu->menu()->actions()) {
                // A separator such as FileSep is keyed by its objectName with empty text.
                all[item->menu() ? item->menu()->objectName() : item->objectName()] = item->text();
                if (item->menu())
                    for (QAction *sub : item->menu()->actions())
                        all[sub->objectName()] = sub->text();
            }
        }
        return all;
    }

private:
    void add(const QString &name, QWidget *w, int index = 0, ControlKind kind = ControlKind::Standard)
    {
        // Registers with the defaults index 0 and ControlKind::Standard unless given.
        registerControl(name, w, index, kind);
    }
};

// Lines are keyed PREFIX_name. The tests expect surrounding blanks trimmed, the first letter
// capitalised ("first" to "First", "öffnen" to "Öffnen") and an all-blank value ignored; lines
// marked "must not appear" name controls whose text must stay as designed.
const QStringList kFirstLanguage = {
    "<FRMTEST_CAPTION>translated window</FRMTEST_CAPTION>",
    "<FRMTEST_lblTitle>  <b>not bold</b> </FRMTEST_lblTitle>",
    "<FRMTEST_lblBlank>   </FRMTEST_lblBlank>",
    "<FRMTEST_rbChoice>first</FRMTEST_rbChoice>",
    "<FRMTEST_rbChoice2>third</FRMTEST_rbChoice2>",
    "<FRMTEST_TabPanel10>tab zero</FRMTEST_TabPanel10>",
    "<FRMTEST_TabPanel12>Tab two</FRMTEST_TabPanel12>",
    "<FRMTEST_TabPanel1>not a tab</FRMTEST_TabPanel1>",
    "<FRMTEST_chkInside>inside, translated</FRMTEST_chkInside>",
    "<FRMTEST_grpBox>Group</FRMTEST_grpBox>",
    "<FRMTEST_cmdOK>Fish & Chips</FRMTEST_cmdOK>",
    "<FRMTEST_cmdPicture>[ProgramName]</FRMTEST_cmdPicture>",
    "<FRMTEST_txtName>must not appear</FRMTEST_txtName>",
    "<FRMTEST_tbMain>must not appear</FRMTEST_tbMain>",
    "<FRMTEST_tiBack>Zurück</FRMTEST_tiBack>",
    "<FRMTEST_tiSep1>separator</FRMTEST_tiSep1>",
    "<FRMTEST_tiSearch>must not appear</FRMTEST_tiSearch>",
    "<FRMTEST_FileMenu>Datei</FRMTEST_FileMenu>",
    "<FRMTEST_mnuOpen>öffnen</FRMTEST_mnuOpen>",
    "<FRMTEST_mnuRecent>Zuletzt</FRMTEST_mnuRecent>",
    "<FRMTEST_mnuRecent1>must not appear</FRMTEST_mnuRecent1>",
    "<FRMTEST_mnuCut>Ausschneiden</FRMTEST_mnuCut>",
};

} // namespace

class TranslateFormTest : public QObject {
    Q_OBJECT

private slots:
    // aLangData and mainFormTranslated are shared by every test, so they are reset before each
    // one.
    void init()
    {
        setMessages();
        aLangData.clear();
        mainFormTranslated = nullptr;
    }

    void setsExactlyTheKeyedTexts_data()
    {
        QTest::addColumn<QString>("prefix");
        // Both rows expect the same result from lines keyed FRMTEST, so the prefix is matched
        // without regard to case.
        QTest::newRow("capitals") << "FRMTEST";
        QTest::newRow("mixed case") << "frmTest";
    }

    void setsExactlyTheKeyedTexts()
    {
        QFETCH(QString, prefix);
        // Must run before translation so "[ProgramName]" has a value to become.
        modLivery_programName();
        TestWindow window;
        // Starting from the window's own texts means every control not set below must stay
        // unchanged.
        QMap<QString, QString> expected = window.texts();
        expected["title"] = "Translated window";
        expected["lblTitle0"] = "<b>not bold</b>";
        expected["rbChoice0"] = "First";
        expected["rbChoice2"] = "Third";
        expected["TabPanel10tab0"] = "Tab zero";
        expected["TabPanel10tab2"] = "Tab two";
        expected["chkInside0"] = "Inside, translated";
        // The designed "&Group" becomes "Group", so the shortcut marker is gone.
        expected["grpBox0"] = "Group";
        expected["cmdOK0"] = "Fish & Chips"; // "&" marks a shortcut, as in designed texts
        expected["cmdPicture0"] = "Pebblenook";
        expected["tiBack"] = "Zurück";
        expected["tiSep1"] = "Separator";
        expected["FileMenu"] = "Datei";
        expected["mnuOpen"] = "Öffnen";
        expected["mnuRecent"] = "Zuletzt";
        expected["mnuCut"] = "Ausschneiden";

        aLangData = kFirstLanguage;
        translateForm(&window, prefix);
        QCOMPARE(window.texts(), expected);

        // A translation is shown as text, never as markup.
        auto *label = qobject_cast<QLabel *>(window.control("lblTitle"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void retranslationKeepsEarlierTexts()
    {
        TestWindow window;
        aLangData = kFirstLanguage;
        translateForm(&window, "FRMTEST");
        QMap<QString, QString> expected = window.texts();

        aLangData = {"<FRMTEST_rbChoice>erste</FRMTEST_rbChoice>", "<FRMTEST_mnuCut>cortar</FRMTEST_mnuCut>",
                     "<FRMTEST_CAPTION>  </FRMTEST_CAPTION>"};
        translateForm(&window, "FRMTEST");
        expected["rbChoice0"] = "Erste";
        expected["mnuCut"] = "Cortar";
        QCOMPARE(window.texts(), expected);
    }

    // A window that follows a language change: what the new language does
    // not translate shows as before the window's first translation, so the
    // window says what a window opened anew in that language says, markup
    // and all; translated texts stay plain text.
    void retranslationAsOpenedAnew_data()
    {
        QTest::addColumn<QList<QStringList>>("languages"); // each one the window is translated into, in turn
        const QStringList few = {"<FRMTEST_rbChoice>erste</FRMTEST_rbChoice>", "<FRMTEST_mnuCut>cortar</FRMTEST_mnuCut>",
                                 "<FRMTEST_CAPTION>  </FRMTEST_CAPTION>"};
        QTest::newRow("to one that translates a few") << QList<QStringList>{kFirstLanguage, few};
        QTest::newRow("to one that translates nothing") << QList<QStringList>{kFirstLanguage, {}};
        QTest::newRow("there and back") << QList<QStringList>{kFirstLanguage, few, kFirstLanguage};
        QTest::newRow("the same again") << QList<QStringList>{kFirstLanguage, kFirstLanguage};
        QTest::newRow("from none") << QList<QStringList>{{}, few};
    }

    void retranslationAsOpenedAnew()
    {
        // The window is translated once, then retranslated into each later language.
        QFETCH(QList<QStringList>, languages);
        modLivery_programName();
        TestWindow window;
        auto *title = qobject_cast<QLabel *>(window.control("lblTitle"));
        // Markup in the designed label shows whether retranslation restores designed texts in
        // their designed format.
        title->setText("<i>Designed</i> title");
        aLangData = languages.first();
        translateForm(&window, "FRMTEST");
        for (const QStringList &language : languages.mid(1)) {
            aLangData = language;
            retranslateForm(&window, "FRMTEST");
        }

        TestWindow anew;
        auto *anewTitle = qobject_cast<QLabel *>(anew.control("lblTitle"));
        anewTitle->setText("<i>Designed</i> title");
        // aLangData still holds the last language, so the fresh window is translated only into
        // that.
        translateForm(&anew, "FRMTEST");
        QCOMPARE(window.texts(), anew.texts());
        QCOMPARE(title->textFormat(), anewTitle->textFormat());
    }

    void mainWindowHook()
    {
        int calls = 0;
        // The hook counts translations of a window whose prefix is frmMain in any case.
        mainFormTranslated = [&] { ++calls; };
        TestWindow window;
        translateForm(&window, "FRMTEST");
        QCOMPARE(calls, 0);
        translateForm(&window, "frmMain");
        QCOMPARE(calls, 1);
        // Between the plain widget and the null window exactly one more call is expected; the null
        // window must also not crash.
        QWidget plain; // a window without a registry: title and menus only
        translateForm(&plain, "FRMMAIN");
        translateForm(nullptr, "FRMMAIN");
        QCOMPARE(calls, 2);
    }

    void translationLines()
    {
        TestWindow window;
        const QMap<QString, QString> before = window.texts();
        const QString expected = "<FRMTEST_CAPTION>Designed window</FRMTEST_CAPTION>\n"
                                 "<FRMTEST_LBLTITLE>Designed title</FRMTEST_LBLTITLE>\n"
                                 "<FRMTEST_LBLTWOBLANKS>  </FRMTEST_LBLTWOBLANKS>\n"
                                 "<FRMTEST_RBCHOICE>Choice 0</FRMTEST_RBCHOICE>\n"
                                 "<FRMTEST_RBCHOICE1>Choice 1</FRMTEST_RBCHOICE1>\n"
                                 "<FRMTEST_RBCHOICE2>Choice 2</FRMTEST_RBCHOICE2>\n"
                                 "<FRMTEST_TABPANEL10>Tab A</FRMTEST_TABPANEL10>\n"
                                 "<FRMTEST_TABPANEL11>Tab B</FRMTEST_TABPANEL11>\n"
                                 "<FRMTEST_CHKINSIDE>Inside</FRMTEST_CHKINSIDE>\n"
                                 "<FRMTEST_GRPBOX>Group</FRMTEST_GRPBOX>\n"
                                 "<FRMTEST_CMDOK>OK</FRMTEST_CMDOK>\n"
                                 "<FRMTEST_TIBACK>Back</FRMTEST_TIBACK>\n"
                                 "<FRMTEST_TIHOME>Home</FRMTEST_TIHOME>\n"
                                 "<FRMTEST_FILEMENU>File</FRMTEST_FILEMENU>\n"
                                 "<FRMTEST_MNUOPEN>Open...</FRMTEST_MNUOPEN>\n"
                                 "<FRMTEST_MNURECENT>Recent</FRMTEST_MNURECENT>\n"
                                 "<FRMTEST_EDITMENU>Edit</FRMTEST_EDITMENU>\n"
                                 "<FRMTEST_MNUCUT>Cut</FRMTEST_MNUCUT>\n";
        QCOMPARE(getLangXML(&window, "frmTest"), expected);
        // A second call must give the same lines, and neither call may change the window's texts.
        QCOMPARE(getLangXML(&window, "frmTest"), expected);
        QCOMPARE(window.texts(), before);

        window.setWindowTitle("untitled");
        // A title of "untitled" gets no caption line, but an empty title still gets an empty one.
        QVERIFY(!getLangXML(&window, "FRMTEST").contains("_CAPTION"));
        window.setWindowTitle("");
        QVERIFY(getLangXML(&window, "FRMTEST").startsWith("<FRMTEST_CAPTION></FRMTEST_CAPTION>\n"));
    }

    // A translated window lists its translations: a file made from the lines
    // translates the window back to the same texts.
    void linesRoundTrip()
    {
        TestWindow source;
        aLangData = kFirstLanguage;
        translateForm(&source, "FRMTEST");
        const QString lines = getLangXML(&source, "FRMTEST");

        TestWindow target;
        // The trailing newline makes the last split entry an empty line.
        aLangData = lines.split(u'\n');
        translateForm(&target, "FRMTEST");
        QCOMPARE(target.windowTitle(), source.windowTitle());
        QCOMPARE(qobject_cast<QLabel *>(target.control("lblTitle"))->text(), QString("<b>not bold</b>"));
        QCOMPARE(qobject_cast<QAbstractButton *>(target.control("rbChoice", 2))->text(), QString("Third"));
    }

private:
    static void modLivery_programName();
};

#include "core/modLivery.h"
void TranslateFormTest::modLivery_programName()
{
    // Sets the program name that replaces "[ProgramName]" in translations.
    modLivery::lvProgName = "Pebblenook";
}

// QTEST_MAIN supplies main and the application; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TranslateFormTest)
#include "tst_translateform.moc"
