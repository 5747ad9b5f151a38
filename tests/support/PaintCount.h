#pragma once
// Counts the paints of a widget for as long as it lives: a caret's blink, for
// one, paints its field once.
//
//   pnTest::PaintCount blinks(field);
//   ... blinks.paints ...

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace pnTest {

class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace pnTest
