#pragma once
// Where a navigation of a web view comes from, as far as the program can tell.
// The engine says neither which frame starts a sub-frame navigation nor which
// it targets, so a sub-frame navigation is placed by when it comes:
//
// - A page *opens* from the moment a new document is created in its main frame
//   by a main-frame navigation that the program judged and let through (a
//   first visit, a link, a reload, a meta refresh, a page that loads its own
//   address again) until it has finished loading, and for at most kOpeningMs.
//   A change of address within the same document (an anchor,
//   history.pushState, replaceState) is no new document, and a document the
//   page makes itself (a javascript: address, document.open) came with no such
//   navigation: neither opens nor ends anything. While a page opens, the frames
//   it loads by itself (its players, widgets, advertisements) keep the page
//   test. The load end of the latest document ends its opening, whatever
//   address the page shows by then.
// - Every other sub-frame navigation is judged like a page: any after the page
//   has opened, and any after the child's first input on it. The child's
//   first input ends a page's opening for good, with no window of time: however
//   late a busy page or frame gets the input, what it causes is judged. The
//   child's input (ChildInput.h) is one mark for all the windows that share it
//   (kid mode and its pop-ups), counted when the program receives it; the
//   input counted after the navigation that made a page was let through is
//   that page's (the click or key that started the navigation is the page
//   left's, and so is the release of a press given before it, and the second
//   click of a double click begun there, wherever it lands). Where several
//   navigations let through ask for the same address before its document is
//   made (a double click on a picture or a link whose page has not answered
//   yet), the page is made by the latest of them: a double click is one touch
//   of the page left. Until the program learns of the next new document, the
//   page being left is still there and its scripts can still move its frames
//   on the child's click (a request that never commits, such as one answered
//   "no content", changes nothing); the program may learn of it late (the
//   page being left can hold the news up), and the input given after its
//   navigation was let through still counts for it. The input may even reach
//   the document later than the program counts it, when the engine hands it
//   on late: every frame of the document tells of the input it received, and
//   that counts for the document too (see documentInput).
// - A refused frame navigation is the child's doing, and beeps, within a
//   second of the child's input, as the program counted it or as the page
//   received it (kChildInputMs); a later one was the page's own.
// - A redirect is judged at least as strictly as the navigation it continues.
//   The engine does not say which one that is, so it is judged as strictly as
//   the strictest sub-frame navigation of the window let through since its last
//   new document (any of them may still be on its way).
//
// The clock is the caller's: milliseconds from any start that only go forward,
// the same for every rule that shares a ChildInputMark.

#include "filter/ChildInput.h"

#include <QList>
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
    PageOpened,  // a frame navigation after the page has opened or the child's input ended its opening
    ChildInput,  // a frame navigation within a second of the child's input: the child's doing
};

// What a frame of a document said it received of the child's input.
enum class ReceivedInput {
    Pointer, // a press or release of a mouse button, a touch or a pen
    Other,   // a turn of the wheel or a drop
    Key,     // a key's press or an input method's text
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
    // A click's or key's navigation reaches the view well within a second of
    // the moment the page received it.
    static constexpr qint64 kChildInputMs = 1000;
    // A document's creation is told by another clock than the moment a
    // navigation was let through, each to the millisecond: a navigation let
    // through this soon after may still have made it (far too soon for a
    // click on the document: no page is on screen that fast).
    static constexpr qint64 kClockSlackMs = 10;

    // The rule keeps a mark of its own until it is given one to share.
    FrameNavigationRule();
    // From now on the child's input is this mark, shared with other windows.
    // Input already on it is not the current page's.
    void shareChildInput(std::shared_ptr<ChildInputMark> mark);
    ChildInputMark &childInputMark() { return *m_input; }
    std::shared_ptr<ChildInputMark> sharedChildInputMark() const { return m_input; }

    // A frame of the window's current document said (now) that the child's
    // input reached it. Any but a key counts for that document whenever the
    // program counted it itself, and ends its opening, except a press or a
    // release that the program's own count shows to be the second click of a
    // double click whose first click came before the navigation that made the
    // document was let through (the document came between the clicks). A key
    // counts as the key press the mark counted last, once, and only when that
    // came after that navigation (a key held down repeats, also into the next
    // page, and on X its repeats do not all say so).
    void documentInput(qint64 nowMs, ReceivedInput kind);
    // A main-frame navigation to `url` was judged and let through; a redirect
    // (isRedirect) continues the latest one still waiting for its document.
    void mainFrameLetThrough(qint64 nowMs, const QString &url, bool isRedirect);
    // The program learned (now) that a new document was created in the main
    // frame at `url`, at createdMs; fromResponse when it came with a response
    // of its own (a document the page makes itself has none). It opens when a
    // navigation let through made it (of several to its address let through
    // before its creation, the latest); the input before that navigation is
    // the page left's.
    void newDocument(qint64 nowMs, const QString &url, bool fromResponse, qint64 createdMs);
    // A main-frame load ended at `url`, whatever its result, while the page
    // showed `shownUrl`: the end of the latest document's load ends its
    // opening, whatever address the page has moved itself to.
    void loadEnded(qint64 nowMs, const QString &url, const QString &shownUrl = QString());
    // The view starts again with an empty page: nothing opens, no input before counts.
    void reset();

    // The origin of a sub-frame navigation asked about now; isRedirect when it
    // continues one asked about before.
    NavigationOrigin subFrameNavigation(qint64 nowMs, bool isRedirect);
    // The navigation asked about last was cancelled: it is no longer on its way.
    void subFrameCancelled();

private:
    bool isOpening(qint64 nowMs) const;
    // The child's input on the current page has ended its opening.
    bool inputEndedOpening() const;
    bool childJustActed(qint64 nowMs) const;

    // A main-frame navigation let through whose document has not come yet.
    struct AwaitedDocument {
        QString address;     // where it is, in documentAddress form
        qint64 letThroughAt; // when it was let through
        quint64 inputs;      // the mark's count then
    };
    struct LoadEnd {
        qint64 at = 0;
        QString address; // of the load, in documentAddress form
    };
    // At most this many are remembered (the oldest go first): navigations that
    // never make a document (no content, a download) are forgotten in time.
    static constexpr int kAwaitedMax = 16;

    std::shared_ptr<ChildInputMark> m_input;
    QList<AwaitedDocument> m_awaited;        // in the order they were let through
    std::optional<LoadEnd> m_lastLoadEnd;    // the last main-frame load end
    quint64 m_inputsAtNavigation = 0;        // the mark's count when the navigation that made the page was let through
    std::optional<qint64> m_openedAt;        // the creation of a document still opening
    qint64 m_learnedAt = 0;                  // when the program learned of the last new document
    bool m_documentReceived = false;         // that document said it received input other than a key
    std::optional<qint64> m_documentInputAt; // the last input that document said it received
    quint64 m_keyReceived = 0;               // the key press (its number) it said so of last
    QString m_page;                          // the address of that document, in documentAddress form
    // Sub-frame navigations let through since the last new document, by origin.
    std::array<int, 4> m_letThrough{};
    std::optional<NavigationOrigin> m_lastAsked; // the last one asked about, until it is let through or cancelled
};

} // namespace modPebblenook
