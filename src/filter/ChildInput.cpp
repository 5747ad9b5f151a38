#include "filter/ChildInput.h"

namespace modPebblenook {

void ChildInputMark::mark(qint64 nowMs)
{
    ++m_count;
    m_lastAt = nowMs;
    m_recent[m_count % kRecent] = nowMs;
}

quint64 ChildInputMark::countBefore(qint64 atMs) const
{
    const quint64 oldestKept = m_count > kRecent ? m_count - kRecent + 1 : 1;
    quint64 before = m_count;
    while (before >= oldestKept && before > 0 && m_recent[before % kRecent] >= atMs)
        --before;
    return before;
}

void ChildInputMark::pointerInput(qint64 nowMs)
{
    mark(nowMs);
}

bool ChildInputMark::keyPressed(quint32 key, qint64 nowMs, quint64 eventTime, bool flaggedRepeat)
{
    KeyState &state = m_keys[key];
    const KeyState before = state;
    state.down = true;
    state.pressedAt = nowMs;
    state.released = false;
    if (before.down && nowMs - before.pressedAt <= kKeyHeldMs)
        return false; // held: a repeat
    if (flaggedRepeat)
        return false;
    if (before.released) {
        // Up again only if it stayed up longer than a repeat's two halves are apart.
        const bool bothTimed = eventTime != 0 && before.releasedTime != 0 && eventTime >= before.releasedTime;
        const qint64 gap = bothTimed ? qint64(eventTime - before.releasedTime) : nowMs - before.releasedAt;
        if (gap <= kKeyRepeatMs)
            return false;
    }
    mark(nowMs);
    m_lastKeyAt = nowMs;
    return true;
}

void ChildInputMark::keyReleased(quint32 key, qint64 nowMs, quint64 eventTime, bool flaggedRepeat)
{
    KeyState &state = m_keys[key];
    if (flaggedRepeat) {
        state.pressedAt = nowMs; // still held
        return;
    }
    state.down = false;
    state.released = true;
    state.releasedAt = nowMs;
    state.releasedTime = eventTime;
}

} // namespace modPebblenook
