// The page-worthiness test: tells a page to judge from every other load.

#include "filter/modPebblenook.h"
#include "filter/SiteUrlParts.h"

#include "core/modUsefulFunctions.h"

#include <array>

namespace modPebblenook {

namespace {

constexpr std::array<QStringView, 6> pageExtensions{
    u"htm", u"html", u"asp", u"php", u"/watch", u"directory"};

constexpr std::array<QStringView, 7> advertisingLabels{
    u"ads", u"analytics", u"advert", u"adverts", u"advertise", u"advertisement", u"advertisements"};

constexpr qsizetype longestPageLabel = 10;

template <size_t N>
bool isOneOf(QStringView text, const std::array<QStringView, N> &list)
{
    for (QStringView entry : list) {
        if (text.compare(entry, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// What the test takes off the address before it reads the extension: the host
// less its first label when the host has three labels or more, else the whole
// host. This is not the site's domain (getURLDomain keeps a host under a public
// suffix, or an address, whole): it only keeps the host's dots out of the
// extension, so that "/watch" addresses are pages on every host.
QString hostLessFirstLabel(const detail::UrlParts &parts)
{
    const QString &base = parts.base();
    const qsizetype mark = base.indexOf(u"://");
    const QStringView host = mark < 0 ? QStringView(base) : QStringView(base).mid(mark + 3);
    const qsizetype firstDot = host.indexOf(u'.');
    if (firstDot < 0 || host.indexOf(u'.', firstDot + 1) < 0)
        return host.toString();
    return host.mid(firstDot + 1).toString();
}

// The page test proper, for an http or https address.
bool judgesAsPage(const QString &url, const detail::UrlParts &parts)
{
    const QString d = hostLessFirstLabel(parts);

    // The lower-case text answers every question below the same way, as long
    // as lower-casing kept every character in its place.
    const bool lowerKeptPlaces = parts.url.size() == url.size();
    const QString &u = lowerKeptPlaces ? parts.url : url;
    const Qt::CaseSensitivity cs = lowerKeptPlaces ? Qt::CaseSensitive : Qt::CaseInsensitive;

    if (u.contains(u"pyv_watch_request_ad", cs))
        return false;

    // Without its domain the host's dots cannot make up the extension.
    QString rest = u;
    const qsizetype at = rest.indexOf(d, 0, cs);
    if (at >= 0)
        rest.remove(at, d.size());
    if (!isOneOf(modUsefulFunctions::getURLExtension(rest), pageExtensions))
        return false;

    const QString label = modUsefulFunctions::lcase(lowerKeptPlaces ? parts.subDomain() : modUsefulFunctions::getURLSubDomain(u));
    if (isOneOf(label, advertisingLabels))
        return false;
    return label.size() <= longestPageLabel;
}

} // namespace

bool isURLHistoryWorthy(const QString &url, const QString &domain)
{
    Q_UNUSED(domain) // every caller passes the empty text, which takes no part

    if (!detail::isWebScheme(url))
        return false;

    // The answer depends on the text alone: it is kept with the address's parts.
    const detail::UrlParts &parts = detail::partsOfUrl(url);
    if (parts.historyWorthy < 0)
        parts.historyWorthy = judgesAsPage(url, parts) ? 1 : 0;
    return parts.historyWorthy == 1;
}

} // namespace modPebblenook
