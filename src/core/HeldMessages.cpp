#include "core/HeldMessages.h"

#include "core/seams.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <utility>

namespace seams {

namespace {

// The texts handed to showMessagesLater and not shown yet, in order.
QStringList &waiting()
{
    static QStringList texts;
    return texts;
}

// The application whose end shows what is still waiting.
QPointer<QCoreApplication> &watchedApplication()
{
    static QPointer<QCoreApplication> app;
    return app;
}

} // namespace

HeldMessages::HeldMessages() : m_shown(services().messageBox)
{
    services().messageBox = [this](const QString &text) { m_held << text; };
}

HeldMessages::~HeldMessages()
{
    services().messageBox = m_shown;
    for (const QString &text : std::as_const(m_held)) {
        if (m_shown)
            m_shown(text);
    }
}

QStringList HeldMessages::take()
{
    return std::exchange(m_held, {});
}

void showMessagesLater(const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    waiting() += texts;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        showWaitingMessages(); // no event loop to wait for
        return;
    }
    // A program told to quit during a wait runs no more timers: what waits is
    // shown as its event loop returns, where message boxes work again.
    if (watchedApplication() != app) {
        watchedApplication() = app;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, &showWaitingMessages);
    }
    QTimer::singleShot(0, app, &showWaitingMessages);
}

void showWaitingMessages()
{
    // Taken first: a box's own event loop may hand over more texts, shown by
    // the timer or call that comes for them.
    const QStringList texts = std::exchange(waiting(), {});
    for (const QString &text : texts)
        services().messageBox(text);
}

} // namespace seams
