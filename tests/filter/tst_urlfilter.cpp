// The URL filter judged against small site lists.

#include "FilterFixture.h"

#include "core/modGlobals.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"

#include <QtTest>

using namespace modPebblenook;
using filterTest::site;

namespace {
// A marker put in sCancelReason before each test. A test that expects it back shows that the
// judgement left the reason alone.
const QString earlier = QStringLiteral("(earlier reason)");
}

class TestUrlFilter : public QObject {
    Q_OBJECT

private slots:
    // Loads the message texts once. The English refusal reasons compared below ("Not in Allowed
    // List", …) come from them.
    void initTestCase() { modLanguages::setMessages(); }

    // The list, the reason and the home-page flag are global, so each test starts from an empty
    // list, the marker and the flag off.
    void init()
    {
        aClsWebsites.clear();
        sCancelReason = earlier;
        modGlobals::bLoadingHomePage = false;
    }

    // Each row gives one record's address and flag letters (passed to site() as they stand), the
    // address judged, the expected answer, and the expected sCancelReason.
    void judgesAgainstOneRecord_data()
    {
        QTest::addColumn<QString>("recordUrl");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("reason");

        const QString games = QStringLiteral("http://www.site.example/games/");
        const QString all = QStringLiteral("CPSDL");
        auto row = [&](const char *name, const QString &record, const QString &flags, const char *url,
                       bool accepted, const QString &reason) {
            QTest::newRow(name) << record << flags << QString::fromUtf8(url) << accepted << reason;
        };
        // An accepted address leaves the reason as it was, so "earlier" stays.
        row("own address", games, "", "http://www.site.example/games/", true, earlier);
        row("page change", games, "", "http://www.site.example/games/index.html", false, "Page Change");
        row("sub directory", games, "", "http://www.site.example/games/puzzles/", false, "Sub Directory");
        row("sub domain", games, "", "http://site.example/games/", false, "Sub Domain");
        row("parent directory", games, "", "http://www.site.example/", false, "Parent Directory");
        row("other domain", games, all, "http://www.other.example/games/", false, "Not in Allowed List");
        row("page change allowed", games, "C", "http://www.site.example/games/index.html", true, earlier);
        row("folders both end in /", games, "C", "http://www.site.example/music/", true, earlier);
        // A refusal that sets no reason: the marker survives even though the address is refused.
        row("parallel rule alone", games, "CS", "http://www.site.example/games/puzzles", false, earlier);
        row("other host, sub-domains allowed", games, "CSDL", "http://cdn.site.example/", true, earlier);
        row("same host, parent forbidden", games, "CSDL", "http://www.site.example/", false, "Parent Directory");
        row("all allowed", games, all, "https://games.site.example/x/y.html", true, earlier);
        // With every flag set, "a.b.site.example" is still refused with "Not in Allowed List",
        // while "cdn.site.example" (three labels) is accepted as a sub-domain.
        row("four labels, other domain", games, all, "http://a.b.site.example/", false, "Not in Allowed List");
        row("ftp scheme", games, all, "ftp://www.site.example/games/", false, "Not in Allowed List");
        row("file scheme", games, all, "file:///home/child/x.html", false, "Not in Allowed List");
        row("javascript", games, all, "javascript:alert(1)", false, "Not in Allowed List");
        row("no colon", games, all, "www.site.example/games/", false, "Not in Allowed List");
        // The judged address is compared without regard to case.
        row("upper case", games, "", "HTTP://WWW.SITE.EXAMPLE/GAMES/", true, earlier);
        // The base includes the scheme, so "https" against an "http" record is refused as a
        // sub-domain rather than matched.
        row("scheme is part of the base", games, "C", "https://www.site.example/games/", false, "Sub Domain");
        row("host alone, then slash", "http://www.site.example", "C", "http://www.site.example/", false,
            "Sub Directory");
        // A '/' in the query counts as a deeper folder, even with these flags set.
        row("slash in the query", games, "CPDL", "http://www.site.example/games/?p=a/b", false, "Sub Directory");
        // An exact match of a non-http scheme is accepted, yet the reason is still overwritten.
        row("exact address of another scheme", "ftp://files.example/kids/", "", "FTP://files.example/kids/", true,
            "Not in Allowed List");
    }

    void judgesAgainstOneRecord()
    {
        QFETCH(QString, recordUrl);
        QFETCH(QString, flags);
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QFETCH(QString, reason);

        // A one-record list, so each row tests a single record's rules.
        aClsWebsites = {site(recordUrl, flags)};
        QCOMPARE(isWebsiteAccepted(url), accepted);
        QCOMPARE(sCancelReason, reason);
    }

    // "about:blank" is accepted with no side effect. The home-page flag stays set, the reason
    // keeps the marker, and the record is not lower-cased, as records the scan reaches are.
    void aboutBlankTouchesNothing()
    {
        aClsWebsites = {site(QStringLiteral("HTTP://WWW.SITE.EXAMPLE/"))};
        modGlobals::bLoadingHomePage = true;
        QVERIFY(isWebsiteAccepted(QStringLiteral("about:blank")));
        QVERIFY(modGlobals::bLoadingHomePage);
        QCOMPARE(sCancelReason, earlier);
        QCOMPARE(aClsWebsites.at(0)->URL, QStringLiteral("HTTP://WWW.SITE.EXAMPLE/"));
    }

    // An empty list refuses with "Not in Allowed List". Null slots are skipped, so the one real
    // record still decides.
    void emptyListAndEmptySlotsRefuse()
    {
        QVERIFY(!isWebsiteAccepted(QStringLiteral("http://www.site.example/")));
        QCOMPARE(sCancelReason, QStringLiteral("Not in Allowed List"));

        aClsWebsites = {nullptr, site(QStringLiteral("http://www.site.example/")), nullptr};
        QVERIFY(isWebsiteAccepted(QStringLiteral("http://www.site.example/")));
        QVERIFY(!isWebsiteAccepted(QStringLiteral("http://www.site.example/x.html")));
    }

    // Records are tried in order, and the first that accepts ends the scan. The unreached third
    // record keeps its upper-case address.
    void twoRecordsOfOneDomain()
    {
        // The first refuses, the second accepts.
        aClsWebsites = {site(QStringLiteral("http://www.site.example/games/")),
                        site(QStringLiteral("http://www.site.example/music/"), QStringLiteral("C")),
                        site(QStringLiteral("HTTP://WWW.LATER.EXAMPLE/"))};
        QVERIFY(isWebsiteAccepted(QStringLiteral("http://www.site.example/music/song.html")));
        // The scan stopped at the record that accepted.
        QCOMPARE(aClsWebsites.at(2)->URL, QStringLiteral("HTTP://WWW.LATER.EXAMPLE/"));

        // Both refuse: the reason is the one set last.
        QVERIFY(!isWebsiteAccepted(QStringLiteral("http://site.example/music/")));
        QCOMPARE(sCancelReason, QStringLiteral("Sub Domain"));
        // This time the scan reached the third record of another domain (it is now lower case),
        // and that record left "Sub Domain" in place.
        QCOMPARE(aClsWebsites.at(2)->URL, QStringLiteral("http://www.later.example/"));
    }

    // The second record refuses without a reason of its own, so the first record's "Page Change"
    // is what remains.
    void parallelRuleKeepsTheEarlierReason()
    {
        aClsWebsites = {site(QStringLiteral("http://www.site.example/games/")),
                        site(QStringLiteral("http://www.site.example/games/"), QStringLiteral("CS"))};
        QVERIFY(!isWebsiteAccepted(QStringLiteral("http://www.site.example/games/puzzles")));
        QCOMPARE(sCancelReason, QStringLiteral("Page Change"));
    }

    // The home-page flag lets one address through whatever the list says, and that call clears the
    // flag. The reason is still set, and the same address is refused next time.
    void homePagePassIsOneShot()
    {
        aClsWebsites = {site(QStringLiteral("http://www.site.example/"))};
        modGlobals::bLoadingHomePage = true;
        QVERIFY(isWebsiteAccepted(QStringLiteral("http://www.other.example/x.html")));
        QCOMPARE(sCancelReason, QStringLiteral("Not in Allowed List"));
        QVERIFY(!modGlobals::bLoadingHomePage);
        QVERIFY(!isWebsiteAccepted(QStringLiteral("http://www.other.example/x.html")));
    }

    // The list is read afresh on every call. Changed addresses, appended records, changed flags,
    // replaced records and null slots all take effect at once.
    void followsChangesToTheList()
    {
        aClsWebsites = {site(QStringLiteral("http://www.a.example/"), QStringLiteral("CPSDL")),
                        site(QStringLiteral("http://www.b.example/"))};
        const auto judge = [](const char *url) { return isWebsiteAccepted(QString::fromLatin1(url)); };
        QVERIFY(judge("http://www.a.example/x.html"));

        aClsWebsites.at(1)->URL = QStringLiteral("http://www.c.example/");
        QVERIFY(judge("http://www.c.example/"));
        QVERIFY(!judge("http://www.b.example/"));

        aClsWebsites.append(site(QStringLiteral("http://www.d.example/"), QStringLiteral("CPSDL")));
        QVERIFY(judge("http://www.d.example/q.html"));

        aClsWebsites.at(0)->AllowPageChange = false;
        QVERIFY(!judge("http://www.a.example/x.html"));
        QCOMPARE(sCancelReason, QStringLiteral("Page Change"));

        aClsWebsites[0] = site(QStringLiteral("http://www.e.example/"), QStringLiteral("CPSDL"));
        QVERIFY(!judge("http://www.a.example/"));
        QCOMPARE(sCancelReason, QStringLiteral("Not in Allowed List"));
        QVERIFY(judge("http://www.e.example/x.html"));

        aClsWebsites[0] = nullptr;
        QVERIFY(!judge("http://www.e.example/"));
    }

    // The reason is looked up each time it is set. A MSG_RULE05 entry in the language data
    // replaces the English text, and clearing the data brings the English back.
    void reasonFollowsTheLanguage()
    {
        QVERIFY(!isWebsiteAccepted(QStringLiteral("http://www.other.example/")));
        QCOMPARE(sCancelReason, QStringLiteral("Not in Allowed List"));
        modLanguages::aLangData = {QStringLiteral("<MSG_RULE05>Nicht erlaubt</MSG_RULE05>")};
        QVERIFY(!isWebsiteAccepted(QStringLiteral("http://www.other.example/")));
        QCOMPARE(sCancelReason, QStringLiteral("Nicht erlaubt"));
        modLanguages::aLangData.clear();
        QVERIFY(!isWebsiteAccepted(QStringLiteral("http://www.other.example/")));
        QCOMPARE(sCancelReason, QStringLiteral("Not in Allowed List"));
    }

    // Only records the scan reaches are lower-cased.
    void lowerCasesTheRecordsItReaches()
    {
        aClsWebsites = {site(QStringLiteral("HTTP://WWW.Site.Example/Games/"), QStringLiteral("CPSDL")),
                        site(QStringLiteral("HTTP://WWW.OTHER.EXAMPLE/"))};
        // The result is ignored. An ftp address is refused before record 0 is touched, so its
        // mixed case stays.
        isWebsiteAccepted(QStringLiteral("ftp://www.site.example/"));
        QCOMPARE(aClsWebsites.at(0)->URL, QStringLiteral("HTTP://WWW.Site.Example/Games/"));

        QVERIFY(isWebsiteAccepted(QStringLiteral("http://www.site.example/games/a.html")));
        QCOMPARE(aClsWebsites.at(0)->URL, QStringLiteral("http://www.site.example/games/"));
        QCOMPARE(aClsWebsites.at(1)->URL, QStringLiteral("HTTP://WWW.OTHER.EXAMPLE/"));

        // A record changed between judgements is judged by its new address.
        aClsWebsites.at(0)->URL = QStringLiteral("HTTP://WWW.NEW.EXAMPLE/");
        // A record changed between calls is lower-cased again once reached. This refusal runs
        // through both records, so the second one is lowered too.
        QVERIFY(!isWebsiteAccepted(QStringLiteral("http://www.site.example/games/a.html")));
        QCOMPARE(aClsWebsites.at(0)->URL, QStringLiteral("http://www.new.example/"));
        QCOMPARE(aClsWebsites.at(1)->URL, QStringLiteral("http://www.other.example/"));
    }
};

QTEST_GUILESS_MAIN(TestUrlFilter)
#include "tst_urlfilter.moc"
