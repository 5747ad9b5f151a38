#include "windows/translation/FormWalk.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidgetAction>

namespace formWalk {

QString controlKey(const QString &prefix, const FormControl &control)
{
    QString key = itemKey(prefix, control.name);
    if (control.index >= 1)
        key += QString::number(control.index);
    return key;
}

QString itemKey(const QString &prefix, const QString &name)
{
    return prefix + u'_' + name;
}

QList<FormControl> controlsOf(QWidget *window)
{
    if (const auto *form = dynamic_cast<const TranslatableForm *>(window))
        return form->formControls();
    return {};
}

QMenuBar *menuBarOf(QWidget *window)
{
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        if (auto *bar = qobject_cast<QMenuBar *>(main->menuWidget()))
            return bar;
    }
    return window->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
}

QString actionName(const QAction *action)
{
    if (const QMenu *menu = action->menu(); menu && !menu->objectName().isEmpty())
        return menu->objectName();
    return action->objectName();
}

QList<QAction *> toolItems(const QToolBar *toolbar)
{
    QList<QAction *> items;
    for (QAction *action : toolbar->actions()) {
        if (qobject_cast<QWidgetAction *>(action))
            continue;
        items.append(action);
    }
    return items;
}

} // namespace formWalk
