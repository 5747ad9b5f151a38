#include "platform/BoxKeys.h"

#include "platform/KeyPresses.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace boxKeys {

namespace {

// The property of a box that holds the count of the keys' first presses when it was shown.
constexpr char kShownAfter[] = "pnBoxShownAfterKeyPress";

class Guard : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            noteBox(watched, event->type() == QEvent::Show);
            return false;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            break;
        default:
            return false;
        }
        // Only what the window system delivered: a key the program hands on
        // within itself (the kiosk lock to the focused control, the web engine
        // back to the view's parent) was looked at as it came.
        if (!event->spontaneous())
            return false;
        // (an override that comes before its press is known goes on)
        const std::optional<keyPresses::Press> press = keyPresses::answer(*static_cast<QKeyEvent *>(event));
        if (!press)
            return false;
        const QWidget *widget = qobject_cast<QWidget *>(watched);
        const QWidget *box = widget ? widget->window() : nullptr;
        const QVariant shownAfter = box ? box->property(kShownAfter) : QVariant();
        if (!shownAfter.isValid() || press->number > shownAfter.toULongLong())
            return false;
        // Held from before the box came: not its answer. (An override taken
        // here sets off no shortcut; the press that follows goes nowhere.)
        event->accept();
        return true;
    }

private:
    // A modal window (a box) shown: the keys pressed from now on are its own.
    void noteBox(QObject *watched, bool shown)
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->isWindow())
            return;
        if (!shown) {
            if (widget->property(kShownAfter).isValid())
                widget->setProperty(kShownAfter, QVariant());
        } else if (widget->isModal() && !widget->property(kShownAfter).isValid()) {
            widget->setProperty(kShownAfter, keyPresses::firstPresses());
        }
    }
};

} // namespace

void install()
{
    static QPointer<Guard> guard;
    if (guard || !qApp)
        return;
    keyPresses::install();
    guard = new Guard;
    guard->setParent(qApp);
    qApp->installEventFilter(guard);
}

} // namespace boxKeys
