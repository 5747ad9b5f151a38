#include "platform/BoxKeys.h"

#include "filter/ChildInput.h"

#include <QApplication>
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
        if (!shownAfter.isValid() || m_keys.value(id).firstPress > shownAfter.toULongLong())
            return false;
        // Held from before the box came: not its answer. (An override taken
        // here sets off no shortcut; the press that follows goes nowhere.)
        event->accept();
        return true;
    }

private:
    // Keeps the number of each key's last first press. A press is the key's
    // first unless it is flagged as a repeat or comes within a repeat's two
    // halves of the key's release, by the window system's times (on X a held
    // key repeats as release/press pairs at the same moment, not always
    // flagged; an event without a time, made by a program, is no half of a
    // repeat). A press with no release seen since the key's last one is a
    // first press too: the release went where the program never saw it (Qt
    // drops the keys of a window a box blocks, and the key that opened a box
    // is often let go only then). A press seen again on its way up to the
    // window is the same press.
    void follow(const QKeyEvent &key, quint32 id)
    {
        KeyState &state = m_keys[id];
        const quint64 time = key.timestamp(); // the window system's; 0 when the event has none
        if (key.type() == QEvent::KeyRelease) {
            state.released = true;
            state.releaseTime = time;
            return;
        }
        if (key.isAutoRepeat() || (time != 0 && time == state.pressTime))
            return;
        const bool pairsRelease = state.released && time != 0 && state.releaseTime != 0 && time >= state.releaseTime
            && time - state.releaseTime <= quint64(modPebblenook::ChildInputMark::kKeyRepeatMs);
        state.pressTime = time;
        state.released = false;
        if (!pairsRelease)
            state.firstPress = ++m_firstPresses;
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
        } else if (widget->isModal() && !widget->property(kShownAfter).isValid()) {
            widget->setProperty(kShownAfter, m_firstPresses);
        }
    }

    struct KeyState {
        quint64 firstPress = 0;  // the number of its last first press; 0 before any
        quint64 pressTime = 0;   // the window system's time of its last press
        bool released = false;   // a release came after the last press
        quint64 releaseTime = 0; // the window system's time of that release
    };
    QHash<quint32, KeyState> m_keys;
    quint64 m_firstPresses = 0; // the first presses so far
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
