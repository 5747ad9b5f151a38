#include "core/BusyWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>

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

// Sees the events of every object, the web engine's inner ones too: it looks
// at the event alone, never at the object.
class InputDrop : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!isUserInput(event->type()))
            return false;
        // A key taken by no shortcut: the key press itself is dropped next.
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        return true;
    }
};

int depth = 0;
InputDrop *drop = nullptr;

} // namespace

BusyWait::BusyWait()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    m_counted = true;
    if (depth++ > 0)
        return;
    drop = new InputDrop;
    app->installEventFilter(drop);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyWait::~BusyWait()
{
    if (!m_counted)
        return;
    if (depth > 1) {
        --depth;
        return;
    }
    // The input the platform held back comes now, into the filter: the
    // dispatcher is woken so that it looks at its display connection again.
    // A wait that starts meanwhile (from a timer) nests in this one.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --depth;
    QGuiApplication::restoreOverrideCursor();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(drop);
    delete drop;
    drop = nullptr;
}
