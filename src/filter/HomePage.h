#pragma once
// The generated home page "pnhomepage.html": the current user's allowed sites
// as a grid of named pictures, each linking to its site.
// MakeHomePage(viewer) itself is declared in modPebblenook.h.

#include "filter/clsWebsite.h"

#include <QColor>
#include <QString>

namespace modPebblenook {

// File name of the generated home page in the program data folder.
inline constexpr QLatin1StringView kHomePageFile{"pnhomepage.html"};

// The main window's title that the home page sets: the program's title and the
// user's line ("User: " and the name) in the loaded language.
QString mainWindowTitle(const QString &user);

namespace pages {

// Columns of the site grid for a view `width` pixels wide and thumbnails of
// `thumbSize` pixels: the whole part of width / (thumbSize + 20), less one,
// and at least 1.
int homePageColumns(int width, int thumbSize);

// The thumbnail size a page uses for the stored "txtThumbSize" value: the value
// itself when it is from 1 to kMaxThumbSize, 200 when it is 0 or less, and
// kMaxThumbSize above that.
inline constexpr int kMaxThumbSize = 2000;
int thumbSizeFrom(int stored);

// Decides the picture a record's cell shows (ScreenshotToUse), writing a copy
// scaled to thumbSize ("Resize" + file name, JPEG data) when neither side of
// the record's picture equals thumbSize.
void preparePicture(clsWebsite &site, int thumbSize);

// The site table of the page: the records of aClsWebsites in `columns` columns.
QString siteTable(int columns, int thumbSize, const QColor &textColour);

} // namespace pages
} // namespace modPebblenook
