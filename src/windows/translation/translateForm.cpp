// Window translation: writes the loaded language into an open window.

#include "windows/translation/WindowTranslation.h"

#include "localization/modLanguages.h"
#include "windows/translation/CaptionFit.h"
#include "windows/translation/FormWalk.h"
#include "windows/ImageWell.h"
#include "windows/settings/SettingsCanvas.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <functional>

namespace modLanguages {

std::function<void()> mainFormTranslated;

namespace {

// How a window takes a language it may have shown another one in before.
enum class Earlier {
    Kept,     // a text the language does not translate stays as shown
    Untaught, // it goes back to what the window showed before its first translation
};

// One text of the window that a translation may set: the text shown, the
// setter, and the object that keeps what it showed before its first
// translation (under `slot`, a name of its own among the object's texts).
struct Text {
    QObject *keeper;
    QByteArray slot;
    QString shown;
    std::function<void(const QString &)> set;
};

// Sets the translated text, or (Earlier::Untaught) puts back the untranslated
// one where the language has none.
void apply(const Text &text, const QString &translated, Earlier earlier)
{
    const QByteArray slot = "untranslated:" + text.slot;
    if (!translated.isEmpty()) {
        if (!text.keeper->property(slot.constData()).isValid())
            text.keeper->setProperty(slot.constData(), text.shown);
        text.set(translated);
        return;
    }
    const QVariant untranslated = text.keeper->property(slot.constData());
    if (earlier == Earlier::Untaught && untranslated.isValid() && untranslated.toString() != text.shown)
        text.set(untranslated.toString());
}

void translateTabs(const QString &prefix, const FormControl &control, Earlier earlier)
{
    auto setTab = [&](int count, const auto &shown, const auto &set) {
        for (int p = 0; p < count; ++p) {
            const QString text = getCaption(formWalk::itemKey(prefix, control.name) + QString::number(p));
            apply({control.control, QByteArray::number(p), shown(p), [&set, p](const QString &t) { set(p, t); }},
                  text, earlier);
        }
    };
    if (auto *tabs = qobject_cast<QTabWidget *>(control.control))
        setTab(
            tabs->count(), [tabs](int p) { return tabs->tabText(p); },
            [tabs](int p, const QString &t) { tabs->setTabText(p, t); });
    else if (auto *bar = qobject_cast<QTabBar *>(control.control))
        setTab(
            bar->count(), [bar](int p) { return bar->tabText(p); },
            [bar](int p, const QString &t) { bar->setTabText(p, t); });
}

// A tool item or a menu's item or title.
void translateAction(const QString &prefix, const QString &name, QAction *action, Earlier earlier)
{
    apply({action, QByteArray(), action->text(), [action](const QString &t) { action->setText(t); }},
          getCaption(formWalk::itemKey(prefix, name)), earlier);
}

void translateToolbar(const QString &prefix, QToolBar *toolbar, Earlier earlier)
{
    for (QAction *item : formWalk::toolItems(toolbar))
        translateAction(prefix, item->objectName(), item, earlier);
}

// A picture well or canvas shows a picture, never a text, whatever the
// language files hold under its name.
bool isPicture(const FormControl &control)
{
    return control.kind == ControlKind::Picture || qobject_cast<ImageWell *>(control.control)
        || qobject_cast<PictureCanvas *>(control.control);
}

void translateControl(const QString &prefix, const FormControl &control, Earlier earlier)
{
    QObject *object = control.control;
    if (isPicture(control))
        return;
    const QString text = getCaption(formWalk::controlKey(prefix, control));
    if (auto *label = qobject_cast<QLabel *>(object)) {
        // A translation is shown as text, never as markup; the untranslated
        // text in its own format.
        const char *const format = "untranslatedFormat";
        if (!text.isEmpty() && !label->property(format).isValid())
            label->setProperty(format, int(label->textFormat()));
        apply({label, QByteArray(), label->text(),
               [label, format, translated = !text.isEmpty()](const QString &t) {
                   label->setTextFormat(translated ? Qt::PlainText
                                                   : Qt::TextFormat(label->property(format).toInt()));
                   label->setText(t);
               }},
              text, earlier);
    } else if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        apply({button, QByteArray(), button->text(), [button](const QString &t) { button->setText(t); }}, text,
              earlier);
    } else if (auto *group = qobject_cast<QGroupBox *>(object)) {
        apply({group, QByteArray(), group->title(), [group](const QString &t) { group->setTitle(t); }}, text,
              earlier);
    }
}

void translateMenus(const QString &prefix, QMenuBar *bar, Earlier earlier)
{
    const QList<QAction *> menus = bar->actions();
    for (QAction *menuAction : menus) {
        translateAction(prefix, formWalk::actionName(menuAction), menuAction, earlier);
        const QMenu *menu = menuAction->menu();
        if (!menu)
            continue;
        const QList<QAction *> items = menu->actions();
        for (QAction *item : items) {
            if (item->isSeparator())
                continue; // a line, never a caption
            translateAction(prefix, formWalk::actionName(item), item, earlier);
        }
    }
}

void translateWindow(QWidget *window, const QString &prefix, Earlier earlier)
{
    if (!window)
        return;

    apply({window, "title", window->windowTitle(), [window](const QString &t) { window->setWindowTitle(t); }},
          getCaption(prefix + QStringLiteral("_CAPTION")), earlier);

    const QList<FormControl> controls = formWalk::controlsOf(window);
    for (const FormControl &control : controls) {
        if (!control.control)
            continue;
        if (qobject_cast<QTabWidget *>(control.control) || qobject_cast<QTabBar *>(control.control))
            translateTabs(prefix, control, earlier);
        else if (auto *toolbar = qobject_cast<QToolBar *>(control.control))
            translateToolbar(prefix, toolbar, earlier);
        else
            translateControl(prefix, control, earlier);
    }

    if (QMenuBar *bar = formWalk::menuBarOf(window))
        translateMenus(prefix, bar, earlier);

    // A caption longer than its designed control makes the control grow.
    captionFit::fitCaptions(window);

    if (prefix.compare(QStringLiteral("FRMMAIN"), Qt::CaseInsensitive) == 0 && mainFormTranslated)
        mainFormTranslated();
}

} // namespace

void translateForm(QWidget *window, const QString &prefix)
{
    translateWindow(window, prefix, Earlier::Kept);
}

void retranslateForm(QWidget *window, const QString &prefix)
{
    translateWindow(window, prefix, Earlier::Untaught);
}

} // namespace modLanguages
