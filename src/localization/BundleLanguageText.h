#pragma once
// The bundle's program translations ("Localization.txt"), as the language list
// installs them.

#include <QByteArray>

namespace modLanguages::langfile {

// The whole bundle text, read once per run; empty when it is not shipped.
QByteArray bundleProgramLanguageText();

} // namespace modLanguages::langfile
