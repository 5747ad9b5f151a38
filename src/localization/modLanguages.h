#pragma once
// The language runtime: text lookup by key in the chosen language with English
// defaults, the language list and loader. The translation of whole windows is
// the window library's (windows/translation/WindowTranslation.h).
//
// Language files ("Localization.xml", "LocalizationGlobal.xml", "Help.xml" in the
// program data folder) are read as plain text, cut by case-blind text search
// (LanguageFileText.h); they need not be well-formed XML.

#include "localization/ProgramMessages.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace modLanguages {

// ---- Module state -------------------------------------------------------------
// Set at program start to the values given here; lives until the program quits.

extern QString strLang;           // chosen language name ("" at start)
extern QString strLangLoaded;     // name of the language whose entries aLangData holds ("")
extern QString strHelpFile;       // HTML of the help page of the chosen language ("")
extern QString langTransSource;   // translation source of the loaded language ("Human")
extern QString frmCallingName;    // key prefix of the window that opened the chooser, or "Startup" ("")
extern QPointer<QWidget> frmCalling; // the window the chooser translates again (none)
extern QString langVersion;       // version text of "Localization.xml" as last loaded ("0")
extern QStringList aLangList;     // language names the chooser offers (empty)
extern QString strLangShort;      // language code of the loaded language ("en")
extern QString langVersionGlobal; // version text of "LocalizationGlobal.xml" as last loaded ("0")
extern QStringList aLangData;     // entry lines of the loaded language: program file first, then shared
extern QStringList aMessages;     // built-in default messages, each "key|text"
extern QString helpVersion;       // version text of the help source as last read ("1")

// ---- Text lookup --------------------------------------------------------------
// getCaption, getMessage and myMsgBox: see ProgramMessages.h.

// ---- Built-in defaults --------------------------------------------------------

// Fills aMessages with the general and the program message lists.
void setMessages();

// ---- Language list and loading --------------------------------------------------

// The names of the language groups of "Localization.xml" in file order (after
// rewriting that file from the bundle text "Localization.txt" when the bundle
// carries one), or the built-in list of names when the file is missing. An
// installed "LocalizationGlobal.xml" older than the program's own copy is
// replaced by it first (OlderLanguageFiles.h).
// Where the data folder holds no "Localization.xml" (it has none, or could not
// take one), or one older than the program's own, these three read the
// program's own copies in the bundle instead.
QStringList ListLangs();
// Loads the entries of the named language from "Localization.xml" and
// "LocalizationGlobal.xml" into aLangData (the first "*" of the name is ignored);
// where only the program file is installed, or the installed shared file is
// older than the program's own (whether or not the start could replace it),
// the shared texts come from the program's own shared file.
void LoadLang(const QString &name);
// The language the program's texts are in: the one last loaded (a language
// picked in the chooser is loaded before OK makes it the chosen one), else
// English, whose built-in texts show until a language is loaded (a chosen
// language that no language file knows loads nothing). The help is built for it.
QString languageShown();
// The code of the named language's group in "Localization.xml", or "".
QString getLangShort(const QString &name);
// The built-in list of language names offered when "Localization.xml" is missing.
const QStringList &builtInLanguageNames();

} // namespace modLanguages
