#pragma once
// The language list with the bundle text passed in (ListLangs passes the
// bundle's "Localization.txt"; an empty text installs nothing).

#include <QByteArray>
#include <QStringList>

namespace modLanguages {

QStringList listLanguages(const QByteArray &bundleText);

} // namespace modLanguages
