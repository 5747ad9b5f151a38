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
// yet. The end of the program calls it once its event loop has returned.
void showWaitingMessages();

} // namespace seams
