#pragma once
// The English translation file: the texts the program's windows show now and
// the program's own default messages, for a translator to work from.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace modProgramSpecific {

// A window of the translation file: its key prefix, its accessor, which opens
// the window when it is not open, and how a window that the accessor opened
// for the file is ended (none: its own close, and it is deleted).
struct TranslatorWindow {
    QString prefix;
    std::function<QWidget *()> open;
    std::function<void(QWidget *)> end = {};
};

// The key prefixes of the file's windows, in the file's order: "FRMMAIN",
// "FRMADD", "FRMBROWSER", "FRMNEWBROWSER", "FRMPASS", "FRMSCREENSHOT",
// "FRMSETTINGS", "FRMSITES".
const QStringList &translatorWindowPrefixes();

// Opens each window through its accessor (in the given order) and reads its
// lines; then ends the windows it opened and gives every other window back
// whether it showed, its state and the activation, so that the windows are as
// they were. Writes "Translation<program number>.txt" with the windows' lines
// and the program's default messages into the translator folder, and opens it.
// False when the file could not be written.
bool makeLanguageFile(const QList<TranslatorWindow> &windows);

} // namespace modProgramSpecific
