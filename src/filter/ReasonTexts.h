#pragma once
// The translated reason texts of refusals, looked up once per language.

#include <QString>

namespace modPebblenook::detail {

// modLanguages::getCaption(key), remembered for as long as the language
// tables and the branding values it reads stay the same.
const QString &reasonText(const char *key);

} // namespace modPebblenook::detail
