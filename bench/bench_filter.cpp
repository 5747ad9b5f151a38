// Filter engine figures: one navigation decision, loading the advertising
// list, loading the built-in site list.

#include "bench.h"

#include "core/modDefaults.h"
#include "core/modDoLivery.h"
#include "core/modPrefsStore.h"
#include "filter/AdServerIndex.h"
#include "filter/SiteListText.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"

#include <QElapsedTimer>
#include <chrono>
#include <memory>

using namespace modPebblenook;

namespace {

// A hosts file of the usual public block-list shape: a header, comments,
// loopback lines, 0.0.0.0 lines, CRLF ends, some lines with two names.
QString generatedHostsFile(int lines)
{
    QString text;
    text.reserve(lines * 34);
    text += QStringLiteral("# Advertising and tracking hosts\r\n127.0.0.1 localhost\r\n::1 localhost\r\n");
    for (int i = 3; i < lines; ++i) {
        if (i % 1000 == 0)
            text += QStringLiteral("# section %1\r\n").arg(i);
        else if (i % 3 == 0)
            text += QStringLiteral("0.0.0.0 ads%1.tracker%2.example\r\n").arg(i).arg(i % 97);
        else if (i % 17 == 0)
            text += QStringLiteral("127.0.0.1 a%1.example b%1.example\r\n").arg(i);
        else
            text += QStringLiteral("127.0.0.1 adhost%1.example\r\n").arg(i);
    }
    return text;
}

// 100 sites: every fifth one with all rules on, the others with some allowed.
void hundredSites()
{
    QList<WebsitePtr> sites;
    for (int i = 0; i < 100; ++i) {
        auto site = std::make_shared<clsWebsite>();
        site->URL = QStringLiteral("https://www.kids%1.example/learn/").arg(i);
        site->AllowPageChange = i % 5 != 0;
        site->AllowSubDirs = i % 5 != 0;
        site->AllowParallel = i % 2 == 0;
        site->AllowSubDomains = i % 3 == 0;
        site->AllowPreDirs = i % 4 == 0;
        site->AllowPopups = true;
        sites.append(site);
    }
    setWebsites(sites);
}

// The navigation a page load goes through in a kid-mode window.
bool decide(const QString &url)
{
    if (!isURLHistoryWorthy(url, QString()))
        return true;
    if (isURLAdServer(url))
        return false;
    return isWebsiteAccepted(url);
}

} // namespace

PN_BENCH("filter")
{
    modDoLivery::doLivery();
    modLanguages::setMessages();
    aAdServers.clear();
    const QString hosts = generatedHostsFile(170000);

    std::vector<double> loadMs;
    for (int run = 0; run < 7; ++run) {
        // As at program start: an empty list and an empty index.
        aAdServers.clear();
        isAdServerDomain(QString());
        QElapsedTimer timer;
        timer.start();
        appendAdServers(hosts);
        loadMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    bench::report(QStringLiteral("adservers_load_170k_lines"), bench::median(loadMs), QStringLiteral("ms"));
    bench::report(QStringLiteral("adservers_entries"), aAdServers.size(), QStringLiteral("entries"));

    hundredSites();
    // A browsing mix: pages of allowed sites (spread over the list), pages the
    // rules refuse, unknown sites, advertising pages, and pictures and scripts
    // that the page test passes at once.
    QStringList urls;
    for (int i = 0; i < 100; i += 7) {
        urls << QStringLiteral("https://www.kids%1.example/learn/").arg(i)
             << QStringLiteral("https://www.kids%1.example/learn/games/index.html").arg(i)
             << QStringLiteral("https://www.kids%1.example/learn/page.php?id=%1&x=2").arg(i)
             << QStringLiteral("https://www.kids%1.example/").arg(i)
             << QStringLiteral("https://www.kids%1.example/img/logo.png").arg(i)
             << QStringLiteral("https://cdn.kids%1.example/learn/main.js").arg(i);
    }
    urls << QStringLiteral("https://www.unknown.example/") << QStringLiteral("http://adhost1001.example/banner.html")
         << QStringLiteral("http://x.ads3000.tracker90.example/") << QStringLiteral("https://ads.kids7.example/x.html");

    int accepted = 0;
    for (int warm = 0; warm < 1000; ++warm)
        accepted += decide(urls.at(warm % urls.size()));

    using clock = std::chrono::steady_clock;
    std::vector<double> samples;
    const int rounds = 4000;
    samples.reserve(size_t(rounds) * size_t(urls.size()));
    for (int r = 0; r < rounds; ++r) {
        for (const QString &url : std::as_const(urls)) {
            const auto start = clock::now();
            accepted += decide(url);
            samples.push_back(std::chrono::duration<double, std::micro>(clock::now() - start).count());
        }
    }
    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    bench::report(QStringLiteral("filter_decision_median"), bench::median(samples), QStringLiteral("us"));
    bench::report(QStringLiteral("filter_decision_p90"), sorted.at(sorted.size() * 9 / 10), QStringLiteral("us"));

    // Judged pages only (pictures and scripts excluded).
    std::vector<double> judged;
    for (int r = 0; r < rounds / 4; ++r) {
        for (const QString &url : std::as_const(urls)) {
            if (!isURLHistoryWorthy(url, QString()))
                continue;
            const auto start = clock::now();
            accepted += decide(url);
            judged.push_back(std::chrono::duration<double, std::micro>(clock::now() - start).count());
        }
    }
    bench::report(QStringLiteral("filter_judged_page_median"), bench::median(judged), QStringLiteral("us"));

    // Every address seen for the first time (a query number makes each one
    // new), so no part of an address is already known.
    std::vector<double> fresh;
    for (int r = 0; r < 200; ++r) {
        for (const QString &url : std::as_const(urls)) {
            const QString once = url + (url.contains(u'?') ? u'&' : u'?') + QStringLiteral("n=%1").arg(r);
            const auto start = clock::now();
            accepted += decide(once);
            fresh.push_back(std::chrono::duration<double, std::micro>(clock::now() - start).count());
        }
    }
    bench::report(QStringLiteral("filter_decision_fresh_url_median"), bench::median(fresh), QStringLiteral("us"));
    if (accepted < 0)
        std::printf("unreachable\n");
    setWebsites({});
    aAdServers.clear();
}
