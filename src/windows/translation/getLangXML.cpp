// The texts an open window shows, as language-file entry lines: the English
// source from which translators start.

#include "windows/translation/WindowTranslation.h"

#include "localization/modLanguages.h"
#include "windows/translation/FormWalk.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

namespace modLanguages {

namespace {

// Short alias for the case-insensitive comparisons below.
constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// Design placeholders that never become translation lines.
bool isPlaceholder(const QString &text)
{
    // Placeholders are an empty text, "Untitled" in any letter case, a lone hyphen or a single
    // space; anything else, even other whitespace, is listed.
    return text.isEmpty() || text.compare(QStringLiteral("Untitled"), CI) == 0
        || text == QStringLiteral("-") || text == QStringLiteral(" ");
}

// Tab captions that name the maker's website rather than say something to
// translate.
bool isWebsiteText(const QString &text)
{
    // Matched case-insensitively, so a caption such as "WEBSITE" is skipped too.
    static const QStringList websiteTexts = {
        QStringLiteral("Website"),
        QStringLiteral("larkhaw.example"),
        QStringLiteral("www.larkhaw.example"),
    };
    return websiteTexts.contains(text, CI);
}

// The key is upper-cased for the tag, so a key "frmAbout_CAPTION" with the text "About" gives the
// line "<FRMABOUT_CAPTION>About</FRMABOUT_CAPTION>".
void appendLine(QString &result, const QString &key, const QString &text)
{
    const QString tag = key.toUpper();
    result += u'<' + tag + u'>' + text + QStringLiteral("</") + tag + QStringLiteral(">\n");
}

// The text of a listed kind of control; nothing for other kinds.
std::optional<QString> controlText(const FormControl &control)
{
    // Picture controls give no text even when they are labels. Labels are tried before buttons. A
    // PictureButton is a QAbstractButton but yields nothing, so its text never becomes an entry.
    QObject *object = control.control;
    if (control.kind == ControlKind::Picture)
        return std::nullopt;
    if (auto *label = qobject_cast<QLabel *>(object))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        if (control.kind == ControlKind::PictureButton)
            return std::nullopt;
        return button->text();
    }
    if (auto *group = qobject_cast<QGroupBox *>(object))
        return group->title();
    return std::nullopt;
}

} // namespace

QString getLangXML(QWidget *window, const QString &prefix)
{
    if (!window)
        return QString();

    QString result;
    const QString title = window->windowTitle();
    // Only the exact word "Untitled", in any case, is left out here; the placeholder rules for
    // controls do not apply to the title.
    if (title.compare(QStringLiteral("Untitled"), CI) != 0)
        appendLine(result, prefix + QStringLiteral("_CAPTION"), title);

    const QList<FormControl> controls = formWalk::controlsOf(window);
    for (const FormControl &control : controls) {
        if (!control.control)
            continue;
        // Each tab page gets the control's item key followed by its page index, for example pages
        // 0, 1, 2. This is the same key translateTabs reads, so the index must match the page
        // order.
        if (auto *tabs = qobject_cast<QTabWidget *>(control.control)) {
            for (int p = 0; p < tabs->count(); ++p) {
                const QString caption = tabs->tabText(p);
                if (!isPlaceholder(caption) && !isWebsiteText(caption))
                    appendLine(result, formWalk::itemKey(prefix, control.name) + QString::number(p), caption);
            }
        } else if (auto *bar = qobject_cast<QTabBar *>(control.control)) {
            for (int p = 0; p < bar->count(); ++p) {
                const QString caption = bar->tabText(p);
                if (!isPlaceholder(caption) && !isWebsiteText(caption))
                    appendLine(result, formWalk::itemKey(prefix, control.name) + QString::number(p), caption);
            }
        } else if (auto *toolbar = qobject_cast<QToolBar *>(control.control)) {
            // Tool items are keyed by their own object names, not by the toolbar's name.
            for (QAction *item : formWalk::toolItems(toolbar)) {
                if (!isPlaceholder(item->text()))
                    appendLine(result, formWalk::itemKey(prefix, item->objectName()), item->text());
            }
        } else if (const auto text = controlText(control); text && !isPlaceholder(*text)) {
            appendLine(result, formWalk::controlKey(prefix, control), *text);
        }
    }

    // Only two levels are listed: the menu bar's titles and the items of each title's menu. Deeper
    // submenus contribute only their own title as an item.
    if (QMenuBar *menuBar = formWalk::menuBarOf(window)) {
        const QList<QAction *> menus = menuBar->actions();
        for (QAction *menuAction : menus) {
            if (!isPlaceholder(menuAction->text()))
                appendLine(result, formWalk::itemKey(prefix, formWalk::actionName(menuAction)), menuAction->text());
            const QMenu *menu = menuAction->menu();
            if (!menu)
                continue;
            const QList<QAction *> items = menu->actions();
            for (QAction *item : items) {
                if (!isPlaceholder(item->text()))
                    appendLine(result, formWalk::itemKey(prefix, formWalk::actionName(item)), item->text());
            }
        }
    }

    // Every '&' in the whole result is dropped, so a mnemonic caption "&File" is listed as "File".
    // A literal ampersand in any caption goes as well.
    result.remove(u'&');
    return result;
}

} // namespace modLanguages
