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
// has returned, whoever asked for them is gone by then.
void showMessagesLater(const QStringList &texts);

} // namespace seams
