// The advertising-server list and the pop-up rule.

#include "FilterFixture.h"

#include "filter/AdServerIndex.h"
#include "filter/SiteListText.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"

#include <QtTest>

using namespace modPebblenook;
using filterTest::site;

class TestAdServers : public QObject {
    Q_OBJECT

private slots:
    // Sets the message texts once, because the pop-up rows compare sCancelReason with texts such
    // as "Not in Allowed List".
    void initTestCase() { modLanguages::setMessages(); }
    void init()
    {
        aAdServers.clear();
        aClsWebsites.clear();
        // A marker reason lets a row tell a judgement that set no reason (the "unchanged" rows)
        // from one that wrote a new reason.
        sCancelReason = QStringLiteral("(earlier reason)");
    }

    void readsHostsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries");

        // Each text must be read into exactly these entries, in this order: the loopback address
        // and the comment line add nothing.
        QTest::newRow("loopback lines, comment, empty line")
            << "127.0.0.1 adhost.example\n# comment\n\n127.0.0.1 ads.site.example\n"
            << QStringList{"adhost.example", "ads.site.example"};
        // Tabs and a carriage return before "\n" act as blanks, so runs of them between the
        // address and the name still give one clean name.
        QTest::newRow("CRLF and tabs") << "127.0.0.1\tadhost.example\r\n127.0.0.1\t \tads.site.example\r\n"
                                       << QStringList{"adhost.example", "ads.site.example"};
        // Each of these first words is an address and is dropped, and the last line is read
        // although no "\n" ends it.
        QTest::newRow("0.0.0.0 and IPv6") << "0.0.0.0 adhost.example\n::1 tracker.example\nfe80::1%lo0 beacon.example"
                                          << QStringList{"adhost.example", "tracker.example", "beacon.example"};
        QTest::newRow("several names and a trailing comment")
            << "127.0.0.1 a.example b.example # known trackers\n"
            << QStringList{"a.example", "b.example"};
        QTest::newRow("indented comment") << "  # word\n" << QStringList{};
        QTest::newRow("bare names") << "adhost.example\ncafe.example\n"
                                    << QStringList{"adhost.example", "cafe.example"};
        // A name is kept even when it is "localhost"; only the address before it is dropped.
        QTest::newRow("localhost stays an entry") << "127.0.0.1 localhost" << QStringList{"localhost"};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void readsHostsText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        appendAdServers(text);
        // The list is compared as an ordered list, so both order and repeats count.
        QCOMPARE(aAdServers, entries);
    }

    // Loading the same line twice gives two entries, because names are not merged on append.
    void appendsOnEveryLoad()
    {
        appendAdServers(u"127.0.0.1 adhost.example");
        appendAdServers(u"127.0.0.1 adhost.example");
        QCOMPARE(aAdServers.size(), 2);
    }

    // The bundled list must be long, must leave out "localhost", and must not match any site on
    // the built-in allowed-site list.
    void loadsTheBundleListWithoutOurOwnSites()
    {
        loadAdServers();
        QVERIFY(aAdServers.size() > 100);
        QVERIFY(!aAdServers.contains(QStringLiteral("localhost"), Qt::CaseInsensitive));
        for (const SiteListRecord &site : parseSiteList(builtInSiteListText()))
            QVERIFY2(!isURLAdServer(site.url), qPrintable(site.url));
    }

    void matchesDomains_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("advert");

        // The rows fix the matching rule: a URL is an advert when its host less its first label is
        // listed, or when a two-label host is itself listed. So "a.b.adhost.example" looks up
        // "b.adhost.example" and is not matched, and "ads.site.example" looks up "site.example"
        // and is not matched either.
        QTest::newRow("two labels, www") << "http://www.adhost.example/banner.html" << true;
        QTest::newRow("two labels, bare") << "http://adhost.example/" << true;
        QTest::newRow("two labels, four-label host") << "http://a.b.adhost.example/x.html" << false;
        QTest::newRow("three labels, the host itself") << "http://ads.site.example/x.html" << false;
        QTest::newRow("three labels, one more label") << "http://x.ads.site.example/x.html" << true;
        // Both the URL and the listed "MixedCase.Example" are compared in lower case.
        QTest::newRow("letter case") << "HTTP://WWW.MixedCase.Example/" << true;
        QTest::newRow("not listed") << "http://www.site.example/" << false;
    }

    void matchesDomains()
    {
        QFETCH(QString, url);
        QFETCH(bool, advert);
        // The same three names are loaded for every row; init has emptied the list first.
        appendAdServers(u"127.0.0.1 adhost.example\n127.0.0.1 ads.site.example\n127.0.0.1 MixedCase.Example\n");
        QCOMPARE(isURLAdServer(url), advert);
    }

    // The lookup must follow changes made straight to aAdServers, by assignment or append, as well
    // as loads through appendAdServers.
    void indexFollowsTheList()
    {
        appendAdServers(u"127.0.0.1 adhost.example");
        QVERIFY(isURLAdServer(QStringLiteral("http://www.adhost.example/")));
        aAdServers = QStringList{QStringLiteral("Other.Example")};
        QVERIFY(!isURLAdServer(QStringLiteral("http://www.adhost.example/")));
        QVERIFY(isURLAdServer(QStringLiteral("http://www.other.example/")));
        aAdServers.append(QStringLiteral("third.example"));
        QVERIFY(isURLAdServer(QStringLiteral("http://third.example/")));
        appendAdServers(u"fourth.example");
        QVERIFY(isURLAdServer(QStringLiteral("http://other.example/")));
        QVERIFY(isURLAdServer(QStringLiteral("http://fourth.example/")));
    }

    // Rows judge an opener address against two records: one allows pop-ups and the other, on
    // nopop.example, forbids them.
    void judgesPopups_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("reason");

        const QString unchanged = QStringLiteral("(earlier reason)");
        // "about:blank" is refused at once, before any record is scanned, so the reason is left as
        // it was.
        QTest::newRow("about:blank") << "about:blank" << false << unchanged;
        // A bare file name has no domain that matches a record, so it is refused for not being in
        // the allowed list.
        QTest::newRow("home page") << "pnhomepage.html" << false << "Not in Allowed List";
        QTest::newRow("empty") << "" << false << "Not in Allowed List";
        QTest::newRow("no allowed site") << "http://www.other.example/" << false << "Not in Allowed List";
        QTest::newRow("www host") << "http://www.site.example/games/x.html" << true << unchanged;
        // Only the domain is compared: the ftp scheme and the other host still match site.example,
        // so pop-ups are allowed.
        QTest::newRow("other host, other scheme") << "ftp://games.site.example/" << true << unchanged;
        QTest::newRow("bare domain") << "https://site.example" << true << unchanged;
        QTest::newRow("forbidding site") << "http://www.nopop.example/" << false << "Popup not allowed";
    }

    void judgesPopups()
    {
        QFETCH(QString, opener);
        QFETCH(bool, allowed);
        QFETCH(QString, reason);
        aClsWebsites = {site(QStringLiteral("http://www.site.example/games/")),
                        site(QStringLiteral("http://www.nopop.example/"), QStringLiteral("CPSDL-U"))};
        QCOMPARE(isWebsitePopupAllowed(opener), allowed);
        QCOMPARE(sCancelReason, reason);
    }

    // A record forbidding pop-ups refuses them for its whole domain, even when another record of
    // that domain allows them.
    void popupsForbiddenByAnySiteOfTheDomain()
    {
        aClsWebsites = {site(QStringLiteral("http://www.site.example/")),
                        site(QStringLiteral("http://games.site.example/"), QStringLiteral("-U"))};
        QVERIFY(!isWebsitePopupAllowed(QStringLiteral("http://www.site.example/")));
        QCOMPARE(sCancelReason, QStringLiteral("Popup not allowed"));

        // Forbidding record first: the scan stops there.
        aClsWebsites = {site(QStringLiteral("http://games.site.example/"), QStringLiteral("-U")),
                        site(QStringLiteral("HTTP://WWW.SITE.EXAMPLE/"))};
        QVERIFY(!isWebsitePopupAllowed(QStringLiteral("http://www.site.example/")));
        // The scan returns at the forbidding first record, so the second record is never reached
        // and its address is not lowered.
        QCOMPARE(aClsWebsites.at(1)->URL, QStringLiteral("HTTP://WWW.SITE.EXAMPLE/"));
    }
};

QTEST_GUILESS_MAIN(TestAdServers)
#include "tst_adservers.moc"
