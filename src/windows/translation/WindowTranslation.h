#pragma once
// The translation of whole windows: the loaded language written into an open
// window, and the texts a window shows listed as language-file entry lines.
// The window's controls come from its TranslatableForm registry (FormControls.h).

#include <QString>
#include <functional>

class QWidget;

namespace modLanguages {

// Writes the loaded language into a window's title, controls, tabs, tool buttons
// and menus (two levels). A key without a non-empty translation leaves the
// text as the window shows it. Separators in menus keep no text. Controls whose
// captions need more room than designed grow to fit (CaptionFit.h).
void translateForm(QWidget *window, const QString &prefix);
// translateForm for a window that may show another language already (one
// picked while it is open): a text this language does not translate goes back
// to what the window showed before its first translation, so the window says
// what it says when opened anew in this language.
void retranslateForm(QWidget *window, const QString &prefix);
// The texts the window shows, as language-file entry lines under the keys that
// translateForm looks them up by.
QString getLangXML(QWidget *window, const QString &prefix);

// Run by translateForm after any window translated with the prefix "FRMMAIN":
// the main window installs its list-column set-up here. Empty by default.
extern std::function<void()> mainFormTranslated;

} // namespace modLanguages
