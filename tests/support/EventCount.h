#pragma once
// Counts the events of one kind a widget or window gets, for as long as it
// lives: a caret's blink paints its field once; input made through the X
// server (XTestInput.h) reaches the program some time after the call returns,
// and once a window's releases have grown by a step's, the program has handled
// the step's presses too.
//
//   pnTest::EventCount blinks(field, pnTest::isPaint);
//   pnTest::EventCount releases(window->windowHandle(), pnTest::isRelease);
//   const int before = releases.count;
//   input.key(0xff57);
//   QVERIFY(pnTest::waitUntil([&] { return releases.count > before; }));

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace pnTest {

inline bool isPaint(const QEvent *event)
{
    return event->type() == QEvent::Paint;
}

// A key's release (a held key's repeats left out) or a mouse button's.
inline bool isRelease(const QEvent *event)
{
    return (event->type() == QEvent::KeyRelease && !static_cast<const QKeyEvent *>(event)->isAutoRepeat())
        || event->type() == QEvent::MouseButtonRelease;
}

class EventCount : public QObject {
public:
    EventCount(QObject *watched, bool (*kind)(const QEvent *)) : m_kind(kind) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (m_kind(event))
            ++count;
        return false;
    }

private:
    bool (*m_kind)(const QEvent *);
};

} // namespace pnTest
