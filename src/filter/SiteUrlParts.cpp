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
    parts.urlKey = parts.url.toCaseFolded();
    parts.webScheme = isWebScheme(url);
    parts.m_pieces = pieceCount(parts.url);
    return parts;
}

void UrlParts::needDomain() const
{
    if (m_hasDomain)
        return;
    m_domain = modUsefulFunctions::getURLDomain(url);
    m_domainKey = m_domain.toCaseFolded();
    m_hasDomain = true;
}

void UrlParts::needPath() const
{
    if (m_hasPath)
        return;
    m_base = modUsefulFunctions::getURLBase(url);
    m_directory = filterDirectory(url);
    m_dirPieces = pieceCount(m_directory);
    m_hasPath = true;
}

namespace {

// The addresses seen lately, by their text as handed in. Bounded: when full it
// starts again empty, which costs one recomputation per address.
constexpr qsizetype kRemembered = 1024;

struct Remembered {
    QHash<QString, UrlParts> parts;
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
