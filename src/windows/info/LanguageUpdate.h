#pragma once
// What the language chooser's four hidden buttons do: check the
// translation-file service for a newer language file, open its page for
// contributing a translation, make the translator files, list the languages.

#include "windows/translation/TranslationFile.h"

#include <QString>
#include <functional>

namespace languageUpdate {

// True when the major.minor text offered is newer than the local one; false
// when either is not two whole numbers joined by ".".
bool isNewerVersion(const QString &offered, const QString &local);

// Asks the service whether a newer program language file than the loaded one exists.
bool newLangVersion();

// "Check for updates": when the service has a newer file, downloads the
// language files, reloads the current language and, through loadHelp, its help
// page, and tells the user the new version; otherwise says there is none.
void cmdUpdates_Action(const std::function<void(const QString &language)> &loadHelp);

// "Add a translation": the service's page for contributing one, in the browser.
void cmdTrans_Action();

// "Make File": the translation file of the given windows (the chooser passes
// the eight of translatorWindowPrefixes, in that order), the template, the
// translation website.
void PushButton1_Action(const QList<modProgramSpecific::TranslatorWindow> &windows);

// "List Langs": writes the offered language names into "langs.txt" in the
// default folder and opens it.
void PushButton2_Action();

} // namespace languageUpdate
