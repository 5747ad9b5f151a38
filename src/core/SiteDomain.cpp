#include "core/SiteDomain.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QUrl>

#include <libpsl.h>

namespace siteDomain {

namespace {

// The list the system keeps up to date, or the one built into the library.
const psl_ctx_t *suffixList()
{
    struct Holder {
        psl_ctx_t *loaded = psl_latest(nullptr);
        ~Holder() { psl_free(loaded); }
        const psl_ctx_t *list() const { return loaded ? loaded : psl_builtin(); }
    };
    static const Holder holder;
    return holder.list();
}

// The host name alone: without user information ("user@") and port (":80").
QStringView hostName(QStringView host)
{
    host = host.mid(host.lastIndexOf(u'@') + 1);
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        return close < 0 ? host : host.left(close + 1);
    }
    const qsizetype colon = host.indexOf(u':');
    return colon < 0 ? host : host.left(colon);
}

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

bool isAddress(QStringView host)
{
    const QStringView name = hostName(host);
    if (name.startsWith(u'[') && name.endsWith(u']'))
        return QHostAddress(name.mid(1, name.size() - 2).toString()).protocol() == QAbstractSocket::IPv6Protocol;
    for (QChar c : name) {
        if (c != u'.' && !c.isDigit())
            return false;
    }
    return !name.isEmpty() && QHostAddress(name.toString()).protocol() == QAbstractSocket::IPv4Protocol;
}

bool isPublicSuffix(QStringView name)
{
    name = hostName(name);
    if (name.endsWith(u'.'))
        name.chop(1);
    QByteArray text;
    if (isAscii(name)) {
        text = name.toLatin1().toLower();
    } else {
        // The library asks for the name in its ASCII form.
        text = QUrl::toAce(name.toString());
    }
    if (text.isEmpty())
        return true;
    const psl_ctx_t *list = suffixList();
    if (!list)
        return false; // a library built without a list: the first label's rule stands
    return psl_is_public_suffix2(list, text.constData(), PSL_TYPE_ANY) != 0;
}

} // namespace siteDomain
