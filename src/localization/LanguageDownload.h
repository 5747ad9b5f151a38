#pragma once
// Putting the language files in place: "Localization.xml", "LocalizationGlobal.xml"
// and "Help.xml" in the program data folder, copied from the bundle when the
// program's version changed, or downloaded from the translation-file service.

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace modProgramSpecific {

// Document numbers of the program's language file and of its help file at the
// translation-file service; 0 stands for "no document" (a placeholder file is
// written instead of a request).
extern int lvLanguageID;      // 108
extern int lvLanguageHelpID;  // 109

} // namespace modProgramSpecific

namespace modLanguages {

// Keeps the three language files in step with the program's version: when the
// version changed since the last copy, or a file is missing, copies the bundle
// translations (a help file of another version then goes), or (in a build
// without them) asks and downloads each file that is missing or of another
// version (and tells the user of the downloads that failed). A file of another
// version stays until its successor is in place.
void createLanguageFiles();

// Each fetches one file from the service; true when the file was written. A
// reply replaces the stored file (all at once) only when it is whole, begins
// with the XML declaration and reads as a file of its kind (a language file,
// or a help file); otherwise the old file stays and the failure is kept for
// takeDownloadFailures.
bool downloadLanguageShared();  // "LocalizationGlobal.xml"
bool DownloadLanguageLocal();   // "Localization.xml"
bool DownloadLanguageHelp();    // "Help.xml"

// The failures of the downloads since the last call, one line per failed file
// (which file, why, and that the previous file was kept, or that there was
// none), for the user; "" when none failed. The lines are forgotten once taken.
QString takeDownloadFailures();

// Fetches "Help.xml" when missing, then the program and the shared file; true
// only when every download that ran succeeded.
bool downloadLanguageFiles();

// "#googtrans/en/" and the loaded language's code when the product website is
// the maker's own and the language is not English; otherwise empty.
QString googleLangString();

// The program's major and minor version numbers written together ("10" for 1.0).
QString appVersionText();

// Where createLanguageFiles takes the two bundle translations from: the
// bundle's "Localization.txt" and "LocalizationGlobal.txt" unless a test
// replaced them. Empty functions put the bundle back.
void setBundleTranslations(std::function<QString()> program, std::function<QString()> shared);

// Host (and optional port) of the translation-file service; the build setting
// PEBBLENOOK_TRANSLATION_HOST unless a test replaced it.
QString translationHost();
void setTranslationHost(const QString &host);

// Address of a page of the service with its query, each value URL-encoded:
// http://host/page?key1=value1&key2=value2
QString translationPageURL(const QString &page, const QList<QPair<QString, QString>> &query);

} // namespace modLanguages
