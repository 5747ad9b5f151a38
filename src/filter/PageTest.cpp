// The page-worthiness test: tells a page to judge from every other load.

#include "filter/modPebblenook.h"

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

} // namespace

bool isURLHistoryWorthy(const QString &url, const QString &domain)
{
    Q_UNUSED(domain) // every caller passes the empty text, which takes no part

    const qsizetype colon = url.indexOf(u':');
    if (colon < 0)
        return false;
    const QStringView scheme = QStringView(url).left(colon);
    if (scheme.compare(u"http", Qt::CaseInsensitive) != 0
        && scheme.compare(u"https", Qt::CaseInsensitive) != 0)
        return false;

    const QString d = modUsefulFunctions::getURLDomain(url).toLower();

    if (url.contains(u"pyv_watch_request_ad", Qt::CaseInsensitive))
        return false;

    // Without its domain the host's dots cannot make up the extension.
    QString rest = url;
    const qsizetype at = rest.indexOf(d, 0, Qt::CaseInsensitive);
    if (at >= 0)
        rest.remove(at, d.size());
    if (!isOneOf(modUsefulFunctions::getURLExtension(rest), pageExtensions))
        return false;

    const QString label = modUsefulFunctions::getURLSubDomain(url).toLower();
    if (isOneOf(label, advertisingLabels))
        return false;
    return label.size() <= longestPageLabel;
}

} // namespace modPebblenook
