#pragma once
// The main window's opening sequence and the dispatch of its toolbar, menu and
// banner commands by item name. Names compare without regard to letter case;
// the first matching row wins; a name without a row does nothing.

#include <QString>

namespace modMainForm {

// The opening sequence of the main window (its Open event runs it first).
void handleFormOpen();
// Branding set-up: title, website buttons, banner, File menu hidden.
void initMainForm();
// Hides the top-level "FileMenu" of the main window's menu bar.
void hideFileMenu();

// Every clicked item of the main toolbar: the website buttons open their
// addresses in the desktop's browser; other names go on to
// modProgramSpecific::handleTbMainClick.
void handleTbMainClickGlobal(const QString &name);
// Menu commands that open the information windows.
void handleMenuGlobal(const QString &name);

// One tick of the banner timer.
void handleTimBanner();
// A click on the banner.
void handleBannerMousedown();

} // namespace modMainForm
