#include "windows/MenuBarEmpty.h"

MenuBarEmpty::MenuBarEmpty(QWidget *parent)
    : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MenuBarEmpty"));
    // With no menus there is nothing to show on this platform.
    setVisible(false);
}
