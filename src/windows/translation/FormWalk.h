#pragma once
// How the window translator and the translation-line lister walk a window: the
// keys of its controls, its menu bar, and the items of its toolbars and menus.

#include "windows/translation/FormControls.h"

#include <QList>
#include <QString>

class QAction;
class QMenuBar;
class QToolBar;
class QWidget;

namespace formWalk {

// PREFIX_name, followed by the element number when it is 1 or more.
QString controlKey(const QString &prefix, const FormControl &control);
// PREFIX_name.
QString itemKey(const QString &prefix, const QString &name);

// The window's registered controls; empty for a window without a registry.
QList<FormControl> controlsOf(QWidget *window);

// The window's own menu bar, or nullptr. Never creates one.
QMenuBar *menuBarOf(QWidget *window);

// The design name of a menu or menu item.
QString actionName(const QAction *action);

// The toolbar's tool buttons in toolbar order, separators included; actions
// that embed another kind of widget are left out.
QList<QAction *> toolItems(const QToolBar *toolbar);

} // namespace formWalk
