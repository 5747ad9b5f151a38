#pragma once
// The application's set-up at launch, before the first window is chosen.

namespace modLivery {

// Fills the branding values, runs the program's own set-up, loads the built-in
// messages, prepares the settings store (creating it when its file is missing),
// lists the languages and loads the chosen one ("Language", English by
// default) with its help page.
void eventAppOpen();

// True when the settings store's file exists, so that settings can be kept.
bool settingsStoreReady();

} // namespace modLivery
