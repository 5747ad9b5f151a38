#pragma once

#include <QString>

namespace modDefaults {

// The built-in site list in the site list text format; assigned by the main window's Open.
extern QString strDefaultWebsites;

// Default of the global setting "txtSearch": the search address the typed words are appended to.
extern const QString strDefaultSearch;

} // namespace modDefaults
