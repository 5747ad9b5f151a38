// The pop-up rule: may the page at an address open a new window?

#include "filter/modPebblenook.h"
#include "filter/ReasonTexts.h"
#include "filter/SiteUrlParts.h"


namespace modPebblenook {

bool isWebsitePopupAllowed(const QString &url)
{
    if (url.compare(u"about:blank", Qt::CaseInsensitive) == 0)
        return false;

    const QString domain = detail::partsOfUrl(url).domain;
    bool found = false;
    for (qsizetype i = 0; i < aClsWebsites.size(); ++i) {
        clsWebsite *site = aClsWebsites.at(i).get();
        if (!site || site->URL.isEmpty())
            continue; // a record without an address matches nothing
        if (detail::recordParts(i, *site).domain != domain)
            continue;
        found = true;
        if (!site->AllowPopups) {
            sCancelReason = detail::reasonText("MSG_RULE06");
            return false;
        }
    }
    if (!found) {
        sCancelReason = detail::reasonText("MSG_RULE05");
        return false;
    }
    return true;
}

} // namespace modPebblenook
