#pragma once

namespace seams {

// Installs the Qt Widgets implementations of the desktop services
// (message boxes, questions, beep, file chooser, colour picker), and the
// boxes' key guard (platform/BoxKeys.h), which every box of the program's
// (a page's too) answers to.
void installWidgetSeams();

} // namespace seams
