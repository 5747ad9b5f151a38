#pragma once
// The help of a language that has none of its own. The help window shows the
// help of the language its texts are in; where that language has no help (a
// language file without a help item, a "Help.xml" without the language), the
// English help stands in, and where no help can be found at all, a page that
// says so, never an empty one.

#include <QString>

namespace modLanguages {

// Puts the English help into strHelpFile: from the English group of the
// program's language file when the program ships one, else of "Help.xml"
// when the data folder holds it, else the program's own English help
// (LoadHelpLocal); the first that holds help. Where none does, strHelpFile
// becomes noHelpPage().
void LoadEnglishHelpInstead();

// A page that says that no help was found, in the language of the texts.
QString noHelpPage();

} // namespace modLanguages
