/*
 * Counts the child's inputs and records, for each one, the number of the input it continues, in a
 * ring that holds the last kRecent entries. Each event method works out what the new input
 * continues and then calls mark. A press also calls held, so that the release matching it
 * continues it. Button events skip a press or release delivered twice by comparing times kept per
 * button. A second press is matched against the remembered first click, and that memory is cleared
 * once used. beganSince reads the ring to tell input begun after a given count from releases of
 * earlier presses.
 */
#include "filter/ChildInput.h"

namespace modPebblenook {

void ChildInputMark::mark(qint64 nowMs, quint64 continues)
{
    // The count is raised first, so input n goes to slot n % 64: input 1 goes to slot 1, and input
    // 65 overwrites it.
    ++m_count;
    m_lastAt = nowMs;
    m_continues[m_count % kRecent] = continues;
}

bool ChildInputMark::beganSince(quint64 count) const
{
    if (m_count <= count)
        return false;
    // With count 10 and m_count 80, inputs 11 to 16 have been overwritten, and the result is taken
    // as true.
    if (m_count - count > kRecent)
        return true;
    // An input began after `count` when it continues an input numbered above it. With count 5, a
    // press 6 continues 6 and is true; the release of press 4, counted as input 6, continues 4 and
    // is not.
    for (quint64 n = count + 1; n <= m_count; ++n)
        if (m_continues[n % kRecent] > count)
            return true;
    return false;
}

void ChildInputMark::held(quint64 number, bool doubleClick)
{
    m_heldPress = number;
    m_heldDoubleClick = doubleClick;
    // This is set when the press itself counts, so the second press of a double click already
    // reports its first click.
    m_lastPointerDoubleClickOf = doubleClick ? number : 0;
}

void ChildInputMark::pointerPressed(qint64 nowMs)
{
    // m_count + 1 is the number mark is about to give this press, so a finger's press continues
    // itself and never makes a double click.
    mark(nowMs, m_count + 1);
    held(m_count, false);
}

void ChildInputMark::pointerReleased(qint64 nowMs, bool allUp)
{
    // A release whose press the program never saw (it went to another window) stands for itself.
    mark(nowMs, m_heldPress != 0 ? m_heldPress : m_count + 1);
    m_lastPointerDoubleClickOf = m_heldPress != 0 && m_heldDoubleClick ? m_heldPress : 0;
    // Until every button and finger is up, later releases keep continuing the same held press.
    if (allUp) {
        m_heldPress = 0;
        m_heldDoubleClick = false;
    }
}

bool ChildInputMark::isSecondClick(qint64 nowMs, quint32 button, quint64 eventTime, QPoint global,
                                   DoubleClickLimits limits) const
{
    if (!m_firstClick || m_firstClick->button != button)
        return false;
    // With first click eventTime 1000, second 1300 and intervalMs 400, the gap is 300, so the
    // press is a double click. If either event has no time, or the times run backwards, the
    // caller's clock is used instead.
    const bool bothTimed = eventTime != 0 && m_firstClick->eventTime != 0 && eventTime >= m_firstClick->eventTime;
    const qint64 gap = bothTimed ? qint64(eventTime - m_firstClick->eventTime) : nowMs - m_firstClick->at;
    const QPoint moved = global - m_firstClick->global;
    return gap < limits.intervalMs && qAbs(moved.x()) <= limits.distance && qAbs(moved.y()) <= limits.distance;
}

void ChildInputMark::buttonPressed(qint64 nowMs, quint32 button, quint64 eventTime, QPoint global,
                                   DoubleClickLimits limits)
{
    ButtonState &state = m_buttons[button];
    // A press delivered a second time has the same time as the press that is still held down.
    if (state.down && (eventTime != 0 ? state.pressTime == eventTime : state.pressedAt == nowMs))
        return; // that press again
    state.down = true;
    state.pressTime = eventTime;
    state.pressedAt = nowMs;
    if (isSecondClick(nowMs, button, eventTime, global, limits)) {
        const quint64 first = m_firstClick->number;
        m_firstClick.reset(); // the next press is new
        mark(nowMs, first);
        held(first, true);
        return;
    }
    mark(nowMs, m_count + 1);
    held(m_count, false);
    m_firstClick = FirstClick{button, eventTime, nowMs, global, m_count};
}

void ChildInputMark::buttonReleased(qint64 nowMs, quint32 button, quint64 eventTime, bool allUp)
{
    ButtonState &state = m_buttons[button];
    // `released` keeps the zeroed state of a button never released from matching a first release.
    if (!state.down && state.released && (eventTime != 0 ? state.releaseTime == eventTime : state.releasedAt == nowMs))
        return; // that release again
    state.down = false;
    state.released = true;
    state.releaseTime = eventTime;
    state.releasedAt = nowMs;
    pointerReleased(nowMs, allUp);
}

bool ChildInputMark::keyPressed(qint64 nowMs, quint64 firstPress)
{
    if (firstPress == 0)
        return false; // a held key's repeat
    for (const quint64 counted : m_keyPresses) {
        if (counted == firstPress)
            return false; // that press again
    }
    m_keyPresses[m_nextKeyPress] = firstPress;
    // Up to 16 first presses are remembered, and the oldest is overwritten.
    m_nextKeyPress = (m_nextKeyPress + 1) % m_keyPresses.size();
    mark(nowMs, m_count + 1);
    m_lastKeyNumber = m_count;
    return true;
}

bool ChildInputMark::textEntered(qint64 nowMs)
{
    // m_lastTextAt moves on even when the text does not count. Text at 0, 800 and 1600 counts only
    // once, because each gap is within 1000.
    const bool held = m_lastTextAt && nowMs - *m_lastTextAt <= kTextHeldMs;
    m_lastTextAt = nowMs;
    if (held)
        return false;
    mark(nowMs, m_count + 1);
    m_lastKeyNumber = m_count;
    return true;
}

void ChildInputMark::wheelTurned(qint64 nowMs)
{
    mark(nowMs, m_count + 1);
    m_lastTurn = m_count;
}

void ChildInputMark::wheelCarriedOn(qint64 nowMs)
{
    // Kinetic scrolling continues the turn, so it does not count as input begun after that turn.
    mark(nowMs, m_lastTurn != 0 ? m_lastTurn : m_count + 1);
}

void ChildInputMark::dropped(qint64 nowMs)
{
    mark(nowMs, m_count + 1);
}

void ChildInputMark::boxClosed(qint64 nowMs)
{
    mark(nowMs, m_count + 1);
}

} // namespace modPebblenook
