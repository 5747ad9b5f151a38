#pragma once
// The pieces both browser toolbars are made of: named tool buttons with a bundle
// picture, named separators, and the fixed icon-over-text look.

#include <QImage>
#include <QString>

class QAction;
class QToolBar;

namespace toolbarItems {

// A fixed toolbar of 32-pixel icons with their captions below, without a context menu.
void setUpIconToolbar(QToolBar *bar);
// Appends a tool button named `name` (the name its commands are dispatched on).
QAction *button(QToolBar *bar, const QString &name, const QString &caption, const QImage &icon);
// Appends a separator named `name`, captioned "Untitled" like every separator of the design.
QAction *separator(QToolBar *bar, const QString &name);

} // namespace toolbarItems
