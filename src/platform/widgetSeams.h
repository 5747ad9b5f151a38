#pragma once

namespace seams {

// Installs the Qt Widgets implementations of the desktop services
// (message boxes, questions, beep, file chooser, colour picker), and lets
// the HTTP fetches open the connection settings window.
void installWidgetSeams();

} // namespace seams
