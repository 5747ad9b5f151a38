#pragma once
// The program's data set up as the start-up does it, in the data folder of the
// moment (the test's own XDG_DATA_HOME, or a TempDataHome made before).

namespace pnTest {

// Branding, the English messages, and the settings store in the data folder
// (the one there kept, or a new empty one). Both let go of a user that kid
// mode of an earlier test still holds.
void prepareProgram();

// An empty settings store in the data folder: the store pointed at it, any
// store file there removed, and a new one created.
void freshSettingsStore();

} // namespace pnTest
