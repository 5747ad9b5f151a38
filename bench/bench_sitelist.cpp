// Site list figure: loading the built-in list with its thumbnails already in
// the program data folder.

#include "bench.h"

#include "core/modDefaults.h"
#include "core/modDoLivery.h"
#include "core/modPrefsStore.h"
#include "filter/SiteListText.h"
#include "filter/modPebblenook.h"

#include <QElapsedTimer>

using namespace modPebblenook;

PN_BENCH("sitelist")
{
    modDoLivery::doLivery();
    modPrefsStore::setDBPaths();
    modPrefsStore::createDatabase();
    modDefaults::strDefaultWebsites = builtInSiteListText();
    QElapsedTimer first;
    first.start();
    LoadPages(); // extracts the built-in thumbnails into the data folder
    bench::report(QStringLiteral("loadpages_13_builtin_first_in_run"), first.nsecsElapsed() / 1e6,
                  QStringLiteral("ms"));

    std::vector<double> ms;
    for (int run = 0; run < 15; ++run) {
        QElapsedTimer timer;
        timer.start();
        LoadPages();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    bench::report(QStringLiteral("loadpages_13_builtin"), bench::median(ms), QStringLiteral("ms"));

    // Pictures not yet scaled in this run (as at start-up): a new thumbnail size each time.
    std::vector<double> uncached;
    for (int run = 0; run < 9; ++run) {
        modPrefsStore::savePrefsData(QStringLiteral("DefaulttxtThumbSize"), QString::number(190 + run));
        QElapsedTimer timer;
        timer.start();
        LoadPages();
        uncached.push_back(timer.nsecsElapsed() / 1e6);
    }
    modPrefsStore::savePrefsData(QStringLiteral("DefaulttxtThumbSize"), QStringLiteral("200"));
    bench::report(QStringLiteral("loadpages_13_builtin_unscaled"), bench::median(uncached), QStringLiteral("ms"));
    bench::report(QStringLiteral("loadpages_sites"), aClsWebsites.size(), QStringLiteral("sites"));
    aClsWebsites.clear();
}
