#pragma once
// Turning the kiosk (presentation) mode on and off for kid mode.
// The mode and options word applied last are kept in modPebblenook::UIMode
// and UIOption (modPebblenook.h).

namespace modPebblenook {

// On: mode 3 with options 124; off: mode 0 with options 0. A failure is shown
// in a message box with MacKioskMode::Error; the caller goes on either way.
void KioskModeMac(bool on);
// UIOption becomes 124 when on (4 + 16 + 64 + 8 + 32), else 0.
void CalculateUIOption(bool on);
// Applies UIMode with the options of CalculateUIOption(on).
void SetSystemUI(bool on);

} // namespace modPebblenook
