// The URL filter: judges one address against the current user's allowed sites.

#include "filter/modPebblenook.h"
#include "filter/SiteUrlParts.h"

#include "core/modGlobals.h"
#include "core/modUsefulFunctions.h"
#include "localization/modLanguages.h"

namespace modPebblenook {

namespace {

bool isWebScheme(QStringView url)
{
    const qsizetype colon = url.indexOf(u':');
    if (colon < 0)
        return false;
    const QStringView scheme = url.left(colon);
    return scheme.compare(u"http", Qt::CaseInsensitive) == 0
        || scheme.compare(u"https", Qt::CaseInsensitive) == 0;
}

void setReason(const char *key)
{
    sCancelReason = modLanguages::getCaption(QString::fromLatin1(key));
}

// Parts of the judged address; everything but the domain is worked out only
// once a record of its domain has been found.
struct JudgedParts {
    QString url;
    QString domain;
    bool complete = false;
    QString base;
    QString directory;
    int pieces = 0;
    int dirPieces = 0;

    void complete_()
    {
        if (complete)
            return;
        base = modUsefulFunctions::getURLBase(url);
        directory = detail::filterDirectory(url);
        pieces = detail::pieceCount(url);
        dirPieces = detail::pieceCount(directory);
        complete = true;
    }
};

// Runs the five rules of one record of the judged address's domain.
bool passesRules(const clsWebsite &site, const detail::RecordParts &rec, JudgedParts &u)
{
    u.complete_();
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

} // namespace

bool isWebsiteAccepted(const QString &url)
{
    if (url.compare(u"about:blank", Qt::CaseInsensitive) == 0)
        return true;

    bool result = true;
    bool found = false;
    const bool web = isWebScheme(url);
    const QString lower = url.toLower();

    if (web) {
        JudgedParts u;
        u.url = lower;
        u.domain = modUsefulFunctions::getURLDomain(lower);
        for (qsizetype i = 0; i < aClsWebsites.size(); ++i) {
            clsWebsite *site = aClsWebsites.at(i).get();
            if (!site)
                continue;
            const detail::RecordParts &rec = detail::recordParts(i, *site);
            if (rec.domain != u.domain)
                continue;
            found = true;
            result = passesRules(*site, rec, u);
            if (result)
                break;
        }
    }

    if (!found) {
        result = false;
        setReason("MSG_RULE05");
    }

    if (modGlobals::bLoadingHomePage) {
        result = true;
        modGlobals::bLoadingHomePage = false;
    }

    // A site's own address is always allowed.
    for (qsizetype i = 0; i < aClsWebsites.size(); ++i) {
        const clsWebsite *site = aClsWebsites.at(i).get();
        if (site && detail::recordUrlEquals(i, *site, lower)) {
            result = true;
            break; // the pass only ever sets the result to true
        }
    }
    return result;
}

} // namespace modPebblenook
