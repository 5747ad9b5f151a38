#pragma once
// The child's input, as the frame rule counts it (FrameNavigation.h): a press
// or release of a mouse button, a touch or a pen, a turn of the wheel (or a
// scroll or a gesture on a touchpad), a drop, or the first press of a key that
// was up (or text that an input method enters for the child's keys). A key
// held down sends repeats for as long as it is held; on X they come mostly as
// release/press pairs that are not flagged as repeats, with the release and
// the press at the same moment. None of them counts: a key press counts only
// when that key was up, i.e. its first press, or a press that follows the
// key's own release by more than kKeyRepeatMs. A key's release never counts (it
// may be the first half of a repeat). A wheel holds nothing down: every step
// of its turn counts.
//
// Each input has its number (1, 2, ... in the order they came), and each knows
// the input it continues: a release the last press still held when it came
// (the press and the release of one click, tap or touch belong together), the
// scrolling that the system carries on after a turn (kinetic scrolling) that
// turn, anything else itself. So a rule can tell the release of a click begun
// before some moment from input begun after it. A drop continues nothing:
// wherever its drag began (on the page, on the page left, in another
// program's window), it is given where it lands.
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
    // An input method entered or changed the text it composes for the child's
    // keys (which it took for itself). It tells of no key, nor of a key's
    // release: the text counts as a key's first press when none came for
    // kKeyHeldMs before it (a key held down through an input method sends
    // text for as long as it is held). Returns true when it counted.
    bool textEntered(qint64 nowMs);
    // The wheel turned: a notch, or one of the many steps of a smooth wheel's
    // turn or of a scroll or a gesture (pinch, rotation, swipe) on a touchpad.
    // Input of its own, that holds nothing down.
    void wheelTurned(qint64 nowMs);
    // The system carries the last turn on by itself (kinetic scrolling, after
    // the fingers left the touchpad), or says it is over: it continues that
    // turn. With no turn known, it stands for itself.
    void wheelCarriedOn(qint64 nowMs);
    // Something was dropped: input of its own, wherever its drag began.
    void dropped(qint64 nowMs);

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
    // The key an input method's text stands for: no physical key has it
    // (X key codes and Qt's key numbers stay below it).
    static constexpr quint32 kInputMethodKey = 0xffffffffu;
    QHash<quint32, KeyState> m_keys;
    // Input number n continues input m_continues[n % kRecent].
    std::array<quint64, kRecent> m_continues{};
    quint64 m_count = 0;
    qint64 m_lastAt = 0;
    quint64 m_lastKeyNumber = 0;
    quint64 m_heldPress = 0; // the last press while something is held down; 0 when nothing is
    quint64 m_lastTurn = 0;  // the last turn of the wheel; 0 before any
};

} // namespace modPebblenook
