#pragma once
// How a stored setting is named to the parent: as the program's windows show
// it, in the chosen language ("User Anna: Session limit"), or by the name it is
// stored under where no window gives it a caption.

#include <QString>

namespace settingCaptions {

// The stored name (a global setting's key, or a user's name and a setting's
// name run together) as the parent knows it.
QString shownName(const QString &storedName);

} // namespace settingCaptions
