#include "windows/browser/MenuKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

MenuKeys::MenuKeys(QWidget *window, QMenuBar *bar, QList<QAction *> fieldsOwn)
    : QObject(window), m_window(window), m_bar(bar), m_fieldsOwn(std::move(fieldsOwn))
{
    qApp->installEventFilter(this);
}

MenuKeys::~MenuKeys()
{
    qApp->removeEventFilter(this);
}

bool MenuKeys::fieldHasOtherKeys(const QKeyEvent &event)
{
    for (int key = QKeySequence::HelpContents; key <= QKeySequence::Cancel; ++key) {
        const auto standard = static_cast<QKeySequence::StandardKey>(key);
        if (event.matches(standard) && QKeySequence::keyBindings(standard).size() < 2)
            return false;
    }
    return true;
}

QAction *MenuKeys::menuItemFor(const QKeyEvent &event) const
{
    if (!m_bar)
        return nullptr;
    const QKeySequence pressed(event.keyCombination());
    const QList<QAction *> menus = m_bar->actions();
    for (QAction *menuAction : menus) {
        QMenu *menu = menuAction->menu();
        if (!menu)
            continue;
        const QList<QAction *> items = menu->actions();
        for (QAction *item : items) {
            if (item->isEnabled() && !item->shortcut().isEmpty() && item->shortcut() == pressed)
                return item;
        }
    }
    return nullptr;
}

bool MenuKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Every object's events pass here, the web engine's inner ones too, some of them on
    // their way out: watched is only handed to Qt's cast, never called.
    if (event->type() != QEvent::ShortcutOverride || !m_window)
        return false;
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field || field->window() != m_window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    QAction *item = menuItemFor(*key);
    if (!item || m_fieldsOwn.contains(item) || !fieldHasOtherKeys(*key))
        return false;
    // Not claimed: the key goes on to the menu item's shortcut.
    event->ignore();
    return true;
}
