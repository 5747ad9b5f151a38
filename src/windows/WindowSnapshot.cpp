#include "windows/WindowSnapshot.h"

#include <QApplication>
#include <QWidget>

WindowSnapshot::WindowSnapshot()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->parentWidget())
            m_windows.append({window, window->isVisible(), window->windowState()});
    }
    m_active = QApplication::activeWindow();
}

bool WindowSnapshot::holds(const QWidget *window) const
{
    for (const Kept &kept : m_windows) {
        if (kept.window == window)
            return true;
    }
    return false;
}

void WindowSnapshot::restore() const
{
    for (const Kept &kept : m_windows) {
        QWidget *window = kept.window;
        if (!window)
            continue;
        if (window->windowState() != kept.state)
            window->setWindowState(kept.state);
        if (window->isVisible() != kept.visible)
            window->setVisible(kept.visible);
    }
    if (m_active && m_active->isVisible()) {
        m_active->raise();
        m_active->activateWindow();
    }
}
