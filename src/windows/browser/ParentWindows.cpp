#include "windows/browser/ParentWindows.h"

#include "filter/modPebblenook.h"
#include "platform/TitledMessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace parentWindows {

namespace {

QList<QPointer<QWidget>> &hiddenWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

// Takes a parent's window off the screen the moment it is shown while kid mode
// is on. The show event comes before the window reaches the screen, so the
// window is kept from the screen first and hidden as soon as the show is over.
class ShowGuard : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every object's events pass here, the web engine's inner ones too: watched is only
        // handed to Qt's cast, never called, until it is known to be a widget.
        if (event->type() != QEvent::Show || !modPebblenook::bKidsMode)
            return false;
        auto *window = static_cast<QWidget *>(QWidget::staticMetaObject.cast(watched));
        if (!window)
            return false;
        // Kid mode hides the main window itself, and nothing may show it again.
        if (!window->isWindow() || !(isParentWindow(window) || window->inherits("frmMain")))
            return false;
        window->setAttribute(Qt::WA_DontShowOnScreen, true);
        QTimer::singleShot(0, window, [window] {
            window->hide();
            window->setAttribute(Qt::WA_DontShowOnScreen, false);
            // Kid mode ended meanwhile: the window may show after all.
            if (!modPebblenook::bKidsMode)
                window->show();
        });
        return false;
    }
};

ShowGuard *&guard()
{
    static ShowGuard *installed = nullptr;
    return installed;
}

} // namespace

bool isParentWindow(const QWidget *window)
{
    if (!window || !window->isWindow())
        return false;
    switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        break;
    default:
        return false; // menus, tool tips, the desktop
    }
    // The child's own windows, and the kid-mode window's own messages.
    for (const QWidget *w = window; w; w = w->parentWidget()) {
        if (w->inherits("frmBrowser"))
            return false;
    }
    if (qobject_cast<const QMessageBox *>(window) && window->property(kChildWindowMessage).toBool())
        return false;
    return !window->inherits("frmMain") && !window->inherits("frmNewBrowser");
}

void hideAll()
{
    if (!guard()) {
        guard() = new ShowGuard;
        qApp->installEventFilter(guard());
    }
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->isVisible() || !isParentWindow(window))
            continue;
        // A message of the parent's open now goes unanswered: it comes again
        // once the parent is back (its box asks for it anew), so the box
        // itself is not kept.
        if (!qobject_cast<QMessageBox *>(window))
            hiddenWindows().append(window);
        window->hide();
    }
}

void bringBack()
{
    if (guard()) {
        qApp->removeEventFilter(guard());
        delete guard();
        guard() = nullptr;
    }
    const QList<QPointer<QWidget>> windows = std::exchange(hiddenWindows(), {});
    for (const QPointer<QWidget> &window : windows) {
        if (window)
            window->show();
    }
}

bool mayOpen()
{
    return !modPebblenook::bKidsMode;
}

} // namespace parentWindows
