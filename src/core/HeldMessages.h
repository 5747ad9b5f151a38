#pragma once
// Message boxes held back: while a HeldMessages lives, every message box asked
// for through the services is kept instead of shown, so that no box waiting
// for its OK stops the work under way. take() hands the texts over, to be shown
// once that work is done; what is not taken is shown when the hold ends.

#include <QStringList>
#include <functional>

namespace seams {

class HeldMessages {
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages &) = delete;
    HeldMessages &operator=(const HeldMessages &) = delete;

    // The texts held so far, in order; they are no longer held.
    QStringList take();

private:
    std::function<void(const QString &)> m_shown; // the message box in force before
    QStringList m_held;
};

// Shows the texts in message boxes from the event loop, once the work under way
// has returned, whoever asked for them is gone by then. Should the program end
// first (its event loop told to quit during a wait), they are shown as the
// event loop returns (QCoreApplication::aboutToQuit), before the program ends.
// User-interface thread only.
void showMessagesLater(const QStringList &texts);

// Shows now, in order, every text handed to showMessagesLater and not shown
// yet. The end of the program calls it once its event loop has returned; what
// waits for the parent's return (keepForParent) comes then too.
void showWaitingMessages();

// The parent's messages while kid mode holds the screen. parentAway() is true
// while kid mode runs or is about to start: at a start into kid mode, from the
// moment the start-up heads for the main window (the window layer installs
// the test, setParentAwayTest); the program's message boxes then show none of
// the parent's messages over the child's window: each text is kept, in order,
// and shown once the parent's windows are back. The kid-mode window's own
// messages (showChildWindowMessage) show all the same.
void setParentAwayTest(std::function<bool()> away);
bool parentAway();
// Keeps the text until the parent is back (looked at from the event loop, so
// kid mode ended, or a start at kid mode that never came, lets it go).
void keepForParent(const QString &text);

// A message of the kid-mode window's own (its exit password's answer), for
// whoever is at it: shown through the message box in force, over the child's
// window too. The message box takes the mark (takeChildWindowMessage: true
// once, for this message), so no other message asked for while it is open
// passes for the child's window's.
void showChildWindowMessage(const QString &text);
bool takeChildWindowMessage();

} // namespace seams
