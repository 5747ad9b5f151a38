#include "windows/browser/FormIcons.h"

#include "windows/translation/FormWalk.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

namespace modIcons {

namespace {

bool lookUp(const QString &key, QIcon &icon)
{
    const QImage picture = getIcon(key);
    if (picture.isNull())
        return false;
    icon = QIcon(QPixmap::fromImage(picture));
    return true;
}

void applyTo(QAction *item, const QString &prefix)
{
    QIcon icon;
    if (lookUp(formWalk::itemKey(prefix, formWalk::actionName(item)), icon))
        item->setIcon(icon);
}

} // namespace

void changeFormIcons(QWidget *window, const QString &prefix)
{
    if (!window)
        return;
    const QList<FormControl> controls = formWalk::controlsOf(window);
    for (const FormControl &control : controls) {
        if (auto *toolbar = qobject_cast<QToolBar *>(control.control)) {
            for (QAction *item : formWalk::toolItems(toolbar))
                applyTo(item, prefix);
        } else if (auto *bevel = qobject_cast<QToolButton *>(control.control)) {
            QIcon icon;
            if (lookUp(formWalk::itemKey(prefix, control.name), icon))
                bevel->setIcon(icon);
        }
    }
    if (QMenuBar *bar = formWalk::menuBarOf(window)) {
        const QList<QAction *> menus = bar->actions();
        for (QAction *menuAction : menus) {
            applyTo(menuAction, prefix);
            if (const QMenu *menu = menuAction->menu()) {
                const QList<QAction *> items = menu->actions();
                for (QAction *item : items)
                    applyTo(item, prefix);
            }
        }
    }
}

} // namespace modIcons
