#include "filter/TimeoutPage.h"

#include "core/Settings.h"
#include "core/modGlobals.h"
#include "core/modLivery.h"
#include "core/modUsefulFunctions.h"
#include "filter/PageStyle.h"
#include "localization/modLanguages.h"

#include <QFile>

using modUsefulFunctions::programFile;

namespace modPebblenook {

bool MakeTimeoutPage(BrowserView &viewer)
{
    using namespace pages;
    if (modUsefulFunctions::getProgramFolder().isEmpty())
        return false;
    const QString user = settings::currentUser();
    prepareBackground(user);

    const QString pageFile = programFile(kTimeoutPageFile);
    if (pageFile.isEmpty())
        return false;
    QFile::remove(pageFile);

    // This page holds its own colour, black, for the picture backgrounds.
    const PageLook look = readPageLook(user);
    const QColor colour = pageColour(look, QColor(0, 0, 0));

    QString page;
    appendDocType(page);
    page += QStringLiteral("<html>") + EndOfLine;
    page += QStringLiteral("<head>") + EndOfLine;
    page += QStringLiteral("<title>") + htmlText(modLivery::lvProgName) + QStringLiteral(" Timeout</title>") + EndOfLine;
    page += QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />") + EndOfLine;
    appendStyle(page, look, QStringLiteral("72"));
    appendBodyOpening(page, look, colour);
    page += QStringLiteral("<table><tr><td valign='center'><center><h1>")
            + htmlText(modLanguages::getCaption(QStringLiteral("MSG_TIMEUP")))
            + QStringLiteral("</h1></center></td></tr></table>") + EndOfLine;
    page += EndOfLine;
    appendPageEnd(page);

    // The view is sent to the page file even when it could not be written, so
    // that the page the child was on goes away; the home-page pass is given
    // only to a page that is really there.
    const bool written = writePage(pageFile, page);
    if (written)
        modGlobals::bLoadingHomePage = true;
    viewer.loadFile(pageFile);
    return written;
}

} // namespace modPebblenook
