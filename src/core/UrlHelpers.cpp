// The URL helpers of modUsefulFunctions. They are plain text scans, not a URL parser:
// the web filter compares exactly what they return, odd inputs included, so every step
// here is deliberate (a port and user information stay in the host, a host ends at the
// first "/", "?" or "#"; the extension is taken from the whole text).

#include "core/modUsefulFunctions.h"
#include "core/SiteDomain.h"

namespace modUsefulFunctions {

namespace {

const QString kSchemeMark = QStringLiteral("://");

// Where the host at the start of a text ends: its first "/", "?" or "#".
qsizetype hostEnd(const QString &rest)
{
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const char16_t c = rest.at(i).unicode();
        if (c == u'/' || c == u'?' || c == u'#')
            return i;
    }
    return -1;
}

// The host as getURLBase finds it: after the first "://" up to the next "://" or "/".
QString hostOfBase(const QString &base)
{
    const int mark = base.indexOf(kSchemeMark);
    return mark < 0 ? base : base.mid(mark + kSchemeMark.size());
}

// Everything of the URL after its base: its last (length of URL - length of base) characters.
QString pathOf(const QString &url)
{
    return url.right(url.size() - getURLBase(url).size());
}

bool startsQueryOrFragment(const QString &path)
{
    return path.startsWith(QLatin1Char('?')) || path.startsWith(QLatin1Char('#'));
}

} // namespace

QString getURLBase(const QString &url)
{
    QString scheme;
    QString rest = url;
    const int mark = url.indexOf(kSchemeMark);
    if (mark >= 0) {
        scheme = url.left(mark);
        rest = url.mid(mark + kSchemeMark.size());
        const int next = rest.indexOf(kSchemeMark);
        if (next >= 0)
            rest.truncate(next);
    }
    const qsizetype end = hostEnd(rest);
    const QString host = end < 0 ? rest : rest.left(end);
    return scheme.isEmpty() ? host : scheme + kSchemeMark + host;
}

QString getURLDomain(const QString &url)
{
    const QString host = hostOfBase(getURLBase(url));
    const qsizetype firstDot = host.indexOf(QLatin1Char('.'));
    if (firstDot < 0 || host.indexOf(QLatin1Char('.'), firstDot + 1) < 0)
        return host; // fewer than three labels
    // The host less its first label, unless that would put strangers together.
    const QStringView rest = QStringView(host).mid(firstDot + 1);
    if (siteDomain::isAddress(host) || siteDomain::isPublicSuffix(rest))
        return host;
    return rest.toString();
}

QString getURLSubDomain(const QString &url)
{
    const QString host = hostOfBase(getURLBase(url));
    const qsizetype dots = host.count(QLatin1Char('.'));
    if (dots == 0)
        return host;
    if (dots == 1)
        return QStringLiteral("www");
    return host.left(host.indexOf(QLatin1Char('.')));
}

QString getURLDirectory(const QString &url)
{
    const QString path = pathOf(url);
    if (path.size() <= 1)
        return QStringLiteral("/");
    if (path.contains(QLatin1Char('/')))
        return path;
    // A query or fragment right after the host belongs to the top folder's page.
    if (startsQueryOrFragment(path))
        return QStringLiteral("/");
    // Only a URL that starts with "://" gets here: a piece with a dot reads as a file name.
    return path.contains(QLatin1Char('.')) ? QString() : path;
}

QString getURLFile(const QString &url)
{
    const QString path = pathOf(url);
    if (path.isEmpty())
        return QString();
    if (path.contains(QLatin1Char('/')))
        return path;
    if (startsQueryOrFragment(path))
        return QString(); // see getURLDirectory
    // Only a URL that starts with "://" gets here: see getURLDirectory.
    return path.contains(QLatin1Char('.')) ? path : QString();
}

bool isWebScheme(QStringView scheme)
{
    return scheme.compare(u"http", Qt::CaseInsensitive) == 0 || scheme.compare(u"https", Qt::CaseInsensitive) == 0;
}

QString getURLExtension(const QString &url)
{
    QString ext = url.mid(url.lastIndexOf(QLatin1Char('.')) + 1);
    for (const QChar cut : {QLatin1Char('?'), QLatin1Char('#'), QLatin1Char('&')}) {
        const int at = ext.indexOf(cut);
        if (at >= 0)
            ext.truncate(at);
    }
    if (ext.endsWith(QLatin1Char('/')))
        ext = QStringLiteral("directory");
    return lcase(ext);
}

} // namespace modUsefulFunctions
