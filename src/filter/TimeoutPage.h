#pragma once
// The generated time-out page "pntimeout.html": one large caption ("Time's Up!")
// on the child's usual background, shown when the browsing time has run out.

#include "filter/BrowserView.h"

#include <QLatin1StringView>

namespace modPebblenook {

// File name of the generated time-out page in the program data folder.
inline constexpr QLatin1StringView kTimeoutPageFile{"pntimeout.html"};

// Writes the time-out page and loads it into viewer. True when the page was
// written (the view is sent to the page file either way).
bool MakeTimeoutPage(BrowserView &viewer);

} // namespace modPebblenook
