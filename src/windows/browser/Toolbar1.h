#pragma once
// The main window's toolbar "tbMain": eleven items in design order, each named
// for the command dispatch (objectName). A click raises Action with the item.

#include <QToolBar>

class Toolbar1 : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar1(QWidget *parent = nullptr);

    // The item of that name (letter case ignored), or nullptr.
    QAction *item(const QString &name) const;

    QAction *tiBack, *tiForward, *tiHome, *ToolItem3, *tiAddWebsite, *tiSites, *tiSettings, *ToolItem1,
        *tiFullscreen, *ToolItem2, *tbWebsite;

signals:
    void Action(QAction *item);
};
