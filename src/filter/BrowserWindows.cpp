/*
 * Holds the installed windows pointer, unowned, and nullptr until setBrowserWindows runs.
 */
#include "filter/BrowserWindows.h"

namespace modPebblenook {

namespace {
BrowserWindows *installed = nullptr;
}

void setBrowserWindows(BrowserWindows *windows)
{
    installed = windows;
}

BrowserWindows *browserWindows()
{
    return installed;
}

} // namespace modPebblenook
