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

// How often a message kept for the parent looks whether the parent is back.
constexpr int kParentLookMs = 200;

struct ParentMessages {
    std::function<bool()> awayTest;
    QStringList kept;           // in order, until the parent is back
    bool looking = false;       // a look is due
    bool ending = false;        // the program's event loop has returned
    bool childWindowMessage = false;
    QPointer<QCoreApplication> watched; // whose end lets the kept texts go
};

ParentMessages &parentMessages()
{
    static ParentMessages state;
    return state;
}

// Hands the kept texts on to be shown now that the parent is back (or the program ends).
void letKeptGo()
{
    ParentMessages &state = parentMessages();
    if (state.kept.isEmpty())
        return;
    waiting() += std::exchange(state.kept, {});
    if (QCoreApplication *app = QCoreApplication::instance())
        QTimer::singleShot(0, app, &showWaitingMessages);
}

void lookForParent()
{
    ParentMessages &state = parentMessages();
    QCoreApplication *app = QCoreApplication::instance();
    if (state.looking || !app)
        return;
    state.looking = true;
    QTimer::singleShot(kParentLookMs, app, [] {
        ParentMessages &state = parentMessages();
        state.looking = false;
        if (state.kept.isEmpty())
            return;
        if (parentAway())
            lookForParent();
        else
            letKeptGo();
    });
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

void setParentAwayTest(std::function<bool()> away)
{
    parentMessages().awayTest = std::move(away);
}

bool parentAway()
{
    const ParentMessages &state = parentMessages();
    // Once the program's event loop has returned, nothing is left to wait for.
    return !state.ending && state.awayTest && state.awayTest();
}

void keepForParent(const QString &text)
{
    ParentMessages &state = parentMessages();
    state.kept << text;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        letKeptGo();
        showWaitingMessages();
        return;
    }
    // The program ending meanwhile shows them as its event loop returns.
    if (state.watched != app) {
        state.watched = app;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
            parentMessages().ending = true;
            letKeptGo();
            showWaitingMessages();
        });
    }
    lookForParent();
}

void showChildWindowMessage(const QString &text)
{
    ParentMessages &state = parentMessages();
    const bool before = std::exchange(state.childWindowMessage, true);
    services().messageBox(text);
    state.childWindowMessage = before;
}

bool takeChildWindowMessage()
{
    return std::exchange(parentMessages().childWindowMessage, false);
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
