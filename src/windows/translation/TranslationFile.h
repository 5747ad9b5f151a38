#pragma once
// The English translation file: the texts the program's windows show now and
// the program's own default messages, for a translator to work from.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace modProgramSpecific {

// A window of the translation file: its key prefix and its accessor, which
// opens the window when it is not open.
struct TranslatorWindow {
    QString prefix;
    std::function<QWidget *()> open;
};

// The key prefixes of the file's windows, in the file's order: "FRMMAIN",
// "FRMADD", "FRMBROWSER", "FRMNEWBROWSER", "FRMPASS", "FRMSCREENSHOT",
// "FRMSETTINGS", "FRMSITES".
const QStringList &translatorWindowPrefixes();

// Opens each window through its accessor (in the given order, leaving it
// open), writes "Translation<program number>.txt" with the windows' lines and
// the program's default messages into the translator folder, and opens it.
// False when the file could not be written.
bool makeLanguageFile(const QList<TranslatorWindow> &windows);

} // namespace modProgramSpecific
