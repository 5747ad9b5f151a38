#include "filter/KioskMode.h"

#include "core/seams.h"
#include "filter/MacKioskMode.h"
#include "filter/modPebblenook.h"

namespace modPebblenook {

void KioskModeMac(bool on)
{
    UIMode = on ? MacKioskMode::ModeAllHidden : MacKioskMode::ModeNormal;
    SetSystemUI(on);
}

void CalculateUIOption(bool on)
{
    // The word is reset first so that options from an earlier call never carry over; off leaves it
    // at 0.
    UIOption = 0;
    if (on)
        UIOption += MacKioskMode::DisableAppleMenu + MacKioskMode::DisableForceQuit + MacKioskMode::DisableHide
                    + MacKioskMode::DisableProcessSwitch + MacKioskMode::DisableSessionTerminate;
}

void SetSystemUI(bool on)
{
    CalculateUIOption(on);
    // The message box shows the text that SetPresentationMode has just stored in Error.
    if (!MacKioskMode::SetPresentationMode(UIMode, UIOption))
        seams::services().messageBox(MacKioskMode::Error);
}

} // namespace modPebblenook
