#pragma once
// What a translator works from: the English translation file of the program's
// windows and messages, an empty nine-language template, and a machine
// translation website. Both files go to the folder "Files" two levels above
// the default folder.

#include <QString>
#include <QStringList>

namespace modLanguages {

// The nine language names of the template, in order.
QStringList ListLangsShort();

// Writes the template "Localization.txt" into the output folder and opens it;
// any failure on the way ends the tool silently.
void makeTransTemplate();

// Opens a public machine-translation website in the desktop's browser.
void LaunchTransWindows(const QString &unused);

// Writes "Translation" + lvProgNumber + ".txt" into the output folder: the
// English header, the item lines (each already ended by a line end), the two
// closing lines; then opens it. False when the file could not be written.
bool writeTranslationFile(const QString &itemLines);

// The default folder: the program's own folder unless a test replaced it.
QString defaultFolder();
void setDefaultFolder(const QString &path);

// "Files" two levels above the default folder, created when missing; where
// there are not two levels above it, "Files" in the program data folder.
// Empty when no folder can be made.
QString translatorFolder();

} // namespace modLanguages
