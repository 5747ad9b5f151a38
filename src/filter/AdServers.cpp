// The advertising-server list and its lookup.

#include "filter/AdServerIndex.h"
#include "filter/modPebblenook.h"
#include "filter/SiteUrlParts.h"

#include "core/BundleTexts.h"
#include "core/modUsefulFunctions.h"

#include <QHostAddress>
#include <QSet>

namespace modPebblenook {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\f' || c == u'\v'; }

// A dotted IPv4 address such as 127.0.0.1 or 0.0.0.0.
bool isIPv4(QStringView word)
{
    int parts = 0;
    int digits = 0;
    int value = 0;
    for (QChar c : word) {
        const char16_t u = c.unicode();
        if (u == u'.') {
            if (digits == 0 || ++parts > 3)
                return false;
            digits = value = 0;
        } else if (u >= u'0' && u <= u'9') {
            value = value * 10 + (u - u'0');
            if (++digits > 3 || value > 255)
                return false;
        } else {
            return false;
        }
    }
    return parts == 3 && digits > 0;
}

// A hosts file's address column: IPv4 or IPv6, possibly with a zone ("fe80::1%lo0").
bool isAddress(QStringView word)
{
    if (isIPv4(word))
        return true;
    QStringView address = word;
    if (const qsizetype zone = address.indexOf(u'%'); zone >= 0)
        address = address.left(zone);
    if (!address.contains(u':'))
        return false;
    for (QChar c : address) {
        const char16_t u = c.unicode();
        if (!(u == u'.' || u == u':' || (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')
              || (u >= u'A' && u <= u'F')))
            return false;
    }
    return !QHostAddress(address.toString()).isNull();
}

// The lower-case form, sharing the text when it is lower case already.
QString lowerCase(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80 || (c.unicode() >= u'A' && c.unicode() <= u'Z'))
            return modUsefulFunctions::lcase(text);
    }
    return text;
}

struct Index {
    QSet<QString> domains; // lower case
    QStringList indexed;   // shares the list the index was built from
};

Index &adIndex()
{
    static Index index;
    return index;
}

} // namespace

QStringList adServerNames(QStringView hostsText)
{
    QStringList names;
    names.reserve(hostsText.count(u'\n') + 1);
    qsizetype lineStart = 0;
    const qsizetype size = hostsText.size();
    while (lineStart <= size) {
        qsizetype lineEnd = hostsText.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = size;
        QStringView line = hostsText.mid(lineStart, lineEnd - lineStart);
        if (const qsizetype hash = line.indexOf(u'#'); hash >= 0)
            line = line.left(hash);

        bool first = true;
        qsizetype pos = 0;
        while (pos < line.size()) {
            while (pos < line.size() && isBlank(line[pos]))
                ++pos;
            const qsizetype wordStart = pos;
            while (pos < line.size() && !isBlank(line[pos]))
                ++pos;
            if (pos == wordStart)
                break;
            const QStringView word = line.mid(wordStart, pos - wordStart);
            if (!(first && isAddress(word)))
                names.append(word.toString());
            first = false;
        }
        lineStart = lineEnd + 1;
    }
    return names;
}

void appendAdServers(QStringView hostsText)
{
    const QStringList names = adServerNames(hostsText);
    Index &index = adIndex();
    const bool inStep = aAdServers.isSharedWith(index.indexed);
    index.indexed = QStringList(); // let the list grow without a copy
    if (aAdServers.isEmpty())
        aAdServers = names;
    else
        aAdServers.append(names);
    if (!inStep)
        index.domains.clear();
    index.domains.reserve(aAdServers.size());
    for (const QString &name : inStep ? names : aAdServers)
        index.domains.insert(lowerCase(name));
    index.indexed = aAdServers;
}

bool isAdServerDomain(const QString &domain)
{
    Index &index = adIndex();
    if (!aAdServers.isSharedWith(index.indexed) || aAdServers.size() != index.indexed.size()) {
        // The list was changed elsewhere: index it again.
        index.domains.clear();
        index.domains.reserve(aAdServers.size());
        for (const QString &entry : std::as_const(aAdServers))
            index.domains.insert(lowerCase(entry));
        index.indexed = aAdServers;
    }
    return index.domains.contains(domain);
}

void loadAdServers()
{
    appendAdServers(QString::fromUtf8(adserverstxt()));
}

bool isURLAdServer(const QString &url)
{
    if (aAdServers.isEmpty())
        return false;
    return isAdServerDomain(detail::partsOfUrl(url).domain());
}

} // namespace modPebblenook
