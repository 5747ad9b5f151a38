#pragma once
// The allowed sites compiled for judging, in the manner of an ad-block matcher:
// built once per site list, then each address is judged by looking its domain
// up and running the rules of that domain's sites only. Judging is a pure
// function of the address text: it changes nothing the program can see (no
// record, no reason text, no home-page pass; it may remember the parts of the
// address). isWebsiteAccepted and isWebsitePopupAllowed wrap it with the
// effects they promise (reason text, lower-case record addresses, home-page
// pass).

#include "filter/clsWebsite.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace modPebblenook {

namespace detail {
class UrlParts;
}

// The filter's answer for one address.
struct FilterVerdict {
    bool accepted = false;           // by a site's rules or as a site's own address
    const char *reasonKey = nullptr; // the reason key the judgement sets last; nullptr: none
    qsizetype slotsReached = 0;      // list slots the site scan went through, from the first
};

// The pop-up rule's answer for an opener's address.
struct PopupVerdict {
    bool allowed = false;
    const char *reasonKey = nullptr; // nullptr when allowed, and for "about:blank"
    qsizetype slotsReached = 0;      // list slots the scan went through, from the first
};

// Whether a slot of the site list takes part in judging: a record without an
// address matches nothing.
inline bool isJudgedSlot(const clsWebsite *site) { return site != nullptr && !site->URL.isEmpty(); }

// The rules (Allow flags) of one site record, as the index judges by them.
struct SiteRules {
    bool allowPageChange = false;
    bool allowPreDirs = false;
    bool allowSubDirs = false;
    bool allowSubDomains = false;
    bool allowParallel = false;
    bool allowPopups = true;

    static SiteRules of(const clsWebsite &record)
    {
        return {record.AllowPageChange, record.AllowPreDirs,  record.AllowSubDirs,
                record.AllowSubDomains, record.AllowParallel, record.AllowPopups};
    }
    bool operator==(const SiteRules &) const = default;
};

class SiteIndex {
public:
    SiteIndex() = default;
    explicit SiteIndex(const QList<WebsitePtr> &sites);

    // The URL filter's rules for url, the text the web view reported.
    FilterVerdict judge(const QString &url) const;
    // The pop-up rule for a new window opened by the page at url.
    PopupVerdict judgePopup(const QString &url) const;

private:
    struct Site : SiteRules {
        qsizetype slot = 0;
        QString urlKey;       // the address, case-folded
        QString baseKey;      // getURLBase of the address, case-folded
        QString lastDirPiece; // last piece of the filter's directory of url
        int pieces = 0;
        int dirPieces = 0;
    };

    static bool passes(const Site &site, const detail::UrlParts &u, const char *&reasonKey);

    QHash<QString, QList<Site>> m_byDomain; // case-folded domain -> its sites in list order
    QSet<QString> m_addresses;              // every site's address, case-folded
    qsizetype m_slots = 0;
};

// The index of aClsWebsites as it is now. Checked by the list's generation at
// every call; when the generation moved, the records are compared with what
// the index was built from and the index is built again if they differ.
const SiteIndex &currentSiteIndex();

// Builds the index of aClsWebsites at once (after the list was replaced).
void compileSiteIndex();

// Stores the lower-case form of the address of every record in the first
// `slots` slots of aClsWebsites (the effect of a scan that went that far).
void lowerCaseRecords(qsizetype reached);

} // namespace modPebblenook
