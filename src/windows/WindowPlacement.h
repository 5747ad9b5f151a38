#pragma once
// Small helpers for placing windows and bringing them to the front.

class QWidget;

namespace windowPlacement {

// Moves a window so that it stands in the middle of the main screen.
void centreOnMainScreen(QWidget *window);
// Shows a window and brings it to the front.
void showInFront(QWidget *window);
// For a first-run window that is closing: when no other window of the program
// is still visible, the program quits (exit code 0), since there is no
// application menu left to quit from.
void quitWhenLastFirstRunWindow(const QWidget *closing);

} // namespace windowPlacement
