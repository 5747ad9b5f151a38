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

namespace modLanguages {

std::function<void()> mainFormTranslated;

namespace {

void translateTabs(const QString &prefix, const FormControl &control)
{
    auto setTab = [&](int count, const auto &set) {
        for (int p = 0; p < count; ++p) {
            const QString text = getCaption(formWalk::itemKey(prefix, control.name) + QString::number(p));
            if (!text.isEmpty())
                set(p, text);
        }
    };
    if (auto *tabs = qobject_cast<QTabWidget *>(control.control))
        setTab(tabs->count(), [tabs](int p, const QString &t) { tabs->setTabText(p, t); });
    else if (auto *bar = qobject_cast<QTabBar *>(control.control))
        setTab(bar->count(), [bar](int p, const QString &t) { bar->setTabText(p, t); });
}

void translateToolbar(const QString &prefix, QToolBar *toolbar)
{
    for (QAction *item : formWalk::toolItems(toolbar)) {
        const QString text = getCaption(formWalk::itemKey(prefix, item->objectName()));
        if (!text.isEmpty())
            item->setText(text);
    }
}

// A picture well or canvas shows a picture, never a text, whatever the
// language files hold under its name.
bool isPicture(const FormControl &control)
{
    return control.kind == ControlKind::Picture || qobject_cast<ImageWell *>(control.control)
        || qobject_cast<PictureCanvas *>(control.control);
}

void translateControl(const QString &prefix, const FormControl &control)
{
    QObject *object = control.control;
    if (isPicture(control))
        return;
    const QString text = getCaption(formWalk::controlKey(prefix, control));
    if (text.isEmpty())
        return;
    if (auto *label = qobject_cast<QLabel *>(object)) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        button->setText(text);
    } else if (auto *group = qobject_cast<QGroupBox *>(object)) {
        group->setTitle(text);
    }
}

void translateMenus(const QString &prefix, QMenuBar *bar)
{
    const QList<QAction *> menus = bar->actions();
    for (QAction *menuAction : menus) {
        const QString text = getCaption(formWalk::itemKey(prefix, formWalk::actionName(menuAction)));
        if (!text.isEmpty())
            menuAction->setText(text);
        const QMenu *menu = menuAction->menu();
        if (!menu)
            continue;
        const QList<QAction *> items = menu->actions();
        for (QAction *item : items) {
            if (item->isSeparator())
                continue; // a line, never a caption
            const QString itemText = getCaption(formWalk::itemKey(prefix, formWalk::actionName(item)));
            if (!itemText.isEmpty())
                item->setText(itemText);
        }
    }
}

} // namespace

void translateForm(QWidget *window, const QString &prefix)
{
    if (!window)
        return;

    const QString title = getCaption(prefix + QStringLiteral("_CAPTION"));
    if (!title.isEmpty())
        window->setWindowTitle(title);

    const QList<FormControl> controls = formWalk::controlsOf(window);
    for (const FormControl &control : controls) {
        if (!control.control)
            continue;
        if (qobject_cast<QTabWidget *>(control.control) || qobject_cast<QTabBar *>(control.control))
            translateTabs(prefix, control);
        else if (auto *toolbar = qobject_cast<QToolBar *>(control.control))
            translateToolbar(prefix, toolbar);
        else
            translateControl(prefix, control);
    }

    if (QMenuBar *bar = formWalk::menuBarOf(window))
        translateMenus(prefix, bar);

    // A caption longer than its designed control makes the control grow.
    captionFit::fitCaptions(window);

    if (prefix.compare(QStringLiteral("FRMMAIN"), Qt::CaseInsensitive) == 0 && mainFormTranslated)
        mainFormTranslated();
}

} // namespace modLanguages
