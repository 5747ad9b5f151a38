#pragma once
// The child's input, as the frame rule counts it (FrameNavigation.h): a press
// or release of a mouse button, a touch or a pen, a turn of the wheel (or a
// scroll or a gesture on a touchpad), a drop, the close of a page's box by its
// close button, or the first press of a key that was up (or text that an
// input method enters for the child's keys). A key held down sends repeats for
// as long as it is held; none of them counts. Which presses are first presses
// the caller says, from the program's one record of what the window system
// delivered (platform/KeyPresses.h, which also guards the boxes): each first
// press has its number there, and counts once however often it is delivered
// (to a widget and its parent, handed on by the kiosk lock, in a box). A
// key's release never counts (it may be the first half of a repeat). A wheel
// holds nothing down: every step of its turn counts.
//
// Each input has its number (1, 2, ... in the order they came), and each knows
// the input it continues: a release the last press still held when it came
// (the press and the release of one click, tap or touch belong together), the
// second press of a double click (the same mouse button or pen, within the
// desktop's double-click time and distance of the first press) and its
// release the first click, the scrolling that the system carries on after a
// turn (kinetic scrolling) that turn, anything else itself. So a rule can tell
// the release of a click begun before some moment, or a double click's second
// click, wherever it lands, from input begun after it. A third press is new.
// A drop continues nothing: wherever its drag began (on the page, on the page
// left, in another program's window), it is given where it lands.
//
// One mark serves all the windows that share it (kid mode and its pop-ups):
// input given in any of them is input for all. Times are the caller's clock
// (milliseconds that only go forward); an event's own timestamp (the X
// server's time, 0 when the event has none) tells a key's repeat from its
// pair, and the second press of a double click, better than the moment the
// program gets to it, and is used when both events have one.

#include <QHash>
#include <QPoint>
#include <QtGlobal>
#include <array>
#include <optional>

namespace modPebblenook {

class ChildInputMark {
public:
    // A key held down through an input method sends text again within this
    // time (the longest usual delay before a held key's first repeat is under
    // a second); text after a longer pause is typed anew.
    static constexpr qint64 kTextHeldMs = 1000;

    // The desktop's double click (as Qt's style hints give it): the second
    // press comes less than intervalMs after the first, at most `distance`
    // pixels from it along either axis.
    struct DoubleClickLimits {
        qint64 intervalMs = 400;
        int distance = 5;
    };

    // A mouse button or a pen's button (`button`, as Qt numbers them) came
    // down at `global`, a point of the screen; `eventTime` is the event's own
    // time, 0 when it has none. The second press of a double click continues
    // the first. One press may be delivered twice (Qt gives the press that
    // makes a double click as a press and as a double click; a press one
    // widget does not take goes on to its parent): a press of a button held
    // down by a press at the same time (the event's own, or with none the
    // caller's) is that press again, and counts once.
    void buttonPressed(qint64 nowMs, quint32 button, quint64 eventTime, QPoint global, DoubleClickLimits limits);
    // That button came up; allUp when nothing is held down any more. A
    // release of a button that came up at the same time is that release again.
    void buttonReleased(qint64 nowMs, quint32 button, quint64 eventTime, bool allUp);
    // A finger came down.
    void pointerPressed(qint64 nowMs);
    // One came up; allUp when nothing is held down any more.
    void pointerReleased(qint64 nowMs, bool allUp);
    // A key's press reached the program: `firstPress` is the number the
    // record of the keys gives it when it is a first press, 0 for a held
    // key's repeat. Returns true when the press counted as the child's input
    // (a first press not counted before).
    bool keyPressed(qint64 nowMs, quint64 firstPress);
    // An input method entered or changed the text it composes for the child's
    // keys (which it took for itself). It tells of no key, nor of a key's
    // release: the text counts as a key's first press when none came for
    // kTextHeldMs before it (a key held down through an input method sends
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
    // A box the page opened was closed by its window's close button (or the
    // window manager's keys): input of its own, that holds nothing down.
    void boxClosed(qint64 nowMs);

    // How many inputs counted so far, and when the last one came.
    quint64 count() const { return m_count; }
    qint64 lastAt() const { return m_lastAt; }
    // The number of the last key press that counted; 0 before any.
    quint64 lastKeyNumber() const { return m_lastKeyNumber; }
    // When the last press or release of a button, a finger or a pen that
    // counted was the second press of a double click or its release: the
    // number of the double click's first press; 0 otherwise.
    quint64 lastPointerDoubleClickOf() const { return m_lastPointerDoubleClickOf; }
    // True when input came since the mark stood at `count` that did not
    // begin before: anything but the release of a press counted by then. The
    // last kRecent inputs are known; with more since, some of them began after.
    bool beganSince(quint64 count) const;

private:
    void mark(qint64 nowMs, quint64 continues);
    // A press holds something down; `number` is the input it continues (its
    // own, or a double click's first press).
    void held(quint64 number, bool doubleClick);
    bool isSecondClick(qint64 nowMs, quint32 button, quint64 eventTime, QPoint global, DoubleClickLimits limits) const;

    static constexpr quint64 kRecent = 64;
    // The first presses counted lately (a press delivered again comes soon after).
    std::array<quint64, 16> m_keyPresses{};
    std::size_t m_nextKeyPress = 0;
    std::optional<qint64> m_lastTextAt; // caller's clock
    // Input number n continues input m_continues[n % kRecent].
    std::array<quint64, kRecent> m_continues{};
    quint64 m_count = 0;
    qint64 m_lastAt = 0;
    quint64 m_lastKeyNumber = 0;
    struct ButtonState {
        bool down = false;
        quint64 pressTime = 0; // the last press: its own time (0: none) and the caller's
        qint64 pressedAt = 0;
        bool released = false;   // a release came since the first press
        quint64 releaseTime = 0; // the last release: its own time (0: none) and the caller's
        qint64 releasedAt = 0;
    };
    // The last press that a second one can make a double click of.
    struct FirstClick {
        quint32 button = 0;
        quint64 eventTime = 0;
        qint64 at = 0; // caller's clock
        QPoint global;
        quint64 number = 0;
    };
    QHash<quint32, ButtonState> m_buttons;
    std::optional<FirstClick> m_firstClick;
    // While something is held down: the input the last press continues; 0 when nothing is.
    quint64 m_heldPress = 0;
    bool m_heldDoubleClick = false; // that press is the second of a double click
    quint64 m_lastPointerDoubleClickOf = 0;
    quint64 m_lastTurn = 0; // the last turn of the wheel; 0 before any
};

} // namespace modPebblenook
