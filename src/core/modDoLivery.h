#pragma once

namespace modDoLivery {

// Assigns the branding values of modLivery, then calls initIcons.
void doLivery();
// Fills the icon replacement table of the branding (this branding replaces none).
void initIcons();
// Per-build changes of the main window, run after its set-up (this branding makes none).
void doCustomChanges();

} // namespace modDoLivery
