// The URL helpers and the filter's decision. The input holds, cut at NUL bytes, the
// address to judge, a site list text (the current user's allowed sites) and a hosts text
// (the advertising list). The filter must answer the same whichever of its two roads it
// takes (scanning the list, which lower-cases the records, or the index it keeps once
// they are), and a site's own address (when it has one) is always allowed.

#include "FuzzSupport.h"

#include "core/modGlobals.h"
#include "core/modUsefulFunctions.h"
#include "filter/AdServerIndex.h"
#include "filter/SiteListText.h"
#include "filter/modPebblenook.h"

#include <algorithm>
#include <memory>

namespace {

struct Answer {
    bool accepted;
    QString reason;
    bool operator==(const Answer &) const = default;
};

// At most this many sites per input; the caches of the filter never hold more.
constexpr qsizetype kMaxSites = 16;

// A steady state for the filter's caches (the parts of the last address, of each slot,
// the site index, the advertising index): every input ends by putting it back, so that
// what an input allocated is freed again by its end. Else the fuzzer, which looks for
// leaks after every input that freed less than it allocated, would do so at each one.
void settleCaches();

Answer judge(const QString &url)
{
    modPebblenook::sCancelReason.clear();
    modGlobals::bLoadingHomePage = false;
    const bool accepted = modPebblenook::isWebsiteAccepted(url);
    return {accepted, accepted ? QString() : modPebblenook::sCancelReason};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace modPebblenook;
    using namespace modUsefulFunctions;

    const QStringList input = fuzzSupport::pieces(data, size, 3);
    const QString &url = input.at(0);

    // The helpers on their own: the base is a piece of the address (its beginning, or
    // the host alone when the address starts with "://").
    const QString base = getURLBase(url);
    FUZZ_CHECK(url.contains(base));
    getURLDomain(url);
    getURLSubDomain(url);
    getURLDirectory(url);
    getURLFile(url);
    getURLExtension(url);

    // The allowed sites, as the loader makes them (a record named "null" leaves its slot empty).
    aClsWebsites.clear();
    for (const SiteListRecord &record : parseSiteList(input.at(1)).mid(0, kMaxSites)) {
        if (record.name == QLatin1String("null")) {
            aClsWebsites.append(nullptr);
            continue;
        }
        auto site = std::make_shared<clsWebsite>();
        site->Name = record.name;
        site->URL = record.url;
        applySiteRules(record, *site);
        aClsWebsites.append(site);
    }
    aAdServers.clear();
    appendAdServers(input.at(2));

    const Answer first = judge(url);
    isURLHistoryWorthy(url, QString());
    isWebsitePopupAllowed(url);
    isURLAdServer(url);
    // Every site's own address, which lower-cases the records on the way (a record without
    // an address matches nothing, not even the empty text).
    for (const WebsitePtr &site : std::as_const(aClsWebsites)) {
        if (site && !site->URL.isEmpty())
            FUZZ_CHECK(judge(site->URL).accepted);
    }
    const Answer second = judge(url);
    FUZZ_CHECK(first == second);
    // Letter case takes no part (in ASCII, where upper and lower case pair up one to one).
    const bool ascii = std::all_of(url.cbegin(), url.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        FUZZ_CHECK(judge(url.toUpper()).accepted == judge(url.toLower()).accepted);

    settleCaches();
    return 0;
}

namespace {

void settleCaches()
{
    using namespace modPebblenook;
    static const QList<WebsitePtr> quietSites = [] {
        QList<WebsitePtr> sites;
        for (qsizetype i = 0; i < kMaxSites; ++i) {
            auto site = std::make_shared<clsWebsite>();
            site->URL = QStringLiteral("http://www.site%1.example/").arg(i);
            sites.append(site);
        }
        return sites;
    }();
    aClsWebsites = quietSites;
    judge(quietSites.first()->URL);
    aClsWebsites.clear();
    aAdServers.clear();
    isAdServerDomain(QString());
}

} // namespace
