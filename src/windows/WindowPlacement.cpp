#include "windows/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>

namespace windowPlacement {

void centreOnMainScreen(QWidget *window)
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

void showInFront(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void quitWhenLastFirstRunWindow(const QWidget *closing)
{
    // Windows close from inside the running program; without an event loop
    // (windows driven directly) there is nothing to end.
    if (QThread::currentThread()->loopLevel() == 0)
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window != closing && window->isVisible() && window->isWindow()
            && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            return;
    }
    QCoreApplication::exit(0);
}

} // namespace windowPlacement
