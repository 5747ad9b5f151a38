#include "platform/KeyPresses.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <array>
#include <optional>

#include <xcb/xcb.h>

namespace keyPresses {

namespace {

// One way of hearing of the keys (the display connection, or the events Qt
// delivers): each key's state, and the events answered lately.
class Follower {
public:
    // The answer given to this event before, if any: a timed event is known by
    // its kind, key and time; one without a time only as the key's last event,
    // at the same place in memory (another event may take that place later).
    std::optional<Press> known(bool press, quint32 key, quint64 time, const void *at) const
    {
        for (std::size_t i = 0; i < m_size; ++i) {
            const Answered &seen = m_answered[(m_next + kKept - 1 - i) % kKept];
            if (seen.key != key)
                continue;
            if (time == 0) {
                if (seen.at == at && seen.press == press && seen.time == 0)
                    return seen.answer;
                return std::nullopt;
            }
            if (seen.press == press && seen.time == time)
                return seen.answer;
        }
        return std::nullopt;
    }

    // Follows a new event: `flagged` is the window system's repeat flag.
    Press follow(bool press, quint32 key, quint64 time, bool flagged, const void *at, quint64 &firstPresses)
    {
        KeyState &state = m_keys[key];
        Press answer{state.press, false};
        if (!press) {
            // (a release flagged as a repeat is half of one: the press that
            // follows has the same time, and is flagged too)
            state.released = true;
            state.releaseTime = time;
        } else {
            const bool pairsRelease = state.released && time != 0 && state.releaseTime == time;
            if (!flagged && !pairsRelease) {
                state.press = ++firstPresses;
                answer = {state.press, true};
            }
            state.released = false;
        }
        m_answered[m_next] = Answered{press, key, time, at, answer};
        m_next = (m_next + 1) % kKept;
        m_size = qMin(m_size + 1, kKept);
        return answer;
    }

    // The last first press of the key; 0 before any.
    quint64 lastPressOf(quint32 key) const { return m_keys.value(key).press; }

private:
    struct KeyState {
        quint64 press = 0;       // the number of its last first press
        bool released = false;   // a release came after the last press
        quint64 releaseTime = 0; // the window system's time of that release
    };
    struct Answered {
        bool press = false;
        quint32 key = 0;
        quint64 time = 0;
        const void *at = nullptr;
        Press answer;
    };
    // Enough for the events the display connection reads in one go, also
    // a held key's repeats that piled up while the program was busy.
    static constexpr std::size_t kKept = 512;
    QHash<quint32, KeyState> m_keys;
    std::array<Answered, kKept> m_answered{};
    std::size_t m_next = 0;
    std::size_t m_size = 0;
};

class Record : public FirstPresses, public QAbstractNativeEventFilter {
public:
    // On X: every key event the display connection reads, before Qt routes it
    // to a window (or drops it, for a window a box blocks).
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        // (the top bit of the kind marks an event another client sent)
        const auto *event = static_cast<const xcb_key_press_event_t *>(message);
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const Press read =
                m_display.follow(type == XCB_KEY_PRESS, event->detail, event->time, false, nullptr, m_firstPresses);
            if (read.first)
                emit pressed(read.number);
        }
        return false;
    }

    std::optional<Press> answer(const QKeyEvent &event)
    {
        const bool press = event.type() != QEvent::KeyRelease;
        const bool override = event.type() == QEvent::ShortcutOverride;
        const quint64 time = event.timestamp();
        // A key event Qt made of one the display connection read: its key code and time.
        if (event.nativeScanCode() != 0 && time != 0) {
            if (const std::optional<Press> read = m_display.known(press, event.nativeScanCode(), time, nullptr))
                return read;
        }
        const quint32 key = event.nativeScanCode() != 0 ? event.nativeScanCode() : quint32(event.key());
        // (an override is an event of its own, never the press at its place in memory)
        if (!override || time != 0) {
            if (const std::optional<Press> seen = m_delivered.known(press, key, time, &event))
                return seen;
        }
        if (override) {
            // It comes ahead of its press: only a repeat's is known then.
            if (event.isAutoRepeat())
                return Press{m_delivered.lastPressOf(key), false};
            return std::nullopt;
        }
        const Press delivered = m_delivered.follow(press, key, time, event.isAutoRepeat(), &event, m_firstPresses);
        if (delivered.first)
            emit pressed(delivered.number);
        return delivered;
    }

    quint64 firstPresses() const { return m_firstPresses; }

protected:
    // Elsewhere: the key events Qt delivers from the window system.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && event->spontaneous())
            answer(*static_cast<QKeyEvent *>(event));
        return QObject::eventFilter(watched, event);
    }

private:
    Follower m_display;
    Follower m_delivered;
    quint64 m_firstPresses = 0;
};

QPointer<Record> &record()
{
    static QPointer<Record> theRecord;
    return theRecord;
}

} // namespace

void install()
{
    if (record() || !qApp)
        return;
    auto *made = new Record;
    made->setParent(qApp);
    qApp->installNativeEventFilter(made);
    qApp->installEventFilter(made);
    record() = made;
}

std::optional<Press> answer(const QKeyEvent &event)
{
    install();
    return record() ? record()->answer(event) : std::nullopt;
}

quint64 firstPresses()
{
    install();
    return record() ? record()->firstPresses() : 0;
}

FirstPresses *firstPressNews()
{
    install();
    return record();
}

} // namespace keyPresses
