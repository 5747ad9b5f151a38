// The URL filter: judges one address against the current user's allowed sites.

#include "filter/modPebblenook.h"
#include "filter/SiteUrlParts.h"

#include "filter/ReasonTexts.h"

#include "core/modGlobals.h"

namespace modPebblenook {

namespace {

void setReason(const char *key)
{
    sCancelReason = detail::reasonText(key);
}

// Runs the five rules of one record of the judged address's domain. All five
// run, so the reason of the last failing rule stands.
bool passesRules(const clsWebsite &site, const detail::UrlParts &rec, detail::UrlParts &u)
{
    u.complete();
    bool result = true;

    if (!site.AllowPageChange && u.url != rec.url) {
        result = false;
        setReason("MSG_RULE01");
    }
    if (!site.AllowSubDirs && rec.pieces < u.pieces) {
        result = false;
        setReason("MSG_RULE02");
    }
    if (!site.AllowParallel && u.dirPieces == rec.dirPieces
        && detail::lastPiece(u.directory) != detail::lastPiece(rec.directory)) {
        result = false; // this rule names no reason
    }
    if (!site.AllowPreDirs && u.pieces < rec.pieces) {
        if (site.AllowSubDomains) {
            if (u.base == rec.base) {
                result = false;
                setReason("MSG_RULE03");
            }
        } else {
            result = false;
            setReason("MSG_RULE03");
        }
    }
    if (!site.AllowSubDomains && u.base != rec.base) {
        result = false;
        setReason("MSG_RULE04");
    }
    return result;
}

// Whether a record of the domain accepts the address. Sets found when the
// domain has a record.
bool scanSites(detail::UrlParts &u, bool &found)
{
    bool result = true;
    if (const detail::SiteIndex *index = detail::settledSiteIndex()) {
        // No record would change on the way: only those of the domain are looked at.
        const auto bucket = index->slotsByDomain.constFind(u.domain);
        if (bucket == index->slotsByDomain.cend())
            return result;
        for (qsizetype i : *bucket) {
            found = true;
            result = passesRules(*aClsWebsites.at(i), detail::settledParts(i), u);
            if (result)
                break;
        }
        return result;
    }
    for (qsizetype i = 0; i < aClsWebsites.size(); ++i) {
        clsWebsite *site = aClsWebsites.at(i).get();
        if (!site || site->URL.isEmpty())
            continue; // a record without an address matches nothing
        const detail::UrlParts &rec = detail::recordParts(i, *site); // lower-cases the record
        if (rec.domain != u.domain)
            continue;
        found = true;
        result = passesRules(*site, rec, u);
        if (result)
            break;
    }
    return result;
}

bool isOwnAddressOfASite(const QString &lowerUrl)
{
    if (const detail::SiteIndex *index = detail::settledSiteIndex())
        return index->addresses.contains(lowerUrl);
    for (qsizetype i = 0; i < aClsWebsites.size(); ++i) {
        const clsWebsite *site = aClsWebsites.at(i).get();
        if (site && !site->URL.isEmpty() && detail::recordUrlEquals(i, *site, lowerUrl))
            return true;
    }
    return false;
}

} // namespace

bool isWebsiteAccepted(const QString &url)
{
    if (url.compare(u"about:blank", Qt::CaseInsensitive) == 0)
        return true;

    bool result = true;
    bool found = false;
    detail::UrlParts &u = detail::partsOfUrl(url);

    if (detail::isWebScheme(url))
        result = scanSites(u, found);

    if (!found) {
        result = false;
        setReason("MSG_RULE05");
    }

    if (modGlobals::bLoadingHomePage) {
        result = true;
        modGlobals::bLoadingHomePage = false;
    }

    // A site's own address is always allowed.
    if (isOwnAddressOfASite(u.url))
        result = true;
    return result;
}

} // namespace modPebblenook
