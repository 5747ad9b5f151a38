#include "filter/SiteUrlParts.h"

#include "core/modUsefulFunctions.h"

#include <QHash>

namespace modPebblenook::detail {

bool isWebScheme(QStringView url)
{
    const qsizetype colon = url.indexOf(u':');
    if (colon < 0)
        return false;
    return modUsefulFunctions::isWebScheme(url.left(colon));
}

QString filterDirectory(const QString &url)
{
    const QString path = modUsefulFunctions::getURLDirectory(url);
    const qsizetype lastSlash = path.lastIndexOf(u'/');
    if (QStringView(path).mid(lastSlash + 1).contains(u'.'))
        return path.left(lastSlash + 1);
    return path;
}

namespace {

// Plain ASCII: its lower-case and case-folded forms are the same.
bool isAscii(QStringView text)
{
    char16_t any = 0;
    for (const QChar c : text)
        any |= c.unicode();
    return any < 0x80;
}

// The form by which texts compare ignoring letter case: two lower-case texts
// are equal ignoring case exactly when these forms of them are equal.
QString caseKey(const QString &lower)
{
    return isAscii(lower) ? lower : lower.toCaseFolded();
}

// getURLDomain and getURLSubDomain of an address are those of its base (the
// scheme and the host), and a browsing session meets few hosts: their answers
// are kept by base.
struct HostParts {
    QString domain;
    QString subDomain;
};

HostParts hostPartsOf(const QString &base)
{
    return {modUsefulFunctions::getURLDomain(base), modUsefulFunctions::getURLSubDomain(base)};
}

// No host name is longer than this; longer bases are worked out each time.
constexpr qsizetype kLongestRememberedBase = 512;

HostParts hostParts(const QString &base)
{
    constexpr qsizetype kRememberedHosts = 1024;
    static QHash<QString, HostParts> seen;
    if (base.size() > kLongestRememberedBase)
        return hostPartsOf(base);
    if (const auto hit = seen.constFind(base); hit != seen.cend())
        return *hit;
    if (seen.size() >= kRememberedHosts)
        seen.clear();
    return *seen.insert(base, hostPartsOf(base));
}

} // namespace

UrlParts UrlParts::of(const QString &url)
{
    UrlParts parts;
    parts.url = modUsefulFunctions::lcase(url);
    parts.urlKey = caseKey(parts.url);
    parts.webScheme = isWebScheme(url);
    parts.m_pieces = pieceCount(parts.url);
    return parts;
}

void UrlParts::needHost() const
{
    if (m_hasHost)
        return;
    m_base = modUsefulFunctions::getURLBase(url);
    const HostParts host = hostParts(m_base);
    m_domain = host.domain;
    m_subDomain = host.subDomain;
    m_domainKey = caseKey(m_domain);
    m_baseKey = caseKey(m_base);
    m_hasHost = true;
}

void UrlParts::needPath() const
{
    if (m_hasPath)
        return;
    m_directory = filterDirectory(url);
    m_dirPieces = pieceCount(m_directory);
    m_hasPath = true;
}

namespace {

// The addresses seen lately, by their text as handed in. Bounded: when full it
// starts again empty, which costs one recomputation per address. Very long
// texts (a data address, a page's whole query) are kept only until the next.
constexpr qsizetype kRemembered = 1024;
constexpr qsizetype kLongestRemembered = 4096;

struct Remembered {
    QHash<QString, UrlParts> parts;
    UrlParts longOne;
    // The entry handed out last: the checks of one navigation ask about the
    // same text one after the other.
    QString lastText;
    const UrlParts *last = nullptr;
};

Remembered &remembered()
{
    static Remembered state;
    return state;
}

} // namespace

const UrlParts &partsOfUrl(const QString &url)
{
    Remembered &seen = remembered();
    if (seen.last && (url.isSharedWith(seen.lastText) || url == seen.lastText))
        return *seen.last;
    if (url.size() > kLongestRemembered) {
        seen.longOne = UrlParts::of(url);
        seen.lastText = url;
        seen.last = &seen.longOne;
        return seen.longOne;
    }
    auto hit = seen.parts.constFind(url);
    if (hit == seen.parts.cend()) {
        if (seen.parts.size() >= kRemembered)
            seen.parts.clear();
        hit = seen.parts.insert(url, UrlParts::of(url));
    }
    seen.lastText = url;
    seen.last = &*hit;
    return *hit;
}

} // namespace modPebblenook::detail
