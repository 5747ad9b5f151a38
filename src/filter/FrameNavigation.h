#pragma once
// Where a navigation of a web view comes from, as far as the program can tell.
// The engine says neither which frame starts a sub-frame navigation nor which
// it targets, so a sub-frame navigation is placed by when it comes:
//
// - A page *opens* from the moment a new document is created in its main frame
//   (a first visit, a reload, a page that loads its own address again) until
//   it has finished loading, and for at most kOpeningMs. A change of address
//   within the same document (an anchor, history.pushState, replaceState) is
//   no new document: it opens nothing and ends nothing. While a page opens,
//   the frames it loads by itself (its players, widgets, advertisements) keep
//   the page test.
// - Every other sub-frame navigation is judged like a page: any after the page
//   has opened, and any within kChildInputMs of the child's input
//   (ChildInput.h). The child's input is one mark for all the windows that
//   share it (kid mode and its pop-ups); in each it ends at the next new
//   document of that window, not at a main-frame request: until a new document
//   comes, the page being left is still there and its scripts can still move
//   its frames on the child's click (a request that never commits, such as one
//   answered "no content", changes nothing).
// - A redirect is judged at least as strictly as the navigation it continues.
//   The engine does not say which one that is, so it is judged as strictly as
//   the strictest sub-frame navigation of the window let through since its last
//   new document (any of them may still be on its way).
//
// The clock is the caller's: milliseconds from any start that only go forward,
// the same for every rule that shares a ChildInputMark.

#include "filter/ChildInput.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>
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

// The form of a page's address that loads of the same document share: the
// engine's canonical form (a bare host gets its "/", the scheme's own port
// goes) without the fragment.
QString documentAddress(const QString &url);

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

    // The rule keeps a mark of its own until it is given one to share.
    FrameNavigationRule();
    // From now on the child's input is this mark, shared with other windows.
    // Input already on it counts from now on only as it would have before the
    // window's last new document: not at all.
    void shareChildInput(std::shared_ptr<ChildInputMark> mark);
    ChildInputMark &childInputMark() { return *m_input; }

    // The child pressed or released a mouse button, or touched the page.
    void childInput(qint64 nowMs) { m_input->pointerInput(nowMs); }
    // A new document was created in the main frame (at `url`): the page opens,
    // and the input before it is the page left's.
    void newDocument(qint64 nowMs, const QString &url);
    // A main-frame load ended, whatever its result; the one of the page whose
    // document came last ends its opening.
    void loadEnded(const QString &url);
    // The view starts again with an empty page: nothing opens, no input before counts.
    void reset();

    // The origin of a sub-frame navigation asked about now; isRedirect when it
    // continues one asked about before.
    NavigationOrigin subFrameNavigation(qint64 nowMs, bool isRedirect);
    // The navigation asked about last was cancelled: it is no longer on its way.
    void subFrameCancelled();

private:
    bool isOpening(qint64 nowMs) const;
    bool childJustActed(qint64 nowMs) const;

    std::shared_ptr<ChildInputMark> m_input;
    quint64 m_inputsAtDocument = 0;   // the mark's count when the last new document came
    std::optional<qint64> m_openedAt; // the creation of a document still opening
    QString m_page;                   // the address of that document, in documentAddress form
    // Sub-frame navigations let through since the last new document, by origin.
    std::array<int, 4> m_letThrough{};
    std::optional<NavigationOrigin> m_lastAsked; // the last one asked about, until it is let through or cancelled
};

} // namespace modPebblenook
