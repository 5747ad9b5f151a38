#pragma once
// The navigation rule of the child's windows (the kid-mode window and its
// pop-up windows). Every main-frame navigation to http or https is judged by
// the site rules, redirects included, whatever its address looks like, and so
// is every sub-frame navigation judged like a page (FrameNavigation.h: any
// after the page has opened, and any after the child's first input on it); the frames
// a page loads by itself while it opens are judged when they are pages to
// judge (isURLHistoryWorthy). A navigation judged like a page to any other
// scheme is refused, except the two generated pages, which are recognised by
// their file URL in the program data folder. Once time is up only the time-out
// page loads.

#include "filter/FrameNavigation.h"

#include <QString>

namespace modPebblenook {

enum class KidVerdict {
    Unjudged,       // loads with no judgement and no log line
    Accepted,       // allowed by the site rules: an "Allowed" line
    Refused,        // refused: a "Blocked - " line with sCancelReason, and the beep
    RefusedQuietly, // refused, a "Blocked - " line but no beep: a frame the page
                    // filled after it had opened, which the child did not ask for
    AdServer,       // on the advertising-server list: cancelled silently
    TimeoutPage,    // time is up and this is the time-out page: loads
    TimedOut,       // time is up: cancelled silently
};

// The verdict on one navigation of a child's window. Judging an http or https
// page goes through isAcceptedWithoutPass. A refused scheme leaves the reason
// "Not in Allowed List".
KidVerdict judgeKidNavigation(const QString &url, NavigationOrigin origin);

// Writes the browsing log's line of a verdict and sounds the refusal beep it
// calls for; other verdicts leave neither.
void reportKidVerdict(const QString &url, KidVerdict verdict);

// True when a navigation is a web page for the site rules to judge: an http or
// https address of a navigation judged like a page, or a frame that the page
// test takes for a page.
bool isWebPageToJudge(const QString &url, NavigationOrigin origin);

// isWebsiteAccepted with the home-page pass kept out: the pass plays no part
// and stays as it is (the generated pages are let through by their file, and
// a web page judged while one of them loads, in any window, must not use it
// up). The reason of a refusal is left in sCancelReason.
bool isAcceptedWithoutPass(const QString &url);

// True when the verdict lets the load go on.
bool kidVerdictLoads(KidVerdict verdict);

// The generated pages, by their file URL in the program data folder (an
// address that merely contains their file name is neither).
bool isHomePageUrl(const QString &url);
bool isTimeoutPageUrl(const QString &url);

// True when a main-frame load that began is a page the kid-mode window
// records as its current page and in the history: an http or https page that
// is not on the advertising-server list.
bool isRecordedKidPage(const QString &url);

// The address as the browsing log shows it: a data: address only up to its
// content (a page packed into an address can be megabytes long).
QString kidLogText(const QString &url);

} // namespace modPebblenook
