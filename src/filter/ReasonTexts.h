#pragma once
// The translated reason texts of refusals.

#include <QString>

namespace modPebblenook::detail {

// modLanguages::getCaption(key) for a reason key such as "MSG_RULE05".
QString reasonText(const char *key);

} // namespace modPebblenook::detail
