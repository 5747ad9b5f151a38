// Every caption the program's windows show fits its control in every shipped
// language: each window is opened in each language, also in the states where
// it sets texts of its own into its controls (a status line, the hint in an
// empty field), and the width of each visible caption (by its control's own
// font) is held against the room the control gives it. A control that grew to
// make room stays inside its parent and covers none of its neighbours. Message
// box titles fit their box.

#include "core/BundleTexts.h"
#include "core/ProxyPassword.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "localization/HelpPage.h"
#include "localization/LanguageFileText.h"
#include "localization/modLanguages.h"
#include "platform/widgetSeams.h"
#include "support/DesktopScreen.h"
#include "support/EventLoopWait.h"
#include "support/PageScript.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/WebEngineTestMain.h"
#include "windows/browser/BrowserWindowsLink.h"
#include "windows/browser/frmBrowser.h"
#include "windows/browser/frmMain.h"
#include "windows/info/frmAbout.h"
#include "windows/info/frmHelp.h"
#include "windows/info/frmLangs.h"
#include "windows/LocalPageView.h"
#include "windows/settings/frmPass.h"
#include "windows/settings/frmProxy.h"
#include "windows/settings/frmSettings.h"
#include "windows/sites/frmAdd.h"
#include "windows/sites/frmScreenshot.h"
#include "windows/sites/frmSites.h"
#include "windows/startup/frmAgreement.h"
#include "windows/translation/CaptionFit.h"
#include "windows/translation/WindowTranslation.h"

#include <QtTest>
#include <QtWidgets>
#include <algorithm>
#include <functional>

using namespace modLanguages;

namespace {

const QString kPartial = QStringLiteral("Partial - Teilweise");

// Each shipped language comes twice more, as a translation may come: once
// lacking some texts (the captions of its push buttons, check boxes and radio
// buttons), once with longer ones (each push button's caption followed by
// " …"). The rest, headings and labels among it, as shipped.
enum class Buttons { Untranslated, Longer };

QString variantOf(const QString &language, Buttons buttons)
{
    return language
        + (buttons == Buttons::Untranslated ? QStringLiteral(" (buttons untranslated)")
                                            : QStringLiteral(" (longer buttons)"));
}

QByteArray groupVariant(const QString &shippedText, const QString &language, Buttons buttons)
{
    const std::optional<langFile::Group> group = langFile::findGroup(shippedText, language);
    if (!group)
        return {};
    static const QRegularExpression button(QStringLiteral("^(\\s*<(FRM\\w*_(?:CMD|CHK|RB)\\w*)>)(.*)(</\\2>)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList lines;
    for (const QString &line : group->text.split(u'\n')) {
        const QRegularExpressionMatch match = button.match(line);
        const bool pushButton =
            match.hasMatch() && match.captured(2).contains(QStringLiteral("_CMD"), Qt::CaseInsensitive);
        if (!match.hasMatch() || (buttons == Buttons::Longer && !pushButton))
            lines << line;
        else if (buttons == Buttons::Longer)
            lines << match.captured(1) + match.captured(3) + QStringLiteral(" \u2026") + match.captured(4);
    }
    QString text = lines.join(u'\n');
    text.replace(QStringLiteral("<LANGUAGE_NAME>") + language + QStringLiteral("</LANGUAGE_NAME>"),
                 QStringLiteral("<LANGUAGE_NAME>") + variantOf(language, buttons) + QStringLiteral("</LANGUAGE_NAME>"));
    return QStringLiteral("\n%1</LANGUAGE_GROUP>\n").arg(text).toUtf8();
}

// The shipped languages other than English, in file order.
QStringList &shippedOthers()
{
    static QStringList names;
    return names;
}

struct WindowCase {
    QString name;
    std::function<QWidget *()> open;
    // Lines that show what the program is doing (addresses, progress), not captions.
    QStringList notCaptions;
    // Whether the window shows the state the case is about (for a case that puts it in one).
    std::function<bool(QWidget *)> inState = {};
};

// The connection settings with one mode chosen, as the parent chooses it.
QWidget *proxyWindowIn(int mode)
{
    frmProxy *window = frmProxy::instance();
    window->rbProxy(mode)->click();
    return window;
}

frmBrowser *kidWindow()
{
    // The kid-mode window as it shows its buttons and the exit password panel,
    // without starting kid mode.
    auto *window = new frmBrowser;
    window->setAttribute(Qt::WA_DeleteOnClose);
    translateForm(window, QStringLiteral("FRMBROWSER"));
    for (QToolButton *button : {window->cmdBack(), window->cmdForward(), window->cmdHome(), window->cmdExit()}) {
        button->setToolButtonStyle(button->text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        button->setVisible(true);
    }
    window->resize(1000, 700);
    window->ShowPass();
    return window;
}

const QList<WindowCase> &windowCases()
{
    static const QList<WindowCase> cases = {
        {"frmProxy", [] { return static_cast<QWidget *>(frmProxy::instance()); }, {}},
        {"frmProxy no proxy", [] { return proxyWindowIn(0); }, {}},
        {"frmProxy auto-detect", [] { return proxyWindowIn(1); }, {}},
        // Manual, while the keyring has not told the stored password: the
        // empty password field says that the stored one is kept.
        {"frmProxy manual, password kept",
         [] {
             modUsefulFunctions::keyring().read = [](const QString &, auto) {};
             return proxyWindowIn(3);
         },
         {},
         [](QWidget *window) {
             const QLineEdit *field = static_cast<frmProxy *>(window)->txtPass();
             return field->text().isEmpty() && !field->placeholderText().isEmpty();
         }},
        {"frmSettings", [] { return static_cast<QWidget *>(frmSettings::instance()); }, {}},
        {"frmPass", [] { return static_cast<QWidget *>(frmPass::instance()); }, {}},
        {"frmAgreement", [] { return static_cast<QWidget *>(frmAgreement::instance()); }, {}},
        {"frmLangs", [] { return static_cast<QWidget *>(frmLangs::instance()); }, {}},
        {"frmHelp", [] { return static_cast<QWidget *>(frmHelp::instance()); }, {}},
        {"frmAbout", [] { return static_cast<QWidget *>(frmAbout::instance()); }, {}},
        {"frmSites", [] { return static_cast<QWidget *>(frmSites::instance()); }, {}},
        {"frmAdd", [] { return static_cast<QWidget *>(frmAdd::instance()); }, {}},
        {"frmScreenshot", [] { return static_cast<QWidget *>(frmScreenshot::instance()); }, {}},
        {"frmMain", [] { return static_cast<QWidget *>(frmMain::instance()); }, {"txtStatus"}},
        {"frmBrowser", [] { return static_cast<QWidget *>(kidWindow()); }, {"txtStatus"}},
    };
    return cases;
}

// The parent's windows that may be open while the language is changed in the
// chooser, and what each may do on its own later (texts it sets itself).
struct OpenWindow {
    QString name;
    std::function<QWidget *()> open;
    QList<std::function<void()>> later = {};
};

const QList<OpenWindow> &windowsOpenDuringAChange()
{
    static const QList<OpenWindow> cases = {
        // Each mode sets the status line; manual mode, while the keyring has
        // not told the stored password, the password field's hint.
        {"frmProxy",
         [] { return static_cast<QWidget *>(frmProxy::instance()); },
         {[] { proxyWindowIn(0); }, [] { proxyWindowIn(1); },
          [] {
              modUsefulFunctions::keyring().read = [](const QString &, auto) {};
              proxyWindowIn(3);
          }}},
        {"frmSettings", [] { return static_cast<QWidget *>(frmSettings::instance()); }},
        {"frmPass", [] { return static_cast<QWidget *>(frmPass::instance()); }},
        {"frmSites", [] { return static_cast<QWidget *>(frmSites::instance()); }},
        {"frmAdd", [] { return static_cast<QWidget *>(frmAdd::instance()); }},
        {"frmScreenshot", [] { return static_cast<QWidget *>(frmScreenshot::instance()); }},
        {"frmAbout", [] { return static_cast<QWidget *>(frmAbout::instance()); }},
        {"frmHelp", [] { return static_cast<QWidget *>(frmHelp::instance()); }},
        // The window whose language menu opened the chooser.
        {"frmMain", [] { return static_cast<QWidget *>(frmMain::instance()); }},
    };
    return cases;
}

// Shown on screen once the window is: every widget up to the window is shown,
// a tab's page counting as shown whichever tab is in front.
bool shownIn(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        if (w->isHidden() && !qobject_cast<const QStackedWidget *>(w->parentWidget()))
            return false;
    }
    return true;
}

// The room a control's parent gives it: a tab's page is as large as the tab
// panel's page area whichever tab is in front.
QRect parentRoom(const QWidget *control)
{
    const QWidget *parent = control->parentWidget();
    if (const auto *stack = qobject_cast<const QStackedWidget *>(parent->parentWidget()))
        return QRect(QPoint(0, 0), stack->size());
    return parent->rect();
}

QString withoutMnemonic(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(u'&');
    shown.replace(u'\x01', u'&');
    return shown;
}

// The width of the text's widest line in the widget's own font.
int widthOf(const QWidget *widget, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = qMax(widest, widget->fontMetrics().horizontalAdvance(line));
    return widest;
}

struct Caption {
    QString text;
    int needs = 0; // pixels
    int room = 0;  // pixels
};

std::optional<Caption> labelCaption(const QLabel *label)
{
    if (label->text().trimmed().isEmpty() || !label->pixmap().isNull())
        return std::nullopt;
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(u'x') / 2 : 0;
    const int room = label->contentsRect().width() - 2 * label->margin() - indent;
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        if (label->wordWrap()) {
            document.setTextWidth(room);
            return Caption{document.toPlainText(), int(document.size().height()), label->contentsRect().height()};
        }
        return Caption{document.toPlainText(), int(std::ceil(document.idealWidth())), room};
    }
    if (label->wordWrap()) {
        // A wrapped caption needs the height its lines take at the label's width.
        const QRect lines =
            label->fontMetrics().boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap, label->text());
        return Caption{label->text(), qMax(lines.height(), 0), label->contentsRect().height()};
    }
    return Caption{label->text(), widthOf(label, label->text()), room};
}

std::optional<Caption> buttonCaption(const QAbstractButton *button)
{
    if (button->text().isEmpty())
        return std::nullopt;
    const QString text = withoutMnemonic(button->text());
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents;
    if (qobject_cast<const QCheckBox *>(button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton *>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        contents = QStyle::SE_PushButtonContents;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
    } else {
        // A tool button (picture and text) lays out its own contents: it needs its size hint.
        if (qobject_cast<const QToolButton *>(button)->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return std::nullopt;
        return Caption{text, button->sizeHint().width(), button->width()};
    }
    int room = button->style()->subElementRect(contents, &option, button).width();
    if (!button->icon().isNull())
        room -= button->iconSize().width() + 4;
    return Caption{text, widthOf(button, text), room};
}

struct Finding {
    QString what;
    QString text;
    int needs;
    int room;
};

QString describe(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className()) + u' '
        + (w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName());
}

// The captions of a window that do not fit, and the grown controls that cover
// a neighbour or leave their parent.
QStringList captionFaults(QWidget *window, const QStringList &notCaptions)
{
    QStringList faults;
    auto check = [&](const QString &what, const QString &text, int needs, int room) {
        if (needs > room)
            faults << QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(what, text).arg(needs).arg(room);
    };
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!shownIn(w, window) || notCaptions.contains(w->objectName()))
            continue;
        // The web views' own widgets and the inside of text fields are no captions.
        bool inside = false;
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            inside = inside || p->inherits("QWebEngineView") || p->inherits("QComboBox");
        if (inside)
            continue;

        std::optional<Caption> caption;
        if (const auto *label = qobject_cast<QLabel *>(w))
            caption = labelCaption(label);
        else if (const auto *button = qobject_cast<QAbstractButton *>(w))
            caption = buttonCaption(button);
        if (caption)
            check(describe(w), caption->text, caption->needs, caption->room);

        // An empty field's hint, which the field cuts short where it does not fit.
        if (auto *field = qobject_cast<QLineEdit *>(w);
            field && field->text().isEmpty() && !field->placeholderText().isEmpty()) {
            QStyleOptionFrame option;
            option.initFrom(field);
            option.rect = field->contentsRect();
            option.lineWidth =
                field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
            option.state |= QStyle::State_Sunken;
            const QRect contents = field->style()
                                       ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                                       .marginsRemoved(field->textMargins());
            // The field keeps 2 px of air on either side of its text.
            check(describe(w) + QStringLiteral(" hint"), field->placeholderText(),
                  widthOf(field, field->placeholderText()), contents.width() - 4);
        }

        if (auto *group = qobject_cast<QGroupBox *>(w); group && !group->title().isEmpty()) {
            const int needs = widthOf(group, withoutMnemonic(group->title()))
                + 2 * group->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, group);
            check(describe(w), group->title(), needs, group->width());
        }
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                QStyleOptionTab option;
                option.initFrom(bar);
                option.shape = bar->shape();
                option.text = bar->tabText(i);
                option.rect = bar->tabRect(i) & bar->rect();
                const int room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar).width();
                check(describe(w) + QStringLiteral(" tab"), option.text, widthOf(bar, withoutMnemonic(option.text)),
                      room);
            }
            if (const auto *panel = qobject_cast<QTabWidget *>(bar->parentWidget()))
                check(describe(w) + QStringLiteral(" strip"), QString(), bar->geometry().right() + 1, panel->width());
        }
        if (auto *header = qobject_cast<QHeaderView *>(w); header && header->orientation() == Qt::Horizontal) {
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
                const int left = header->sectionViewportPosition(i);
                const int shown = qMin(left + header->sectionSize(i), header->viewport()->width()) - qMax(left, 0);
                check(describe(w) + QStringLiteral(" column"), text, widthOf(header, text) + 2 * margin, shown);
            }
        }

        // A control that grew keeps to its parent and covers no neighbour it
        // did not cover as designed.
        const std::optional<QRect> designed = captionFit::designGeometry(w);
        if (!designed)
            continue;
        if (!parentRoom(w).contains(w->geometry()))
            faults << describe(w) + QStringLiteral(" grew out of its parent");
        const QList<QWidget *> siblings = w->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *sibling : siblings) {
            if (sibling == w || !shownIn(sibling, window))
                continue;
            if (sibling->geometry().intersects(w->geometry()) && !sibling->geometry().intersects(*designed))
                faults << describe(w) + QStringLiteral(" grew over ") + describe(sibling);
        }
    }
    return faults;
}

// What the window says: its title and the texts of its controls (labels,
// buttons, group titles, tabs, a field's hint, a list's choices and headings).
QStringList shownTexts(QWidget *window)
{
    QStringList texts{QStringLiteral("title: ") + window->windowTitle()};
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        bool inside = false;
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            inside = inside || p->inherits("QWebEngineView") || p->inherits("QComboBox");
        if (inside)
            continue;
        const QString who = describe(w) + QStringLiteral(": ");
        if (const auto *label = qobject_cast<QLabel *>(w)) {
            texts << who + label->text();
        } else if (const auto *button = qobject_cast<QAbstractButton *>(w)) {
            texts << who + button->text();
        } else if (const auto *group = qobject_cast<QGroupBox *>(w)) {
            texts << who + group->title();
        } else if (const auto *field = qobject_cast<QLineEdit *>(w)) {
            texts << who + field->placeholderText();
        } else if (const auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                texts << who + bar->tabText(i);
        } else if (const auto *box = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < box->count(); ++i)
                texts << who + box->itemText(i);
        } else if (const auto *header = qobject_cast<QHeaderView *>(w)) {
            for (int i = 0; i < header->count(); ++i)
                texts << who + header->model()->headerData(i, header->orientation()).toString();
        }
    }
    return texts;
}

// The parent picks the language in the chooser, which loads it at once. The
// chooser is opened from the main window's language menu when there is one.
bool chooseLanguage(const QString &language)
{
    if (frmMain *main = frmMain::existing(); main && !frmLangs::existing()) {
        frmCalling = main;
        frmCallingName = QStringLiteral("FRMMAIN");
    }
    frmLangs *chooser = frmLangs::instance();
    chooser->show();
    QComboBox *box = chooser->cmbLang();
    const int row = box->findText(language);
    if (row < 0)
        return false;
    box->setCurrentIndex(row);
    emit box->activated(row);
    return true;
}

// The program as a start in that language leaves it: the language chosen, and
// loaded with its help.
void startIn(const QString &language)
{
    strLang = language;
    LoadLang(language);
    LoadHelp(language);
}

// The window opened and shown in a program started in that language, with
// what it sets itself set; none when it does not come on screen.
QWidget *openIn(const QString &language, const OpenWindow &c)
{
    startIn(language);
    QWidget *window = c.open();
    window->show();
    if (!QTest::qWaitForWindowExposed(window, pnTest::kConditionWait))
        return nullptr;
    for (const auto &step : c.later)
        step();
    return window;
}

// The page a local page view shows (its file and its text) once it is there;
// nothing while it is on its way.
std::optional<QString> pageShown(const LocalPageView *view)
{
    if (view->url().isEmpty() && view->page()->requestedUrl().isEmpty())
        return QStringLiteral("no page");
    if (view->url().isEmpty() || view->page()->isLoading())
        return std::nullopt;
    const std::optional<QString> text = pnTest::pageText(view->page());
    if (!text)
        return std::nullopt;
    return view->url().fileName() + QStringLiteral(": ") + *text;
}

// All the window shows: its size, its texts, where each control on screen is,
// and the pages its local page views show ("on its way" for one not there yet).
QStringList shownState(QWidget *window)
{
    QStringList state{QStringLiteral("size: %1 x %2").arg(window->width()).arg(window->height())};
    state << shownTexts(window);
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        bool inside = false;
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            inside = inside || p->inherits("QWebEngineView") || p->inherits("QComboBox");
        if (inside || !shownIn(w, window))
            continue;
        const QRect at = w->geometry();
        state << describe(w)
                + QStringLiteral(" at %1, %2, %3 x %4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
        if (const auto *view = qobject_cast<const LocalPageView *>(w))
            state << describe(w) + QStringLiteral(" shows ") + pageShown(view).value_or(QStringLiteral("on its way"));
    }
    return state;
}

bool onItsWay(const QStringList &state)
{
    return std::any_of(state.cbegin(), state.cend(),
                       [](const QString &line) { return line.endsWith(QStringLiteral(" shows on its way")); });
}

void closeAll()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows << w;
    for (const QPointer<QWidget> &w : windows) {
        if (!w)
            continue;
        if (w->inherits("frmMain"))
            delete w.data(); // its close would end the program
        else
            w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class CaptionsFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName(QStringLiteral("Pebblenook"));
        // The shipped languages, and one that translates little (as a
        // translation may): a title and a button; and each shipped language
        // once lacking some texts and once with longer ones (its buttons').
        const QByteArray shipped = Localization();
        const QString shippedText = QString::fromUtf8(shipped);
        QByteArray variants;
        langFile::GroupScan scan(shippedText);
        while (const std::optional<langFile::Group> group = scan.next()) {
            if (group->name().compare(QStringLiteral("English - English"), Qt::CaseInsensitive) == 0)
                continue;
            shippedOthers() << group->name();
            for (Buttons buttons : {Buttons::Untranslated, Buttons::Longer})
                variants += groupVariant(shippedText, group->name(), buttons);
        }
        QCOMPARE(variants.count("<FRMSITES_CMDDEFAULTS>"), shippedOthers().size());
        QCOMPARE(variants.count("<MSG_SETTINGS04>"), 2 * shippedOthers().size());
        bundleTexts::setStandIn(QStringLiteral("Localization.txt"),
                                shipped + variants + "\n<LANGUAGE_GROUP xml:lang=\"xx\">\n<LANGUAGE_NAME>"
                                    + kPartial.toUtf8()
                                    + "</LANGUAGE_NAME>\n<TRANSLATION_SOURCE>Computer</TRANSLATION_SOURCE>\n"
                                      "<TRANSLATION_ITEMS>\n<FRMPASS_CAPTION>Passwort?</FRMPASS_CAPTION>\n"
                                      "<FRMSITES_CMDOK>Anwenden</FRMSITES_CMDOK>\n</TRANSLATION_ITEMS>\n"
                                      "</LANGUAGE_GROUP>\n");
        pnTest::prepareProgram();
        const QString folder = modUsefulFunctions::getProgramFolder();
        QVERIFY(langFile::writeFile(folder + "/Localization.xml", Localization()));
        QVERIFY(langFile::writeFile(folder + "/LocalizationGlobal.xml", LocalizationGlobal()));
        QVERIFY(shippedOthers().size() >= 2);
        QCOMPARE(ListLangs().size(), 3 * shippedOthers().size() + 2);
        QCOMPARE(ListLangs().last(), kPartial);
        aLangList = ListLangs();
        // The home page titles the main window, as in the program.
        browserWindows::install();
    }

    void cleanup()
    {
        closeAll();
        modUsefulFunctions::resetKeyring();
        LoadLang("English - English");
        strLang.clear();
    }

    // Every window in every shipped language, and a message box in each.
    void everyCaptionFits_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("language");
        for (const QString &language : ListLangs()) {
            for (int i = 0; i < windowCases().size(); ++i)
                QTest::newRow(qPrintable(windowCases().at(i).name + " " + language)) << i << language;
            QTest::newRow(qPrintable("message box " + language)) << -1 << language;
        }
    }

    void everyCaptionFits()
    {
        QFETCH(int, row);
        QFETCH(QString, language);
        pnTest::SeamRecorder seams;
        LoadLang(language);
        if (row < 0) {
            messageBoxTitleFits();
            return;
        }
        const WindowCase &c = windowCases().at(row);
        QWidget *window = c.open();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window, pnTest::kConditionWait));
        if (c.inState)
            QVERIFY(c.inState(window));
        const QStringList faults = captionFaults(window, c.notCaptions);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // Each window open while the parent changes the language (from English to
    // every other language, back to English, there and back, between two
    // others, and to one that translates little) shows what it shows when
    // opened anew in the language it ends in: its size, captions, the place of
    // each control and its page.
    void openWindowFollowsALanguageChange_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("languages"); // the one it opens in, then each one picked
        const QString english = QStringLiteral("English - English");
        QStringList others = ListLangs();
        others.removeAll(english);
        QList<QPair<QString, QStringList>> paths;
        for (const QString &language : others)
            paths.append({"to " + language, {english, language}});
        paths.append({"from " + others.first(), {others.first(), english}});
        paths.append({others.first() + " and back", {english, others.first(), english}});
        paths.append({others.at(0) + " to " + others.at(1), {others.at(0), others.at(1)}});
        // To a language that translates little: the rest as designed, nothing
        // of the one before. And from each shipped language, and from the
        // same with longer texts, to the same lacking them: what it lacks as
        // designed, whatever room the texts it keeps (headings) take.
        for (const QString &language : shippedOthers()) {
            const QString longer = variantOf(language, Buttons::Longer);
            const QString lacking = variantOf(language, Buttons::Untranslated);
            paths.append({language + " to " + kPartial, {language, kPartial}});
            paths.append({language + " to " + lacking, {language, lacking}});
            paths.append({longer + " to " + lacking, {longer, lacking}});
            paths.append({longer + " to " + kPartial, {longer, kPartial}});
            paths.append({longer + " to " + language, {longer, language}});
        }
        for (int i = 0; i < windowsOpenDuringAChange().size(); ++i) {
            for (const auto &[path, languages] : paths)
                QTest::newRow(qPrintable(windowsOpenDuringAChange().at(i).name + " " + path)) << i << languages;
        }
    }

    void openWindowFollowsALanguageChange()
    {
        QFETCH(int, row);
        QFETCH(QStringList, languages);
        pnTest::SeamRecorder seams;
        const OpenWindow &c = windowsOpenDuringAChange().at(row);

        // What a window opened anew in the last language shows.
        QPointer<QWidget> fresh = openIn(languages.last(), c);
        QVERIFY(fresh);
        QStringList anew;
        QVERIFY(pnTest::waitUntil([&] { return !onItsWay(anew = shownState(fresh)); }));
        closeAll();
        QVERIFY(fresh.isNull());

        // Opened in the first language, with what it sets itself set there.
        QPointer<QWidget> window = openIn(languages.first(), c);
        QVERIFY(window);
        for (const QString &language : languages.mid(1))
            QVERIFY(chooseLanguage(language));
        // Once laid out (a tool bar lays its buttons out as the event loop runs).
        QStringList faults;
        pnTest::waitUntil([&] { return (faults = captionFaults(window, {})).isEmpty(); });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
        QStringList followed;
        pnTest::waitUntil([&] { return (followed = shownState(window)) == anew; });
        QCOMPARE(followed, anew);

        // What it sets later fits too, and is what it sets when opened anew.
        for (const auto &step : c.later) {
            step();
            faults = captionFaults(window, {});
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
        }
        QCOMPARE(shownState(window), anew);
    }

    // A caption widened for its language stays so while the window is shown
    // and resized: the agreement's Next keeps its room and its distance to the
    // window's right edge.
    void agreementKeepsAWidenedCaptionWhileShownAndResized()
    {
        pnTest::SeamRecorder seams;
        aLangData = {QStringLiteral("<FRMAGREEMENT_CMDNEXT>Weiter zur Auswahl der Sprache</FRMAGREEMENT_CMDNEXT>")};
        frmAgreement *window = frmAgreement::instance();
        QPushButton *next = window->cmdNext();
        QCOMPARE(next->text(), QStringLiteral("Weiter zur Auswahl der Sprache"));
        const int grown = next->width();
        QVERIFY(grown > 101);
        QCOMPARE(captionFit::shortfall(next), 0);
        const int gap = window->width() - next->geometry().right();

        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window, pnTest::kConditionWait));
        for (const QSize &size : {window->size(), QSize(700, 500), QSize(560, 430), QSize(541, 417)}) {
            window->resize(size);
            QTRY_COMPARE(window->size(), size);
            QCOMPARE(next->width(), grown);
            QCOMPARE(captionFit::shortfall(next), 0);
            QCOMPARE(window->width() - next->geometry().right(), gap);
            QVERIFY(!next->geometry().intersects(window->cmdCancel()->geometry()));
        }
        aLangData.clear();
    }

private:
    // The box is as wide as its title: the window manager's title bar shows
    // it whole beside the window's icon and buttons (room for those: 100 px).
    void messageBoxTitleFits()
    {
        seams::installWidgetSeams();
        QString title;
        int titleWidth = 0;
        int boxWidth = 0;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The box as it stays once its layout has settled.
            QTest::qWait(100);
            title = box->windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : box->windowTitle();
            QFont bold = box->font();
            bold.setBold(true);
            titleWidth = QFontMetrics(bold).horizontalAdvance(title);
            boxWidth = box->width();
            box->button(QMessageBox::Ok)->click();
        });
        seams::services().messageBox(getCaption(QStringLiteral("MSG_CANCEL")));
        QCOMPARE(title, QStringLiteral("Pebblenook"));
        QVERIFY2(boxWidth >= titleWidth + 100,
                 qPrintable(QStringLiteral("box %1 px, title %2 px").arg(boxWidth).arg(titleWidth)));
    }
};

PN_WEBENGINE_TEST_MAIN_WITH(CaptionsFitTest, pnTest::useDesktopScreen();)
#include "tst_captionsfit.moc"
