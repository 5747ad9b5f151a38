#include "core/BusyWait.h"

#include "core/HeldMessages.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The top-level windows on screen when a wait began.
using Windows = QList<QPointer<QWindow>>;

struct Waits {
    std::vector<Windows> there; // one entry per wait, the innermost last
    QObject *filter = nullptr;
    QMetaObject::Connection focusWatch;
    bool busyCursor = false;
    std::optional<seams::HeldMessages> messages;
    // Presses dropped during the waits, whose releases are dropped too; any
    // other release ends a press given before the wait, and goes through.
    Qt::MouseButtons droppedButtons;
    QSet<quint64> droppedKeys;
};

Waits &waits()
{
    static Waits state;
    return state;
}

Windows windowsOnScreen()
{
    Windows shown;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (window->isVisible())
            shown.append(window);
    }
    return shown;
}

// Whether the window belongs to one that was on screen when the innermost wait began.
bool wasThere(QWindow *window)
{
    while (window && window->parent())
        window = window->parent();
    if (!window || waits().there.empty())
        return false;
    const Windows &there = waits().there.back();
    return std::any_of(there.cbegin(), there.cend(), [window](const QPointer<QWindow> &w) { return w == window; });
}

quint64 keyOf(const QKeyEvent *event)
{
    // The key on the keyboard, whatever the modifiers make of it.
    if (event->nativeScanCode())
        return event->nativeScanCode();
    return (quint64(1) << 32) | quint32(event->key());
}

void showBusy(bool busy)
{
    Waits &state = waits();
    if (busy == state.busyCursor)
        return;
    state.busyCursor = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

// Busy, unless a window that opened during the wait has the focus.
void followFocus()
{
    QWindow *focus = QGuiApplication::focusWindow();
    showBusy(!focus || wasThere(focus));
}

// Sees the events of every object, the web engine's inner ones too: it hands
// the object only to Qt's cast, and judges the input that a window receives.
class InputDrop : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (!isUserInput(type))
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window) {
            // The platform's input comes to a window first, which has been
            // judged already; only an input method's text goes straight to
            // the object with the focus.
            return type == QEvent::InputMethod && wasThere(QGuiApplication::focusWindow());
        }
        if (!wasThere(window))
            return false;
        Waits &state = waits();
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            state.droppedButtons |= static_cast<QMouseEvent *>(event)->button();
            return true;
        case QEvent::MouseButtonRelease: {
            const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
            if (!(state.droppedButtons & button))
                return false; // pressed before the wait
            state.droppedButtons &= ~button;
            return true;
        }
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (!key->isAutoRepeat())
                state.droppedKeys.insert(keyOf(key));
            return true;
        }
        case QEvent::KeyRelease: {
            const auto *key = static_cast<QKeyEvent *>(event);
            // A key held since before the wait repeats meanwhile; only its last release goes through.
            return key->isAutoRepeat() || state.droppedKeys.remove(keyOf(key));
        }
        case QEvent::ShortcutOverride:
            // Taken by no shortcut: the key press itself is dropped next.
            event->accept();
            return true;
        default:
            return true;
        }
    }
};

} // namespace

BusyWait::BusyWait()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    m_counted = true;
    Waits &state = waits();
    state.there.push_back(windowsOnScreen());
    if (state.there.size() == 1) {
        state.messages.emplace();
        state.filter = new InputDrop;
        app->installEventFilter(state.filter);
        state.focusWatch =
            QObject::connect(app, &QGuiApplication::focusWindowChanged, state.filter, [] { followFocus(); });
    }
    followFocus();
}

BusyWait::~BusyWait()
{
    if (!m_counted)
        return;
    Waits &state = waits();
    // What the platform has read but not handed over yet was given during the
    // wait: it comes now, into the filter. The dispatcher is woken so that it
    // looks at its display connection again. A wait that starts meanwhile
    // (from a timer) nests in this one.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    state.there.pop_back();
    if (!state.there.empty()) {
        followFocus();
        return;
    }
    QObject::disconnect(state.focusWatch);
    showBusy(false);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(state.filter);
    delete state.filter;
    state.filter = nullptr;
    state.droppedButtons = {};
    state.droppedKeys.clear();
    // The messages held meanwhile come once the caller has gone on.
    const QStringList held = state.messages->take();
    state.messages.reset();
    seams::showMessagesLater(held);
}
