#pragma once
// Module-wide state shared by several windows.

#include <QImage>
#include <QString>

namespace modGlobals {

extern QString screenURL;      // address the thumbnail grabber loads
extern QImage screenshot;      // thumbnail handed from the grabber to the add-website dialog
extern bool screenCompleted;   // the grabber has delivered its thumbnail
extern QString lastFolder;     // folder of the picture chosen last in a picture chooser
extern bool bLoadingHomePage;  // a generated page is being loaded

} // namespace modGlobals
