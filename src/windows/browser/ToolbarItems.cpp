#include "windows/browser/ToolbarItems.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>

namespace toolbarItems {

void setUpIconToolbar(QToolBar *bar)
{
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
}

QAction *button(QToolBar *bar, const QString &name, const QString &caption, const QImage &icon)
{
    auto *item = new QAction(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)), caption, bar);
    item->setObjectName(name);
    item->setEnabled(true);
    item->setToolTip(QString());
    bar->addAction(item);
    return item;
}

QAction *separator(QToolBar *bar, const QString &name)
{
    QAction *item = bar->addSeparator();
    item->setObjectName(name);
    item->setText(QStringLiteral("Untitled"));
    return item;
}

} // namespace toolbarItems
