#pragma once
// Which of the key presses the window system delivers are first presses: one
// answer for the whole program, which counts the child's input and guards the
// boxes alike.
//
// A key held down repeats for as long as it is held: on X as a release and a
// press with the same time (Qt flags such a pair as a repeat only when the
// press has already arrived as it handles the release), elsewhere as presses
// flagged as repeats. Those are the only repeats: every other press is a
// first press, also one a quick tap gives a few milliseconds after a real
// release, and one whose release the program never heard of.
//
// On X the record follows the key events as the display connection reads
// them, before Qt hands them to a window or drops them: Qt drops what a
// window a box blocks gets, such as the release of the key that brought the
// box, which still ends that key's press here. Elsewhere (Wayland, offscreen)
// it follows the key events Qt delivers: then a press with no release seen
// since the key's last one is a first press too (Qt dropped the release).
//
// Each first press gets a number (1, 2, ... for the whole run); a repeat and
// a release belong to the first press they continue. A key event is known by
// its key and the window system's time, so the same event handed on within
// the program (the kiosk lock to the focused control, the web engine back to
// the view, a widget to its parent) keeps its answer; an event without a time
// (made by a program) is known by its place in memory while it is delivered.

#include <QObject>
#include <QtGlobal>
#include <optional>

class QKeyEvent;

namespace keyPresses {

// Tells of each first press as the record follows it: on X as the display
// connection reads it, before Qt hands it to a window, to an input method or
// to the compose step (which may keep it for themselves: a dead key, the
// Compose key, the keys an input method converts reach no widget).
class FirstPresses : public QObject {
    Q_OBJECT
signals:
    // A first press, numbered as answer() numbers it.
    void pressed(quint64 number);
};

// What the record says of a key event.
struct Press {
    // The first press the event is or continues; 0 when none is known (a key
    // held down since before the record began).
    quint64 number = 0;
    // True for a press (or the shortcut override ahead of it) that is a first press.
    bool first = false;
};

// Starts the record, once for the rest of the run (later calls change
// nothing). Needs the application.
void install();

// The answer for a key press, a key release or the shortcut override ahead of
// a press: the same each time the same event is asked about. An override that
// comes before its press could be followed has none, unless it is flagged as
// a repeat (on X the display connection has always followed the press first).
std::optional<Press> answer(const QKeyEvent &event);

// How many first presses the record has counted so far.
quint64 firstPresses();

// The first presses as they come; nullptr without the application.
FirstPresses *firstPressNews();

} // namespace keyPresses
