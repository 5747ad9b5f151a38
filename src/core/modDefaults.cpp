/*
 * Storage for the built-in site list and the default search address.
 */
#include "core/modDefaults.h"

namespace modDefaults {

QString strDefaultWebsites;

const QString strDefaultSearch = QStringLiteral("https://www.google.com/search?q=");

} // namespace modDefaults
