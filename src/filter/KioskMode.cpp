#include "filter/KioskMode.h"

#include "core/seams.h"
#include "filter/MacKioskMode.h"
#include "filter/modPebblenook.h"

namespace modPebblenook {

namespace {
// Option bits of the presentation mode.
constexpr qint32 kDisableAppleMenu = 4;
constexpr qint32 kDisableProcessSwitch = 8;
constexpr qint32 kDisableForceQuit = 16;
constexpr qint32 kDisableSessionTerminate = 32;
constexpr qint32 kDisableHide = 64;
constexpr qint32 kModeNormal = 0;
constexpr qint32 kModeAllHidden = 3;
} // namespace

void KioskModeMac(bool on)
{
    UIMode = on ? kModeAllHidden : kModeNormal;
    SetSystemUI(on);
}

void CalculateUIOption(bool on)
{
    UIOption = 0;
    if (on)
        UIOption += kDisableAppleMenu + kDisableForceQuit + kDisableHide + kDisableProcessSwitch
                    + kDisableSessionTerminate;
}

void SetSystemUI(bool on)
{
    CalculateUIOption(on);
    if (!MacKioskMode::SetPresentationMode(UIMode, UIOption))
        seams::services().messageBox(MacKioskMode::Error);
}

} // namespace modPebblenook
