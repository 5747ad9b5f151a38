#include "platform/BoxKeys.h"

#include "filter/ChildInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace boxKeys {

namespace {

// The property of a box that holds the count of the keys' first presses when it was shown.
constexpr char kShownAfter[] = "pnBoxShownAfterKeyPress";

class Guard : public QObject {
public:
    Guard() { m_clock.start(); }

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
        // back to the view's parent) was followed as it came.
        if (!event->spontaneous())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const quint32 id = key->nativeScanCode() != 0 ? key->nativeScanCode() : quint32(key->key());
        // A shortcut's override comes ahead of its key's press, and Qt sends
        // one again for a press handed on: only the presses and releases tell
        // which keys are down. An override flagged as a repeat is a held key's.
        if (event->type() != QEvent::ShortcutOverride)
            follow(*key, id);
        else if (!key->isAutoRepeat())
            return false;
        const QWidget *widget = qobject_cast<QWidget *>(watched);
        const QWidget *box = widget ? widget->window() : nullptr;
        const QVariant shownAfter = box ? box->property(kShownAfter) : QVariant();
        if (!shownAfter.isValid() || m_firstPresses.value(id) > shownAfter.toULongLong())
            return false;
        // Held from before the box came: not its answer. (An override taken
        // here sets off no shortcut; the press that follows goes nowhere.)
        event->accept();
        return true;
    }

private:
    // Keeps which keys are down and the number of each key's last first press.
    // (A press seen again on its way up to the window is held, not pressed anew.)
    void follow(const QKeyEvent &key, quint32 id)
    {
        if (key.type() == QEvent::KeyRelease) {
            m_keys.keyReleased(id, m_clock.elapsed(), key.timestamp(), key.isAutoRepeat());
            return;
        }
        if (m_keys.keyPressed(id, m_clock.elapsed(), key.timestamp(), key.isAutoRepeat()))
            m_firstPresses.insert(id, m_keys.lastKeyNumber());
    }

    // A modal window (a box) shown: the keys pressed from now on are its own.
    void noteBox(QObject *watched, bool shown)
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->isWindow())
            return;
        if (!shown) {
            if (widget->property(kShownAfter).isValid())
                widget->setProperty(kShownAfter, QVariant());
        } else if (widget->isModal() && !widget->property(kShownAfter).isValid())
            widget->setProperty(kShownAfter, m_keys.count());
    }

    modPebblenook::ChildInputMark m_keys;
    QHash<quint32, quint64> m_firstPresses;
    QElapsedTimer m_clock;
};

} // namespace

void install()
{
    static QPointer<Guard> guard;
    if (guard || !qApp)
        return;
    guard = new Guard;
    guard->setParent(qApp);
    qApp->installEventFilter(guard);
}

} // namespace boxKeys
