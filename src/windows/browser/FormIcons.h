#pragma once
// Applying the branding's icon table (core/modIcons.h) to a window.

#include "core/modIcons.h"

class QWidget;

namespace modIcons {

// Gives every tool button (separators included), bevel button and menu item of
// the first two menu levels the picture the table holds for PREFIX_name. Items
// the table does not name keep their icons.
void changeFormIcons(QWidget *window, const QString &prefix);

} // namespace modIcons
