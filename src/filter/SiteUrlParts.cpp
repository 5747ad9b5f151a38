#include "filter/SiteUrlParts.h"

#include "core/modUsefulFunctions.h"

#include <QHash>

namespace modPebblenook::detail {

bool isWebScheme(QStringView url)
{
    const qsizetype colon = url.indexOf(u':');
    if (colon < 0)
        return false;
    const QStringView scheme = url.left(colon);
    return scheme.compare(u"http", Qt::CaseInsensitive) == 0 || scheme.compare(u"https", Qt::CaseInsensitive) == 0;
}

QString filterDirectory(const QString &url)
{
    const QString path = modUsefulFunctions::getURLDirectory(url);
    const qsizetype lastSlash = path.lastIndexOf(u'/');
    if (QStringView(path).mid(lastSlash + 1).contains(u'.'))
        return path.left(lastSlash + 1);
    return path;
}

UrlParts UrlParts::of(const QString &url)
{
    UrlParts parts;
    parts.url = modUsefulFunctions::lcase(url);
    parts.domain = modUsefulFunctions::getURLDomain(parts.url);
    parts.urlKey = parts.url.toCaseFolded();
    parts.domainKey = parts.domain.toCaseFolded();
    parts.base = modUsefulFunctions::getURLBase(parts.url);
    parts.directory = filterDirectory(parts.url);
    parts.pieces = pieceCount(parts.url);
    parts.dirPieces = pieceCount(parts.directory);
    parts.webScheme = isWebScheme(url);
    return parts;
}

namespace {

// The addresses seen lately, by their text as handed in. Bounded: when full it
// starts again empty, which costs one recomputation per address.
constexpr qsizetype kRemembered = 1024;

QHash<QString, UrlParts> &remembered()
{
    static QHash<QString, UrlParts> parts;
    return parts;
}

} // namespace

const UrlParts &partsOfUrl(const QString &url)
{
    QHash<QString, UrlParts> &seen = remembered();
    if (const auto hit = seen.constFind(url); hit != seen.cend())
        return *hit;
    if (seen.size() >= kRemembered)
        seen.clear();
    return *seen.insert(url, UrlParts::of(url));
}

} // namespace modPebblenook::detail
