#pragma once
// A picture of what a window part shows on screen. The program takes it from
// the widget's own rendering rather than from the screen's pixels, so windows
// lying over it, the screen's edge and the display server's permissions play
// no part.

#include <QImage>
#include <QRect>

class QWidget;

namespace platformCapture {

// The area (in the widget's coordinates, clipped to the widget) as a 32-bit
// picture in device-independent pixels; a null picture when the widget shows
// nothing there (an empty area, a widget not yet shown).
QImage captureVisibleArea(QWidget *widget, const QRect &area);

} // namespace platformCapture
