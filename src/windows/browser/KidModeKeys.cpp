#include "windows/browser/KidModeKeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWindow>

KidModeKeys::KidModeKeys(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

KidModeKeys::~KidModeKeys()
{
    qApp->removeEventFilter(this);
}

bool KidModeKeys::isBarred(const QKeyEvent &event)
{
    // Shift changes nothing here; the keypad flag neither.
    const Qt::KeyboardModifiers mods =
        event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const int key = event.key();
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_F11:
        return true;
    case Qt::Key_F4:
        return mods & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    case Qt::Key_N:
    case Qt::Key_T:
    case Qt::Key_W:
    case Qt::Key_Q:
        // Control, or Command as the Meta key on other keyboards.
        return mods == Qt::ControlModifier || mods == Qt::MetaModifier;
    default:
        break;
    }
    // The desktop's own combinations for the same commands, whatever they are.
    const QKeyCombination combination(event.modifiers(), Qt::Key(key));
    const QKeySequence typed(combination);
    for (QKeySequence::StandardKey standard :
         {QKeySequence::New, QKeySequence::AddTab, QKeySequence::Close, QKeySequence::Quit, QKeySequence::FullScreen,
          QKeySequence::Cancel}) {
        const QList<QKeySequence> bindings = QKeySequence::keyBindings(standard);
        for (const QKeySequence &binding : bindings)
            if (binding.matches(typed) == QKeySequence::ExactMatch)
                return true;
    }
    return false;
}

bool KidModeKeys::answersABox(const QObject *watched, const QKeyEvent &event)
{
    if (event.key() != Qt::Key_Escape || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // The key comes to the box's window first, then to its widgets.
    const QWidget *box = QApplication::activeModalWidget();
    if (!qobject_cast<const QDialog *>(box))
        return false;
    if (watched == box->windowHandle())
        return true;
    const auto *widget = qobject_cast<const QWidget *>(watched);
    return widget && widget->window() == box;
}

bool KidModeKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (isBarred(*static_cast<QKeyEvent *>(event)) && !answersABox(watched, *static_cast<QKeyEvent *>(event))) {
            // Accepted and eaten: no shortcut fires and no control sees the key.
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
