#pragma once
// Where a picture the parent chose as the home-page background is kept: a copy
// in the program data folder under the picture's own name, unless that name
// belongs to one of the program's own files.

#include <QString>

namespace settingsBackground {

// Copies the picture the parent chose for user into the program data folder
// and returns the copy's path, or "" when nothing was copied (no folder, a
// name that is not a picture file's, a failed copy). The copy keeps the chosen
// file's name unless that name is one the program writes itself (settings,
// log, pages, language files, site pictures, preset backgrounds) or names a
// file already there that is not user's chosen background, or that is also
// another user's; then it is "chosen1", "chosen2" ... with the picture's
// extension. Names are compared as the file system compares them. A picture
// already in the folder is used where it is, unless it is another user's: then
// it is copied.
QString copyChosenPicture(const QString &chosen, const QString &user);

// True when the program writes files of this name itself.
bool isProgramFileName(const QString &name);

} // namespace settingsBackground
