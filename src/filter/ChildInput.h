#pragma once
// The child's input, as the frame rule counts it (FrameNavigation.h): a press
// or release of a mouse button, a touch or a pen, or the first press of a key
// that was up. A key held down sends repeats for as long as it is held; on X
// they come mostly as release/press pairs that are not flagged as repeats,
// with the release and the press at the same moment. None of them counts: a
// key press counts only when that key was up, i.e. its first press, or a press
// that follows the key's own release by more than kKeyRepeatMs. A key's release
// never counts (it may be the first half of a repeat).
//
// Each input has its number (1, 2, ... in the order they came), and each knows
// the input it continues: a release the last press still held when it came
// (the press and the release of one click, tap or touch belong together),
// anything else itself. So a rule can tell the release of a click begun
// before some moment from input begun after it.
//
// One mark serves all the windows that share it (kid mode and its pop-ups):
// input given in any of them is input for all. Times are the caller's clock
// (milliseconds that only go forward); a key event's own timestamp (the X
// server's time, 0 when the event has none) tells a repeat's pair apart better
// than the moment the program gets to it, and is used when both events have one.

#include <QHash>
#include <QtGlobal>
#include <array>

namespace modPebblenook {

class ChildInputMark {
public:
    // Repeats come at most a few dozen times a second; the two halves of one
    // come at the same moment. A second press of a key this soon after its
    // release is taken for a repeat.
    static constexpr qint64 kKeyRepeatMs = 50;
    // A key held down repeats within this time (the longest usual delay
    // before the first repeat is under a second). A key that has sent nothing
    // for longer is taken to be up, so that a release the program never saw
    // (it went to another window) cannot make the key's next press not count.
    static constexpr qint64 kKeyHeldMs = 1000;

    // A mouse button, a finger or a pen came down.
    void pointerPressed(qint64 nowMs);
    // One came up; allUp when nothing is held down any more.
    void pointerReleased(qint64 nowMs, bool allUp);
    // Returns true when the press counted as the child's input. `key`
    // identifies the physical key; `flaggedRepeat` is the event's own flag.
    bool keyPressed(quint32 key, qint64 nowMs, quint64 eventTime, bool flaggedRepeat);
    void keyReleased(quint32 key, qint64 nowMs, quint64 eventTime, bool flaggedRepeat);

    // How many inputs counted so far, and when the last one came.
    quint64 count() const { return m_count; }
    qint64 lastAt() const { return m_lastAt; }
    // The number of the last key press that counted; 0 before any.
    quint64 lastKeyNumber() const { return m_lastKeyNumber; }
    // True when input came since the mark stood at `count` that did not
    // begin before: anything but the release of a press counted by then. The
    // last kRecent inputs are known; with more since, some of them began after.
    bool beganSince(quint64 count) const;

private:
    void mark(qint64 nowMs, quint64 continues);

    struct KeyState {
        bool down = false;
        qint64 pressedAt = 0;      // the last press, caller's clock
        bool released = false;     // a release came after the last press
        qint64 releasedAt = 0;     // caller's clock
        quint64 releasedTime = 0;  // the release event's own time; 0 when it had none
    };
    static constexpr quint64 kRecent = 64;
    QHash<quint32, KeyState> m_keys;
    // Input number n continues input m_continues[n % kRecent].
    std::array<quint64, kRecent> m_continues{};
    quint64 m_count = 0;
    qint64 m_lastAt = 0;
    quint64 m_lastKeyNumber = 0;
    quint64 m_heldPress = 0; // the last press while something is held down; 0 when nothing is
};

} // namespace modPebblenook
