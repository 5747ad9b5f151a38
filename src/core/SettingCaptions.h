#pragma once
// How a stored setting is named to the parent: as the program's windows show
// it, in the chosen language ("User Anna: Session limit", "Connection Settings:
// Port"), the settings the program keeps for itself by captions of their own;
// by the name it is stored under only where no caption exists at all (a name
// of another program's, or a language without the caption).

#include <QString>

namespace settingCaptions {

// The stored name (a global setting's key, or a user's name and a setting's
// name run together) as the parent knows it.
QString shownName(const QString &storedName);

} // namespace settingCaptions
