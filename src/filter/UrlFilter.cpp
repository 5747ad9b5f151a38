// The URL filter: judges one address against the current user's allowed sites.
// The judging itself is the compiled site index's; this keeps its effects.

#include "filter/modPebblenook.h"
#include "filter/ReasonTexts.h"
#include "filter/SiteIndex.h"
#include "filter/SiteListChanges.h"

#include "core/modGlobals.h"

namespace modPebblenook {

bool isWebsiteAccepted(const QString &url)
{
    if (url.compare(u"about:blank", Qt::CaseInsensitive) == 0)
        return true; // touches nothing, not even the home-page pass

    const FilterVerdict verdict = currentSiteIndex().judge(url);
    // The records the scan went through keep their address in lower case.
    lowerCaseRecords(verdict.slotsReached);
    if (verdict.reasonKey)
        sCancelReason = detail::reasonText(verdict.reasonKey);

    bool result = verdict.accepted;
    if (modGlobals::bLoadingHomePage) {
        result = true;
        modGlobals::bLoadingHomePage = false;
    }
    return result;
}

void setWebsites(const QList<WebsitePtr> &sites)
{
    aClsWebsites = sites;
    compileSiteIndex();
    emit SiteListChanges::instance().changed();
}

} // namespace modPebblenook
