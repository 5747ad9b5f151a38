// The pop-up rule: may the page at an address open a new window?

#include "filter/modPebblenook.h"
#include "filter/ReasonTexts.h"
#include "filter/SiteIndex.h"

namespace modPebblenook {

bool isWebsitePopupAllowed(const QString &url)
{
    const PopupVerdict verdict = currentSiteIndex().judgePopup(url);
    lowerCaseRecords(verdict.slotsReached);
    if (verdict.reasonKey)
        sCancelReason = detail::reasonText(verdict.reasonKey);
    return verdict.allowed;
}

} // namespace modPebblenook
