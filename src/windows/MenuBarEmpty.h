#pragma once
// A menu bar without menus, for the windows that show no menus of their own
// (the invisible start-up window and the help window). A Qt menu bar belongs
// to one window, so each of those windows carries its own.

#include <QMenuBar>

class MenuBarEmpty : public QMenuBar {
    Q_OBJECT
public:
    explicit MenuBarEmpty(QWidget *parent = nullptr);
};
