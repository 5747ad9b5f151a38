#pragma once
// Captions that fit their controls. The windows are drawn to a fixed design,
// and a caption in another language may need more room than its control
// gives it. fitCaption grows such a control, as far as needed, into the free
// room beside it: within its parent, never over a neighbour, first away from
// the side its text is aligned to. A control whose caption fits keeps its
// designed geometry. When the room on that side is not enough, the group box
// or frame around it grows the same way, and the control with it; the control
// grows on its other side last. A control or panel that grew remembers by how
// much on each side, wherever the window's resizing takes it afterwards; a
// later fit (another language, another text) gives that room back first and
// starts again from the design, so that a window that follows a change of
// language is laid out as one opened anew in it.
//
// Handled by Qt class: QLabel (not word-wrapped), QCheckBox, QRadioButton,
// QPushButton, QToolButton showing text, QGroupBox (its title). Other kinds
// stay as they are.
//
// A window that sets texts of its own into a control at run time (a status
// line, the hint an empty text field shows) fits the control to them the same
// way (fitTexts), so that whichever it shows later reads whole.

#include <QRect>
#include <QStringList>
#include <optional>

class QWidget;

namespace captionFit {

// The pixels the control's caption needs beyond the room it has; 0 when it fits.
int shortfall(const QWidget *control);

// The pixels the control needs beyond the room it has to show `text` whole:
// as a QLabel's text, or as the hint (placeholder text) of an empty
// QLineEdit; 0 when it fits, and for other kinds.
int shortfall(const QWidget *control, const QString &text);

// Grows the control until its caption fits, as far as free room allows.
void fitCaption(QWidget *control);

// Grows the control, as fitCaption does, until its caption and each of the
// texts (shortfall with a text) fit.
void fitTexts(QWidget *control, const QStringList &texts);

// fitCaption for every registered control of a translatable window, once
// every control and panel of the window that grew before is as designed again.
void fitCaptions(QWidget *window);

// Where the control would be without the room it took for its texts: its
// geometry less what it grew by; none for a control that has not grown.
std::optional<QRect> designGeometry(const QWidget *control);

} // namespace captionFit
