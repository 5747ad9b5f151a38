/*
 * Judges each navigation of the child's windows, then turns the verdict into a log line, a beep
 * and a go or no-go for the load. judgeKidNavigation checks for time-out first, then for non-web
 * schemes, then whether the address is one to judge, then the advertising list, and last the site
 * rules through isAcceptedWithoutPass. reportKidVerdict and kidVerdictLoads act on its result. The
 * generated pages are recognised only by their exact file path in the program folder.
 */
#include "filter/KidNavigation.h"

#include "core/modGlobals.h"
#include "core/modUsefulFunctions.h"
#include "filter/HomePage.h"
#include "filter/ReasonTexts.h"
#include "filter/TimeoutPage.h"
#include "filter/modPebblenook.h"

#include <QDir>
#include <QUrl>

namespace modPebblenook {

namespace {

bool isProgramFile(const QString &url, QLatin1StringView fileName)
{
    const QUrl address(url);
    // An address with a query is not the page file; e.g. the home page's file URL with "?x=1"
    // gives false.
    if (!address.isLocalFile() || !address.query().isEmpty())
        return false;
    const QString folder = modUsefulFunctions::getProgramFolder();
    if (folder.isEmpty())
        return false;
    return QDir::cleanPath(address.toLocalFile()) == QDir::cleanPath(QDir(folder).filePath(QString(fileName)));
}

} // namespace

bool isHomePageUrl(const QString &url)
{
    return isProgramFile(url, kHomePageFile);
}

bool isTimeoutPageUrl(const QString &url)
{
    return isProgramFile(url, kTimeoutPageFile);
}

bool isRecordedKidPage(const QString &url)
{
    return modUsefulFunctions::isWebScheme(QUrl(url).scheme()) && !isURLAdServer(url);
}

bool isWebPageToJudge(const QString &url, NavigationOrigin origin)
{
    if (isJudgedLikeAPage(origin))
        return modUsefulFunctions::isWebScheme(QUrl(url).scheme());
    return isURLHistoryWorthy(url, QString());
}

bool isAcceptedWithoutPass(const QString &url)
{
    const bool pass = modGlobals::bLoadingHomePage;
    // The pass is cleared only for this call and then restored, so the judgement ignores it and
    // leaves it for a generated page that is still loading.
    modGlobals::bLoadingHomePage = false;
    const bool accepted = isWebsiteAccepted(url);
    modGlobals::bLoadingHomePage = pass;
    return accepted;
}

KidVerdict judgeKidNavigation(const QString &url, NavigationOrigin origin)
{
    // Once bTimeout holds, nothing but the time-out page loads, and no verdict here is logged.
    if (bTimeout)
        return isTimeoutPageUrl(url) ? KidVerdict::TimeoutPage : KidVerdict::TimedOut;

    // Only what the child asked for beeps: a frame filled after the page had opened is refused quietly.
    const KidVerdict refused =
        origin == NavigationOrigin::PageOpened ? KidVerdict::RefusedQuietly : KidVerdict::Refused;
    if (isJudgedLikeAPage(origin) && !modUsefulFunctions::isWebScheme(QUrl(url).scheme())) {
        if (url.compare(u"about:blank", Qt::CaseInsensitive) == 0 || isHomePageUrl(url) || isTimeoutPageUrl(url))
            return KidVerdict::Unjudged;
        // Nothing else leaves the web: no other local file, data, view-source
        // or anything a program of the desktop would open.
        sCancelReason = detail::reasonText("MSG_RULE05");
        return refused;
    }
    if (!isWebPageToJudge(url, origin))
        return KidVerdict::Unjudged;
    if (isURLAdServer(url))
        return KidVerdict::AdServer;
    return isAcceptedWithoutPass(url) ? KidVerdict::Accepted : refused;
}

void reportKidVerdict(const QString &url, KidVerdict verdict)
{
    switch (verdict) {
    case KidVerdict::Accepted:
        writeLog(url, true, QString(), false, false);
        break;
    case KidVerdict::Refused:
    case KidVerdict::RefusedQuietly:
        writeLog(kidLogText(url), false, sCancelReason, false, false);
        if (verdict == KidVerdict::Refused)
            RejectPage();
        break;
    case KidVerdict::Unjudged:
    case KidVerdict::AdServer:
    case KidVerdict::TimeoutPage:
    case KidVerdict::TimedOut:
        break;
    }
}

QString kidLogText(const QString &url)
{
    if (!url.startsWith(u"data:", Qt::CaseInsensitive))
        return url;
    const qsizetype comma = url.indexOf(u',');
    // e.g. "data:text/html;base64,PGh0" becomes "data:text/html;base64,..."; with no comma, only
    // the first 64 characters are kept.
    return comma < 0 ? url.left(64) : url.left(comma) + QStringLiteral(",...");
}

bool kidVerdictLoads(KidVerdict verdict)
{
    switch (verdict) {
    case KidVerdict::Unjudged:
    case KidVerdict::Accepted:
    case KidVerdict::TimeoutPage:
        return true;
    case KidVerdict::Refused:
    case KidVerdict::RefusedQuietly:
    case KidVerdict::AdServer:
    case KidVerdict::TimedOut:
        return false;
    }
    // This is reached only for a value outside the enumeration.
    return false;
}

} // namespace modPebblenook
