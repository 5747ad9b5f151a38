#pragma once

namespace seams {

// Installs the Qt Widgets implementations of the desktop services
// (message boxes, questions, beep, file chooser, colour picker).
void installWidgetSeams();

} // namespace seams
