#pragma once
// The menu, toolbar and button icons: Tango icons renamed to the names the program
// asks for. A masked icon is shipped opaque with its transparency in a separate
// mask picture (white transparent, black opaque), made from the icon's alpha.

#include <QString>

// Writes every icon (and mask) into `outputFolder`; false, with a message on
// standard error, when a Tango icon is missing or a file cannot be written.
bool writeIcons(const QString &tangoFolder, const QString &outputFolder);
