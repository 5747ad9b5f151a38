#pragma once
// Counts the key and mouse-button releases a window gets for as long as it
// lives (a held key's repeats left out). Input made through the X server
// (XTestInput.h) reaches the program some time after the call returns; once
// the count has grown by a step's releases, the program has handled the
// step's presses too.
//
//   pnTest::ReleaseCount releases(window->windowHandle());
//   const int before = releases.count;
//   input.key(0xff57);
//   QVERIFY(pnTest::waitUntil([&] { return releases.count > before; }));

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace pnTest {

class ReleaseCount : public QObject {
public:
    explicit ReleaseCount(QObject *window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            || event->type() == QEvent::MouseButtonRelease)
            ++count;
        return false;
    }
};

} // namespace pnTest
