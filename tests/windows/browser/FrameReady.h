#pragma once
// Clicking into a frame of another site. The engine drops the clicks that a
// frame of another site gets in its first moments on screen (a guard against
// tricking the user into clicking a frame that just appeared), so the test
// clicks until the frame tells its page (through a message, which the page
// takes as its title) that a click arrived. A dropped click does nothing.

#include "support/EventLoopWait.h"

#include <QString>
#include <QTest>
#include <QWebEnginePage>
#include <QWidget>

namespace pnTest {

inline const QString kFrameClickedTitle = QStringLiteral("frame clicked");
// For the page that holds the frame.
inline const QString kFrameClickListener = QStringLiteral(
    "<script>addEventListener('message', function (e) { document.title = e.data; });</script>");
// For the frame's page.
inline const QString kFrameClickSender = QStringLiteral(
    "<script>addEventListener('click', function () { parent.postMessage('frame clicked', '*'); }, true);"
    "</script>");

// Clicks at `at` until the frame there reports the click.
inline bool clickUntilFrameAnswers(QWidget *view, QWebEnginePage *page, QPoint at, int timeoutMs = 15000)
{
    for (int elapsed = 0; elapsed < timeoutMs; elapsed += 1500) {
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        if (waitUntil([&] { return page->title() == kFrameClickedTitle; }, 1500))
            return true;
    }
    return false;
}

} // namespace pnTest
