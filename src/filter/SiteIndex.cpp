/*
 * Compiles the allowed-site list into an index keyed by case-folded domain, and judges addresses
 * against it. judge tries the rules of the address's domain sites in list order until one passes;
 * judgePopup refuses at the first of them that bars pop-ups. One static Compiled state holds the
 * index together with a per-slot snapshot of the addresses and rules it was built from.
 * currentSiteIndex rebuilds only when the generation moved and the snapshot no longer matches the
 * records. lowerCaseRecords writes lower-case addresses into the records a scan reached and
 * updates the snapshot with them.
 */
#include "filter/SiteIndex.h"

#include "filter/SiteUrlParts.h"
#include "filter/modPebblenook.h"

#include "core/modUsefulFunctions.h"

#include <vector>

namespace modPebblenook {

namespace {

// Every text comparison of the filter ignores letter case.
bool same(QStringView a, QStringView b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isAboutBlank(const QString &url)
{
    return url.compare(u"about:blank", Qt::CaseInsensitive) == 0;
}

} // namespace

// m_slots counts every slot, empty ones too, so a scan that passes no site reports the whole list;
// slots without an address go into neither map.
SiteIndex::SiteIndex(const QList<WebsitePtr> &sites)
    : m_slots(sites.size())
{
    for (qsizetype slot = 0; slot < sites.size(); ++slot) {
        const clsWebsite *record = sites.at(slot).get();
        if (!isJudgedSlot(record))
            continue;
        const detail::UrlParts parts = detail::UrlParts::of(record->URL);
        Site site;
        site.slot = slot;
        site.urlKey = parts.urlKey;
        site.baseKey = parts.baseKey();
        site.lastDirPiece = parts.lastDirPiece().toString();
        site.pieces = parts.pieces();
        site.dirPieces = parts.dirPieces();
        // Copies only the SiteRules base part of site; the address fields above stay as set.
        static_cast<SiteRules &>(site) = SiteRules::of(*record);
        m_byDomain[parts.domainKey()].append(site);
        m_addresses.insert(parts.urlKey);
    }
}

// The five rules of one site. All five run, so the reason of the last failing
// rule stands.
bool SiteIndex::passes(const Site &site, const detail::UrlParts &u, const char *&reasonKey)
{
    bool result = true;
    if (!site.allowPageChange && u.urlKey != site.urlKey) {
        result = false;
        reasonKey = "MSG_RULE01";
    }
    if (!site.allowSubDirs && site.pieces < u.pieces()) {
        result = false;
        reasonKey = "MSG_RULE02";
    }
    // This rule clears result but leaves reasonKey alone, so the key of an earlier failing rule,
    // or one left by an earlier site in judge's scan, stays.
    if (!site.allowParallel && u.dirPieces() == site.dirPieces && !same(u.lastDirPiece(), site.lastDirPiece))
        result = false; // this rule names no reason
    if (!site.allowPreDirs && u.pieces() < site.pieces) {
        // With other hosts allowed, only the site's own host is held to it.
        if (!site.allowSubDomains || u.baseKey() == site.baseKey) {
            result = false;
            reasonKey = "MSG_RULE03";
        }
    }
    if (!site.allowSubDomains && u.baseKey() != site.baseKey) {
        result = false;
        reasonKey = "MSG_RULE04";
    }
    return result;
}

FilterVerdict SiteIndex::judge(const QString &url) const
{
    FilterVerdict verdict;
    if (isAboutBlank(url)) {
        verdict.accepted = true;
        return verdict;
    }
    const detail::UrlParts &u = detail::partsOfUrl(url);
    bool result = true;
    bool found = false;
    // A non-web address skips the lookup, so found stays false and it gets MSG_RULE05 with no
    // slots reached, unless it is a site's own address.
    if (u.webScheme) {
        // Until a site passes, the scan counts as covering the whole list; the first passing site
        // cuts it to its slot plus one, so slot 4 gives 5.
        verdict.slotsReached = m_slots;
        if (const auto sites = m_byDomain.constFind(u.domainKey()); sites != m_byDomain.cend()) {
            found = true;
            for (const Site &site : *sites) {
                // reasonKey is shared across sites, so when none passes, the key left is the last
                // one any of them set.
                result = passes(site, u, verdict.reasonKey);
                if (result) {
                    verdict.slotsReached = site.slot + 1;
                    break;
                }
            }
        }
    }
    if (!found) {
        result = false;
        verdict.reasonKey = "MSG_RULE05";
    }
    // A site's own address is always allowed.
    verdict.accepted = result || m_addresses.contains(u.urlKey);
    return verdict;
}

PopupVerdict SiteIndex::judgePopup(const QString &url) const
{
    PopupVerdict verdict;
    // about:blank keeps the default verdict, with no reason key and no slot reached.
    if (isAboutBlank(url))
        return verdict;
    verdict.slotsReached = m_slots;
    const auto sites = m_byDomain.constFind(detail::partsOfUrl(url).domainKey());
    if (sites == m_byDomain.cend()) {
        verdict.reasonKey = "MSG_RULE05";
        return verdict;
    }
    // Any site of the domain without pop-ups refuses, even when an earlier site allows them; the
    // scan stops at that site.
    for (const Site &site : *sites) {
        if (!site.allowPopups) {
            verdict.reasonKey = "MSG_RULE06";
            verdict.slotsReached = site.slot + 1;
            return verdict;
        }
    }
    verdict.allowed = true;
    return verdict;
}

// ---- The index of aClsWebsites ----------------------------------------------

namespace {

// What the index was built from, slot by slot: all that judging reads.
struct Seen {
    bool judged = false;
    QString url; // exactly as the record held it
    // Unjudged slots keep true, so settle passes over them.
    bool lowerCase = true;
    SiteRules rules;

    static Seen of(const clsWebsite *record)
    {
        Seen seen;
        seen.judged = isJudgedSlot(record);
        if (!seen.judged)
            return seen;
        seen.url = record->URL;
        seen.lowerCase = record->URL == modUsefulFunctions::lcase(record->URL);
        seen.rules = SiteRules::of(*record);
        return seen;
    }

    // An unjudged slot matches only an unjudged snapshot; a judged one needs the same address
    // text, case included, and equal rules.
    bool sameAs(const clsWebsite *record) const
    {
        if (!isJudgedSlot(record))
            return !judged;
        return judged && record->URL == url && SiteRules::of(*record) == rules;
    }
};

struct Compiled {
    bool built = false;
    quint64 generation = 0;
    SiteIndex index;
    std::vector<Seen> seen;
    qsizetype settled = 0; // leading slots whose address is in lower case already

    // Flags true, true, false give settled 2; once slot 2 is lowered, settle moves it to 3.
    void settle()
    {
        while (settled < qsizetype(seen.size()) && seen[size_t(settled)].lowerCase)
            ++settled;
    }

    void build(const QList<WebsitePtr> &sites, quint64 listGeneration)
    {
        index = SiteIndex(sites);
        seen.clear();
        seen.reserve(size_t(sites.size()));
        for (const WebsitePtr &site : sites)
            seen.push_back(Seen::of(site.get()));
        settled = 0;
        settle();
        generation = listGeneration;
        built = true;
    }

    bool describes(const QList<WebsitePtr> &sites) const
    {
        if (qsizetype(seen.size()) != sites.size())
            return false;
        for (qsizetype slot = 0; slot < sites.size(); ++slot) {
            if (!seen[size_t(slot)].sameAs(sites.at(slot).get()))
                return false;
        }
        return true;
    }
};

Compiled &compiled()
{
    static Compiled state;
    return state;
}

} // namespace

const SiteIndex &currentSiteIndex()
{
    Compiled &state = compiled();
    const quint64 generation = aClsWebsites.generation();
    // The same generation means the list was neither changed nor handed out since the index was
    // built or last checked.
    if (state.built && state.generation == generation)
        return state.index;
    // Hand-outs move the generation even when nothing was written, so a new generation only calls
    // for a comparison with the snapshot.
    const QList<WebsitePtr> &sites = aClsWebsites.peek();
    if (state.built && state.describes(sites))
        state.generation = generation; // handed out, but nothing the rules read was changed
    else
        state.build(sites, generation);
    return state.index;
}

void compileSiteIndex()
{
    compiled().build(aClsWebsites.peek(), aClsWebsites.generation());
}

// Expects state.seen to match the current list slot by slot, as it does right after
// currentSiteIndex; slots below settled need no work.
void lowerCaseRecords(qsizetype reached)
{
    Compiled &state = compiled();
    if (reached <= state.settled)
        return;
    const QList<WebsitePtr> &sites = aClsWebsites.peek();
    reached = std::min(reached, sites.size());
    for (qsizetype slot = state.settled; slot < reached; ++slot) {
        Seen &seen = state.seen[size_t(slot)];
        if (seen.lowerCase)
            continue;
        // Writes through peek, so the generation does not move; seen.url takes the new text so
        // that describes still matches the list.
        clsWebsite *record = sites.at(slot).get();
        record->URL = modUsefulFunctions::lcase(record->URL);
        seen.url = record->URL;
        seen.lowerCase = true;
    }
    state.settle();
}

} // namespace modPebblenook
