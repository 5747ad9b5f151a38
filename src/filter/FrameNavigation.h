#pragma once
// Where a navigation of a web view comes from, as far as the program can tell.
// The engine says neither which frame starts a sub-frame navigation nor which
// it targets, so a sub-frame navigation is placed by when it comes:
//
// - A page *opens* from the commit of its main frame until it has finished
//   loading, and for at most kOpeningMs. While it opens, the frames it loads by
//   itself (its players, widgets, advertisements) keep the page test.
// - Every other sub-frame navigation is judged like a page: any after the page
//   has opened, and any within kChildInputMs of the child's input (a press, a
//   release, a key that is not auto-repeated, a touch).
// - The child's input ends at the next main-frame commit, not at a main-frame
//   request: until a new page commits, the page being left is still there and
//   its scripts can still move its frames on the child's click (a request that
//   never commits, such as one answered "no content", changes nothing).
//
// The clock is the caller's: milliseconds from any start that only go forward.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace modPebblenook {

// In order of strictness: a redirect keeps the strictest of its navigation.
enum class NavigationOrigin {
    MainFrame,   // the window's page itself
    PageOpening, // a frame the page loads by itself while it opens: the page test decides
    PageOpened,  // a frame navigation after the page has opened, with no input of the child just before
    ChildInput,  // a frame navigation within a second of the child's input
};

// True when a navigation of this origin is judged like a page, whatever its address looks like.
bool isJudgedLikeAPage(NavigationOrigin origin);

class FrameNavigationRule {
public:
    // A page's own frames are asked for as its document is read: within
    // moments on a fast line, a second or two on a slow one. Five seconds leave
    // room for a slow line on a busy machine, and bound how long a page whose
    // loading never ends (a stalled picture, a long poll) can bring frames in
    // on the page test alone.
    static constexpr qint64 kOpeningMs = 5000;
    // A click's or key's navigation reaches the view well within a second, even
    // through the page's own handlers on a busy machine.
    static constexpr qint64 kChildInputMs = 1000;

    // The child pressed or released a mouse button or a key (not an
    // auto-repeated one), or touched the page.
    void childInput(qint64 nowMs);
    // The main frame committed a page (at `url`): it opens, and the input before is the page left's.
    void pageCommitted(qint64 nowMs, const QString &url);
    // A main-frame load ended, whatever its result; the one of the page that
    // committed last ends its opening.
    void loadEnded(const QString &url);
    // The view starts again with an empty page: nothing opens, no input counts.
    void reset();

    // The origin of a sub-frame navigation asked about now. A redirect
    // continues the sub-frame navigation asked about just before it.
    NavigationOrigin subFrameNavigation(qint64 nowMs, bool isRedirect);
    // That navigation was cancelled: nothing continues it.
    void subFrameCancelled();

private:
    bool isOpening(qint64 nowMs) const;

    std::optional<qint64> m_openedAt; // the commit of a page still opening
    QString m_page;                   // the page committed last
    std::optional<qint64> m_input;    // the child's last input since that commit
    NavigationOrigin m_lastFrame = NavigationOrigin::PageOpening;
};

} // namespace modPebblenook
