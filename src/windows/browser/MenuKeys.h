#pragma once
// The main window's menu keys reach their commands wherever the focus is in
// the window. A text field asks for a key before the menus get it, and on the
// X11 desktop it takes some that the menus use too (Ctrl+E moves its cursor to
// the end of the line). Such a key goes to the menu when the field has another
// key for what it would do with it (End); a key the field has no other key for
// stays the field's. The Edit menu's keys are left to the field: the items act
// on the focused field the same way.
// Installed on the application for the lifetime of the window.

#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QMenuBar;
class QWidget;

class MenuKeys : public QObject {
    Q_OBJECT
public:
    // window: whose controls are watched; bar: whose items' keys count;
    // fieldsOwn: the items whose keys stay with a focused text field.
    MenuKeys(QWidget *window, QMenuBar *bar, QList<QAction *> fieldsOwn);
    ~MenuKeys() override;

    // True when a focused text field would take the key only for something it
    // has another key for.
    static bool fieldHasOtherKeys(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *menuItemFor(const QKeyEvent &event) const;

    QPointer<QWidget> m_window;
    QPointer<QMenuBar> m_bar;
    QList<QAction *> m_fieldsOwn;
};
