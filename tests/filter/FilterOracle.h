#pragma once
// The URL filter and the pop-up rule exactly as their algorithms are written:
// every judgement scans every record from the first slot, computes the pieces
// of each address it reaches, and stores the lower-case address back into the
// record. Nothing is remembered between judgements. The program's compiled
// filter must give the same verdicts, reasons and record addresses.

#include "core/modUsefulFunctions.h"
#include "filter/clsWebsite.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace filterTest {

struct OracleState {
    QList<std::optional<clsWebsite>> sites; // an empty optional is an empty slot
    QString reasonKey;                      // the reason key set last; "" when none was set
    bool loadingHomePage = false;
};

namespace oracle {

inline bool same(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

inline bool isWebScheme(const QString &url)
{
    if (!url.contains(u':'))
        return false;
    const QString scheme = url.section(u':', 0, 0);
    return same(scheme, QStringLiteral("http")) || same(scheme, QStringLiteral("https"));
}

// getURLDirectory less a last piece that holds a ".".
inline QString directory(const QString &url)
{
    const QString path = modUsefulFunctions::getURLDirectory(url);
    const QStringList pieces = path.split(u'/');
    if (!pieces.last().contains(u'.'))
        return path;
    QString result;
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        result += pieces.at(i) + u'/';
    return result;
}

inline int pieces(const QString &text) { return int(text.split(u'/').size()); }

inline bool isAboutBlank(const QString &url) { return same(url, QStringLiteral("about:blank")); }

// The helpers depend on nothing but their text; the oracle asks them about
// the same few texts again and again, so their answers are kept.
struct Pieces {
    QString domain;
    QString base;
    QString directory;
};

inline const Pieces &partsOf(const QString &lowerUrl)
{
    static QHash<QString, Pieces> seen;
    auto it = seen.constFind(lowerUrl);
    if (it == seen.cend()) {
        if (seen.size() > 100000)
            seen.clear();
        it = seen.insert(lowerUrl, {modUsefulFunctions::getURLDomain(lowerUrl),
                                    modUsefulFunctions::getURLBase(lowerUrl), directory(lowerUrl)});
    }
    return *it;
}

} // namespace oracle

inline bool literalIsWebsiteAccepted(OracleState &state, const QString &u0)
{
    if (oracle::isAboutBlank(u0))
        return true;
    bool result = true;
    bool found = false;
    if (oracle::isWebScheme(u0)) {
        const QString u = u0.toLower();
        const QString domain = oracle::partsOf(u).domain;
        const QString base = oracle::partsOf(u).base;
        const QString dir = oracle::partsOf(u).directory;
        const int uPieces = oracle::pieces(u);
        for (std::optional<clsWebsite> &slot : state.sites) {
            if (!slot || slot->URL.isEmpty())
                continue; // a record without an address matches nothing
            clsWebsite &site = *slot;
            site.URL = site.URL.toLower();
            const QString recDomain = oracle::partsOf(site.URL).domain;
            const QString recBase = oracle::partsOf(site.URL).base;
            if (!oracle::same(domain, recDomain))
                continue;
            found = true;
            result = true;
            if (!site.AllowPageChange && !oracle::same(u, site.URL)) {
                result = false;
                state.reasonKey = QStringLiteral("MSG_RULE01");
            }
            if (!site.AllowSubDirs && oracle::pieces(site.URL) < uPieces) {
                result = false;
                state.reasonKey = QStringLiteral("MSG_RULE02");
            }
            if (!site.AllowParallel) {
                const QStringList mine = dir.split(u'/');
                const QStringList theirs = oracle::partsOf(site.URL).directory.split(u'/');
                if (mine.size() == theirs.size() && !oracle::same(mine.last(), theirs.last()))
                    result = false;
            }
            if (!site.AllowPreDirs && uPieces < oracle::pieces(site.URL)) {
                if (site.AllowSubDomains) {
                    if (oracle::same(base, recBase)) {
                        result = false;
                        state.reasonKey = QStringLiteral("MSG_RULE03");
                    }
                } else {
                    result = false;
                    state.reasonKey = QStringLiteral("MSG_RULE03");
                }
            }
            if (!site.AllowSubDomains && !oracle::same(base, recBase)) {
                result = false;
                state.reasonKey = QStringLiteral("MSG_RULE04");
            }
            if (result)
                break;
        }
    }
    if (!found) {
        result = false;
        state.reasonKey = QStringLiteral("MSG_RULE05");
    }
    if (state.loadingHomePage) {
        result = true;
        state.loadingHomePage = false;
    }
    for (const std::optional<clsWebsite> &slot : std::as_const(state.sites)) {
        if (slot && !slot->URL.isEmpty() && oracle::same(slot->URL.toLower(), u0.toLower()))
            result = true;
    }
    return result;
}

inline bool literalIsWebsitePopupAllowed(OracleState &state, const QString &url)
{
    if (oracle::isAboutBlank(url))
        return false;
    const QString domain = oracle::partsOf(url.toLower()).domain;
    bool found = false;
    for (std::optional<clsWebsite> &slot : state.sites) {
        if (!slot || slot->URL.isEmpty())
            continue;
        slot->URL = slot->URL.toLower();
        if (!oracle::same(oracle::partsOf(slot->URL).domain, domain))
            continue;
        found = true;
        if (!slot->AllowPopups) {
            state.reasonKey = QStringLiteral("MSG_RULE06");
            return false;
        }
    }
    if (!found) {
        state.reasonKey = QStringLiteral("MSG_RULE05");
        return false;
    }
    return true;
}

// The page-worthiness test as written: a page to judge is an http or https
// address whose last dotted part (once the host less its first label is taken
// out, by the test's own rule, whatever the site's domain) names a page or a
// folder, on a host whose first label is no advertising label and no longer
// than ten characters.
inline bool literalIsURLHistoryWorthy(const QString &u)
{
    using namespace modUsefulFunctions;
    if (!oracle::isWebScheme(u))
        return false;
    const QString base = getURLBase(u);
    const qsizetype mark = base.indexOf(QStringLiteral("://"));
    const QString host = mark < 0 ? base : base.mid(mark + 3);
    const QString d = (host.count(u'.') >= 2 ? host.mid(host.indexOf(u'.') + 1) : host).toLower();
    if (u.contains(QStringLiteral("pyv_watch_request_ad"), Qt::CaseInsensitive))
        return false;
    QString rest = u;
    const qsizetype at = rest.indexOf(d, 0, Qt::CaseInsensitive);
    if (at >= 0)
        rest.remove(at, d.size());
    const QStringList pages{"htm", "html", "asp", "php", "/watch", "directory"};
    if (!pages.contains(getURLExtension(rest), Qt::CaseInsensitive))
        return false;
    const QString s = getURLSubDomain(u).toLower();
    const QStringList adverts{"ads", "analytics", "advert", "adverts", "advertise", "advertisement", "advertisements"};
    if (adverts.contains(s, Qt::CaseInsensitive))
        return false;
    return s.size() <= 10;
}

} // namespace filterTest
