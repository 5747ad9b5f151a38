/*
 * Builds the home page as HTML: a grid of the user's sites, each shown as its name over its
 * picture, with as many columns as fit the view's width. MakeHomePage reads the user's settings
 * and look, works out the thumbnail size and the column count, and asks siteTable for the grid.
 * siteTable calls preparePicture for each site; preparePicture sets the picture file the cell
 * names, resizing a picture to the thumbnail size into a "Resize" copy when neither side already
 * matches. The finished page is written into the program folder and loaded, or shown from its text
 * when it cannot be written.
 */
#include "filter/HomePage.h"

#include "core/Settings.h"
#include "core/modGlobals.h"
#include "core/modLivery.h"
#include "core/modUsefulFunctions.h"
#include "filter/BrowserWindows.h"
#include "filter/PageStyle.h"
#include "filter/SiteUrlParts.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

using modUsefulFunctions::programFile;

namespace modPebblenook {

namespace pages {

int homePageColumns(int width, int thumbSize)
{
    int columns = 1;
    if (width > thumbSize + 20)
        columns = int(double(width) / double(thumbSize + 20)) - 1;
    return columns < 1 ? 1 : columns;
}

int thumbSizeFrom(int stored)
{
    // A stored size of zero or less means the default of 200, and larger sizes are capped at
    // kMaxThumbSize.
    if (stored <= 0)
        return 200;
    return stored > kMaxThumbSize ? kMaxThumbSize : stored;
}

void preparePicture(clsWebsite &site, int thumbSize)
{
    // The cell shows the original file unless a resized copy is actually written.
    site.ScreenshotToUse = site.ScreenshotLocalFileName;
    site.ScreenshotResizeFileName = QStringLiteral("Resize") + site.ScreenshotLocalFileName;
    site.ResizeFile = modUsefulFunctions::getProgramFolder();
    if (site.ResizeFile.isEmpty())
        return;
    site.ResizeFile = programFile(site.ScreenshotLocalFileName);
    if (site.ResizeFile.isEmpty())
        return;

    // The header tells the size; most pictures already have the page's size
    // and are shown from their own file without being decoded.
    QImageReader reader(site.ResizeFile);
    const QSize size = reader.size();
    if (!size.isValid())
        return; // missing or not a picture: the cell shows the file as named
    // A 200 by 150 picture with thumbSize 200 is used as it is.
    if (size.height() == thumbSize || size.width() == thumbSize)
        return;

    const QImage picture = reader.read();
    if (picture.isNull())
        return;
    site.ScreenshotResize = modUsefulFunctions::resizeImage(picture, thumbSize, thumbSize, true, thumbSize, thumbSize);
    const QString copy = programFile(site.ScreenshotResizeFileName);
    if (copy.isEmpty() || site.ScreenshotResize.isNull())
        return;
    // From here ResizeFile names the copy, but ScreenshotToUse switches only after the JPEG bytes
    // are encoded and written.
    site.ResizeFile = copy;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The earlier copy is removed whether or not a new one gets written.
    QFile::remove(copy);
    if (site.ScreenshotResize.save(&buffer, "JPG") && writeGeneratedFile(copy, bytes))
        site.ScreenshotToUse = site.ScreenshotResizeFileName;
}

QString siteTable(int columns, int thumbSize, const QColor &textColour)
{
    // An empty list gives no table at all, not an empty one.
    if (aClsWebsites.isEmpty())
        return QString();
    QString table = QStringLiteral("<table>") + EndOfLine;
    // p is the 1-based column the next cell goes in: a row opens when p is 1 and closes when p
    // reaches `columns`.
    int p = 1;
    for (const WebsitePtr &site : std::as_const(aClsWebsites)) {
        if (!site)
            continue;
        preparePicture(*site, thumbSize);
        if (p == 1)
            table += QStringLiteral("<tr>") + EndOfLine;
        // Only a web address is linked: any other (a script, a local file)
        // shows as picture and name alone.
        const bool linked = detail::isWebScheme(site->URL);
        const QString open = linked ? QStringLiteral("<a href='") + htmlText(site->URL) + QStringLiteral("'>") : QString();
        const QString close = linked ? QStringLiteral("</a>") : QString();
        table += QStringLiteral("<td><table cellspacing='15'>") + EndOfLine;
        table += QStringLiteral("<tr><td valign=top>") + open + QStringLiteral("<h1>") + htmlText(site->Name)
                 + QStringLiteral("</h1>") + close + QStringLiteral("</td></tr>") + EndOfLine;
        table += QStringLiteral("<tr><td valign=top>") + open + QStringLiteral("<img border='5' src='")
                 + srcName(site->ScreenshotToUse) + QStringLiteral("' style=\"border-color: rgb(")
                 + rgbText(textColour) + QStringLiteral(");\">") + close + QStringLiteral("</td></tr>") + EndOfLine;
        table += QStringLiteral("</table></td>") + EndOfLine;
        if (p == columns) {
            table += QStringLiteral("</tr>") + EndOfLine;
            p = 1;
        } else {
            ++p;
        }
    }
    // Pads the last row: with 3 columns and 4 sites, p ends at 2, so 3 - 2 + 1 = 2 empty cells are
    // added.
    if (p > 1) {
        for (int i = 0; i < columns - p + 1; ++i)
            table += QStringLiteral("<td></td>");
        table += QStringLiteral("</tr>");
    }
    table += QStringLiteral("</table>");
    return table;
}

} // namespace pages

QString mainWindowTitle(const QString &user)
{
    return modLivery::lvProgramTitle + QStringLiteral(" | ") + modLanguages::getCaption(QStringLiteral("MSG_USER"))
        + QStringLiteral(": ") + user;
}

void MakeHomePage(BrowserView &viewer)
{
    using namespace pages;
    followCurrentUser();
    const QString user = settings::currentUser();

    if (BrowserWindows *windows = browserWindows())
        windows->showMainUser(user);

    const int thumbSize = thumbSizeFrom(settings::number(settings::Key::txtThumbSize, user));
    const int columns = homePageColumns(viewer.viewWidth(), thumbSize);

    QString pageFile;
    // pageFile stays empty when there is no program folder or programFile gives no path.
    if (!modUsefulFunctions::getProgramFolder().isEmpty()) {
        prepareBackground(user);
        pageFile = programFile(kHomePageFile);
        if (!pageFile.isEmpty())
            QFile::remove(pageFile);
    }

    const PageLook look = readPageLook(user);
    cColor = pageColour(look, cColor);

    QString page;
    // The reserve is 4096 characters for the frame plus about 600 per site cell.
    page.reserve(4096 + 600 * aClsWebsites.size());
    appendDocType(page);
    page += QStringLiteral("<html>") + EndOfLine;
    page += QStringLiteral("<head>") + EndOfLine;
    page += QStringLiteral("<title>") + htmlText(modLivery::lvProgName) + QStringLiteral(" Homepage</title>") + EndOfLine;
    appendStyle(page, look, settings::text(settings::Key::txtTextSize, user));
    appendBodyOpening(page, look, cColor);
    page += siteTable(columns, thumbSize, look.textColour);
    page += EndOfLine;
    appendPageEnd(page);

    // The home-page pass is given only to a page that is really there to load.
    if (writePage(pageFile, page)) {
        // The flag is set only on the load path, never when the page is shown from its text.
        modGlobals::bLoadingHomePage = true;
        viewer.loadFile(pageFile);
    } else {
        // A folder that takes no file (the parent has been told) leaves no
        // blank window: the page shows from its text, as the home page.
        viewer.showPageText(page, pageFile);
    }
}

} // namespace modPebblenook
