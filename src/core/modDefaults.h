#pragma once

#include <QString>

namespace modDefaults {

// The built-in site list in the site list text format; assigned by the main window's Open.
extern QString strDefaultWebsites;

} // namespace modDefaults
