#include "windows/browser/Toolbar2.h"

#include "core/BundlePictures.h"
#include "windows/browser/ToolbarItems.h"

#include <QAction>

using toolbarItems::button;
using toolbarItems::separator;

Toolbar2::Toolbar2(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("Toolbar21"));
    // No menu to hide the toolbar with.
    toolbarItems::setUpIconToolbar(this);
    toggleViewAction()->setEnabled(false);

    tiBack = button(this, QStringLiteral("tiBack"), QStringLiteral("Back"), Arrow_10());
    tiForward = button(this, QStringLiteral("tiForward"), QStringLiteral("Forward"), Arrow_8());
    tiHome = button(this, QStringLiteral("tiHome"), QStringLiteral("Home"), House());
    ToolItem1 = separator(this, QStringLiteral("ToolItem1"));
    tiExit = button(this, QStringLiteral("tiExit"), QStringLiteral("Exit"), Delete_3());

    connect(this, &QToolBar::actionTriggered, this, &Toolbar2::Action);
}
