#pragma once
// What a crash left of a making of the settings file (modPrefsStore): the file
// built under a temporary name beside "prefs.rsd", and SQLite's journal of it.

namespace modPrefsStore {

// Removes those beside DBPrefs, nothing else. When no store stands at DBPrefs,
// the newest of them that holds a whole settings store (it was complete, only
// not renamed yet) takes the store's name first. At start only, while this copy
// holds the data folder: then no other copy can be making the file.
void removeLeftovers();

} // namespace modPrefsStore
