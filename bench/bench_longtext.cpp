// Judging an address millions of characters long, made of the one letter that
// grows when lower-cased (capital I with a dot): the time grows in line with
// the length.

#include "bench.h"

#include "core/modDoLivery.h"
#include "core/modGlobals.h"
#include "core/modUsefulFunctions.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"

#include <QElapsedTimer>
#include <memory>

using namespace modPebblenook;

PN_BENCH("filter_long_text")
{
    modDoLivery::doLivery();
    modLanguages::setMessages();
    auto site = std::make_shared<clsWebsite>();
    site->URL = QStringLiteral("http://www.site.example/games/");
    setWebsites({site});
    // A home page built by an earlier measurement leaves its one-time pass behind.
    modGlobals::bLoadingHomePage = false;

    for (const qsizetype length : {qsizetype(1'000'000), qsizetype(4'000'000)}) {
        const QString url = QStringLiteral("http://www.site.example/games/") + QString(length, QChar(0x130))
                            + QStringLiteral(".html");
        std::vector<double> ms;
        for (int run = 0; run < 5; ++run) {
            // A new text each time, so that nothing of the last judgement is reused.
            const QString fresh = QString(url.constData(), url.size());
            QElapsedTimer timer;
            timer.start();
            const bool judged = isURLHistoryWorthy(fresh, QString()) && !isURLAdServer(fresh);
            const bool accepted = judged && isWebsiteAccepted(fresh);
            ms.push_back(timer.nsecsElapsed() / 1e6);
            if (accepted)
                std::printf("unexpected: accepted\n");
        }
        bench::report(QStringLiteral("filter_decision_dotted_i_%1m").arg(length / 1'000'000), bench::median(ms),
                      QStringLiteral("ms"));
    }
    aClsWebsites.clear();
}
