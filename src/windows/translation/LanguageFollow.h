#pragma once
// A window open while the parent picks another language in the chooser hears
// of it in Qt's own way: the chooser, once the language is loaded, sends every
// other window a LanguageChange event. A window that follows the change shows
// its texts anew in that language (its translation, and the texts it composes
// itself) and fits them as at its opening.

#include <QString>
#include <functional>

class QWidget;

namespace languageFollow {

// Runs `showTexts` whenever `window` hears of a language change, for as long
// as the window lives.
void follow(QWidget *window, std::function<void()> showTexts);
// The same for a window whose texts are all its translation (translateForm
// with its key prefix).
void follow(QWidget *window, const QString &prefix);

} // namespace languageFollow
