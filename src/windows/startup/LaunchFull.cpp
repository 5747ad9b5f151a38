#include "windows/startup/LaunchFull.h"

#include "windows/WindowPlacement.h"
#include "windows/info/frmSplash.h"

namespace modDoLivery {

void launchFull()
{
    frmSplash *splash = frmSplash::instance();
    // Once the splash has handed over it stays hidden for the rest of the run.
    if (!splash->handedOver())
        windowPlacement::showInFront(splash);
}

} // namespace modDoLivery
