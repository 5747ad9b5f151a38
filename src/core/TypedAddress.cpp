#include "core/TypedAddress.h"

namespace modUsefulFunctions {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

QString encodeTypedAddress(const QString &typed)
{
    // Blanks around an address are no part of it, so they go before anything
    // is encoded: a space in front would otherwise become the start of the
    // address, one behind it part of the page's name.
    const QString text = typed.trimmed();
    QString encoded;
    encoded.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u' ') {
            encoded += QLatin1String("%20");
        } else if (c == u'%' && !(i + 2 < text.size() && isHexDigit(text.at(i + 1)) && isHexDigit(text.at(i + 2)))) {
            encoded += QLatin1String("%25");
        } else {
            encoded += c;
        }
    }
    return encoded;
}

QUrl typedAddressUrl(const QString &text)
{
    return QUrl(encodeTypedAddress(text), QUrl::TolerantMode);
}

QUrl typedPageUrl(const QString &text)
{
    // QUrl alone would take one stray "%" as the sign to encode every "%"
    // again, escapes typed included.
    const QUrl asTyped = QUrl::fromUserInput(text);
    if (asTyped.isLocalFile()) // a file's name holds no escapes
        return asTyped;
    return QUrl::fromUserInput(encodeTypedAddress(text));
}

} // namespace modUsefulFunctions
