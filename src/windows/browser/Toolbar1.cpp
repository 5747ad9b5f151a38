#include "windows/browser/Toolbar1.h"

#include "core/BundlePictures.h"
#include "windows/browser/ToolbarItems.h"

#include <QAction>

using toolbarItems::button;
using toolbarItems::separator;

Toolbar1::Toolbar1(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("tbMain"));
    toolbarItems::setUpIconToolbar(this);

    tiBack = button(this, QStringLiteral("tiBack"), QStringLiteral("Back"), v_1_07092());
    tiForward = button(this, QStringLiteral("tiForward"), QStringLiteral("Forward"), v_1_08011());
    tiHome = button(this, QStringLiteral("tiHome"), QStringLiteral("Home"), v_1_01032());
    ToolItem3 = separator(this, QStringLiteral("ToolItem3"));
    tiAddWebsite = button(this, QStringLiteral("tiAddWebsite"), QStringLiteral("Add Website"), v_1_09041());
    tiSites = button(this, QStringLiteral("tiSites"), QStringLiteral("Manage Websites"), v_1_0211());
    tiSettings = button(this, QStringLiteral("tiSettings"), QStringLiteral("Preferences"), v_1_0908());
    ToolItem1 = separator(this, QStringLiteral("ToolItem1"));
    tiFullscreen = button(this, QStringLiteral("tiFullscreen"), QStringLiteral("Enter Kid Mode"), v_1_05011());
    ToolItem2 = separator(this, QStringLiteral("ToolItem2"));
    // The set-up of the main window gives this button the branding's caption or removes it.
    tbWebsite = button(this, QStringLiteral("tbWebsite"), QStringLiteral("Visit our website"), v_1_03081());

    connect(this, &QToolBar::actionTriggered, this, &Toolbar1::Action);
}

QAction *Toolbar1::item(const QString &name) const
{
    const QList<QAction *> items = actions();
    for (QAction *a : items)
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}
