#pragma once
// The help page: one HTML page with a table of contents, built from a help
// source in the layout of the language files and kept in
// modLanguages::strHelpFile for the help window. Three builders differ only in
// where the help comes from.

#include <QString>

namespace modLanguages {

// The help of the named language from "Help.xml" in the program data folder
// (the first "*" of the name is ignored). A missing file changes nothing; a file
// without the language gives an empty page.
void LoadHelp(const QString &language);
// The English help, from "HelpEN.xml" in the default folder when it exists,
// else from the bundle's "HelpEN.txt". An empty source changes nothing.
void LoadHelpLocal();
// The "<APP_HELP_HTML>" item of the named language in "Localization.xml",
// which is first written anew from the bundle's "Localization.txt" (read from
// the bundle itself when the data folder takes no copy). An empty source
// changes nothing.
void LoadHelpLocalNew(const QString &language);

namespace helpPage {

// How a builder reads its source.
enum class Source {
    HelpFile,     // all of the group's items are the help; the contents heading in a Helvetica h3
    LocalEnglish, // as HelpFile, contents not wrapped
    LanguageFile, // only the group's first "<APP_HELP_HTML>" item; groups without one are passed over
};

// The page built from a whole source text for the named language; empty when
// no group of that name holds help. `version` receives the source's file
// version when it states one.
QString build(const QString &sourceText, const QString &language, Source source, QString *version = nullptr);

} // namespace helpPage

} // namespace modLanguages
