#pragma once
// The kid-mode window's toolbar "Toolbar21": Back, Forward, Home, a separator
// and Exit, each named for the window's command dispatch (objectName). A click
// raises Action with the item.

#include <QToolBar>

class Toolbar2 : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar2(QWidget *parent = nullptr);

    QAction *tiBack, *tiForward, *tiHome, *ToolItem1, *tiExit;

signals:
    void Action(QAction *item);
};
