#pragma once
// The application's set-up at launch, before the first window is chosen.

namespace modLivery {

// Fills the branding values, runs the program's own set-up, loads the built-in
// messages, prepares the settings store (creating it when its file is missing,
// setting a damaged one aside for a fresh one, telling the parent either way),
// lists the languages and loads the chosen one ("Language", English by
// default) with its help page.
void eventAppOpen();

// True when the settings store opens and its table can be read, so that settings can be kept:
// the verdict eventAppOpen reached (one check, one busy wait on a locked store).
bool settingsStoreReady();

} // namespace modLivery
