// Which loads are pages to judge.

#include "filter/modPebblenook.h"

#include <QtTest>

class TestPageTest : public QObject {
    Q_OBJECT

private slots:
    void tellsPagesFromOtherLoads_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("page");

        // Each row pairs an address with whether isURLHistoryWorthy must take it as a page. Scheme
        // and host case do not matter; .html, .htm, .asp and .php files and addresses ending in
        // '/' are pages, while .aspx, .png and a folder without '/' are not; page.php?id=2&x=1 is
        // a page but page.php?v=1.5 is not; "tenletters" (10 letters) passes but "averylongname"
        // (13) does not; ad-named hosts, other schemes and an address without a scheme are
        // refused.
        const struct {
            const char *url;
            bool page;
        } rows[] = {
            {"http://www.site.example/", true},
            {"http://www.site.example/games/index.html", true},
            {"HTTPS://WWW.SITE.EXAMPLE/INDEX.HTML", true},
            {"http://www.site.example/page.php?id=2&x=1", true},
            {"http://www.site.example/watch?v=abc", true},
            {"http://www.site.example/#top", true},
            {"http://site.example/x.html", true},
            {"http://localhost/x.html", true},
            {"http://www.site.example/old.asp", true},
            {"http://www.site.example/old.htm", true},
            {"http://www.site.example/games", false},
            {"http://www.site.example", false},
            {"http://www.site.example/page.php?v=1.5", false},
            {"http://www.site.example/page.aspx", false},
            {"http://www.site.example/img/logo.png", false},
            {"http://ads.site.example/x.html", false},
            {"http://Analytics.site.example/", false},
            {"http://advertisements.site.example/", false},
            {"http://averylongname.site.example/x.html", false},
            {"http://tenletters.site.example/x.html", true},
            {"http://averylonghostname.example/x.html", true},
            {"http://averylonghostname/x.html", false},
            {"http://www.site.example/x.html?pyv_watch_request_ad=1", false},
            {"about:blank", false},
            {"file:///home/child/.local/share/Pebblenook/pnhomepage.html", false},
            {"data:text/html,<p>hi</p>", false},
            {"javascript:void(0)", false},
            {"www.site.example/index.html", false},
        };
        // The address is also the row's data tag, so a failing row names it.
        for (const auto &row : rows)
            QTest::newRow(row.url) << QString::fromUtf8(row.url) << row.page;
    }

    void tellsPagesFromOtherLoads()
    {
        QFETCH(QString, url);
        QFETCH(bool, page);
        // The second argument is passed empty in every row.
        QCOMPARE(modPebblenook::isURLHistoryWorthy(url, QString()), page);
    }

    // Hosts that are their own site's domain (under a public suffix, or an
    // address): the test still takes only the first label off the host, so
    // that the host's dots never make up the extension and "/watch" addresses
    // stay pages on every host.
    void hostsThatAreTheirOwnDomain_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("page");

        // Hosts under public suffixes, IP addresses, ports and user names: /watch paths and files
        // stay pages, while folders without '/', pictures, ad-named or over-long first labels and
        // the pyv_watch_request_ad query do not.
        const struct {
            const char *url;
            bool page;
        } rows[] = {
            {"http://kids.github.io/watch?v=abc", true},
            {"https://KIDS.GITHUB.IO/Watch?v=abc", true},
            {"http://bbc.co.uk/watch?v=abc", true},
            {"http://www.bbc.co.uk/watch?v=abc", true},
            {"http://shop.com.au/watch", true},
            {"http://192.168.1.20/watch?v=abc", true},
            {"http://127.0.0.1:8080/watch?v=abc", true},
            {"http://user@kids.github.io:8080/watch?v=abc", true},
            {"http://kids.github.io/", true},
            {"http://kids.github.io/games/index.html", true},
            {"http://192.168.1.20/", true},
            {"http://kids.github.io/games", false},
            {"http://kids.github.io/img/logo.png", false},
            {"http://192.168.1.20/img/logo.png", false},
            {"http://ads.github.io/watch?v=abc", false},
            {"http://averylongname.github.io/watch?v=abc", false},
            {"http://kids.github.io/watch?pyv_watch_request_ad=1", false},
        };
        for (const auto &row : rows)
            QTest::newRow(row.url) << QString::fromUtf8(row.url) << row.page;
    }

    void hostsThatAreTheirOwnDomain()
    {
        QFETCH(QString, url);
        QFETCH(bool, page);
        // Same check as tellsPagesFromOtherLoads, over these rows.
        QCOMPARE(modPebblenook::isURLHistoryWorthy(url, QString()), page);
    }
};

QTEST_GUILESS_MAIN(TestPageTest)
#include "tst_pagetest.moc"
