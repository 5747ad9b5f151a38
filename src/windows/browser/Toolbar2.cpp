#include "windows/browser/Toolbar2.h"

#include "core/BundlePictures.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>

namespace {

QAction *button(QToolBar *bar, const QString &name, const QString &caption, const QImage &icon)
{
    auto *item = new QAction(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)), caption, bar);
    item->setObjectName(name);
    item->setEnabled(true);
    item->setToolTip(QString());
    bar->addAction(item);
    return item;
}

} // namespace

Toolbar2::Toolbar2(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("Toolbar21"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    // No menu to hide the toolbar with.
    setContextMenuPolicy(Qt::PreventContextMenu);
    toggleViewAction()->setEnabled(false);

    tiBack = button(this, QStringLiteral("tiBack"), QStringLiteral("Back"), Arrow_10());
    tiForward = button(this, QStringLiteral("tiForward"), QStringLiteral("Forward"), Arrow_8());
    tiHome = button(this, QStringLiteral("tiHome"), QStringLiteral("Home"), House());
    ToolItem1 = addSeparator();
    ToolItem1->setObjectName(QStringLiteral("ToolItem1"));
    ToolItem1->setText(QStringLiteral("Untitled"));
    tiExit = button(this, QStringLiteral("tiExit"), QStringLiteral("Exit"), Delete_3());

    connect(this, &QToolBar::actionTriggered, this, &Toolbar2::Action);
}
