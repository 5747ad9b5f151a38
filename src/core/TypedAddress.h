#pragma once
// An address as the user typed or pasted it (or a server wrote it), turned
// into a URL with the blanks around it gone and each character encoded once.

#include <QString>
#include <QUrl>

namespace modUsefulFunctions {

// The text less the blanks at either end (spaces, tabs, the line ends a paste
// can bring), then with every space as "%20" and every "%" that does not begin
// an escape (two hexadecimal digits) as "%25"; escapes already in it stay as
// they are. Nothing in the result is then encoded a second time by QUrl, which
// in its tolerant mode would otherwise take one stray "%" as the sign to encode
// every "%" again (a typed space going out as "%2520").
QString encodeTypedAddress(const QString &typed);

// The URL of a typed address with a scheme (http://host/a% b), encoded once.
QUrl typedAddressUrl(const QString &text);

// The URL a web view loads for an address typed in an address field: a web
// address with or without its scheme, encoded once, or a local file.
QUrl typedPageUrl(const QString &text);

} // namespace modUsefulFunctions
