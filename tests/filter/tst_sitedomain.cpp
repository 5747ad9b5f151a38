// A site's domain as the filter, the pop-up rule and the advertising check see it:
// hosts under a public suffix, or given as an address, are never lumped together.

#include "FilterFixture.h"

#include "core/modGlobals.h"
#include "filter/AdServerIndex.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"

#include <QtTest>

using namespace modPebblenook;
using filterTest::site;

class TestSiteDomain : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { modLanguages::setMessages(); }
    void init() { filterTest::clearFilterState(); }

    // Every record allows everything on its domain, sub-domains included.
    void filterKeepsStrangersApart_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("co.uk, stranger") << "http://bbc.co.uk/" << "http://anything.co.uk/" << false;
        QTest::newRow("co.uk, own www") << "http://bbc.co.uk/" << "http://www.bbc.co.uk/x.html" << true;
        QTest::newRow("com.au, stranger") << "https://abc.com.au/" << "https://other.com.au/" << false;
        QTest::newRow("github.io, stranger") << "https://kids.github.io/" << "https://stranger.github.io/" << false;
        QTest::newRow("github.io, own page") << "https://kids.github.io/" << "https://kids.github.io/a/b.html" << true;
        QTest::newRow("IPv4, other address") << "http://192.168.1.10/" << "http://10.168.1.10/" << false;
        QTest::newRow("IPv4, same address") << "http://192.168.1.10/" << "http://192.168.1.10/x/" << true;
        QTest::newRow("IPv6, other address") << "http://[::ffff:192.168.1.10]/" << "http://[::ffff:10.168.1.10]/"
                                             << false;
        QTest::newRow("plain, sub-domain") << "http://www.site.example/" << "http://games.site.example/" << true;
        QTest::newRow("query ends the host") << "http://www.allowed.com/" << "http://a0?www.allowed.com" << false;
        QTest::newRow("fragment ends the host") << "http://www.allowed.com/" << "http://a0#www.allowed.com" << false;
    }

    void filterKeepsStrangersApart()
    {
        QFETCH(QString, record);
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        aClsWebsites = {site(record, QStringLiteral("CPSDL"))};
        QCOMPARE(isWebsiteAccepted(url), accepted);
        if (!accepted)
            QCOMPARE(sCancelReason, QStringLiteral("Not in Allowed List"));
    }

    void popupRuleKeepsStrangersApart()
    {
        aClsWebsites = {site(QStringLiteral("http://bbc.co.uk/"), QStringLiteral("CPSDL")),
                        site(QStringLiteral("https://kids.github.io/"), QStringLiteral("CPSDL"))};
        QVERIFY(isWebsitePopupAllowed(QStringLiteral("http://www.bbc.co.uk/")));
        QVERIFY(!isWebsitePopupAllowed(QStringLiteral("http://anything.co.uk/")));
        QVERIFY(!isWebsitePopupAllowed(QStringLiteral("https://stranger.github.io/")));
        QVERIFY(!isWebsitePopupAllowed(QStringLiteral("http://a0?www.bbc.co.uk")));
    }

    void advertisingCheckFindsTheSameDomain()
    {
        appendAdServers(u"127.0.0.1 tracker.co.uk\n127.0.0.1 192.168.7.7\n");
        QVERIFY(isURLAdServer(QStringLiteral("http://tracker.co.uk/x.html")));
        QVERIFY(isURLAdServer(QStringLiteral("http://cdn.tracker.co.uk/x.html")));
        QVERIFY(isURLAdServer(QStringLiteral("http://192.168.7.7/")));
        QVERIFY(!isURLAdServer(QStringLiteral("http://other.co.uk/")));
    }

    // A record without an address matches nothing: not the empty host, not
    // the empty text, not an opener without an address.
    void recordWithoutAddressIsSkipped()
    {
        // The first judgement scans the list (a record is not yet in lower case), the others use its index.
        aClsWebsites = {site(QString(), QStringLiteral("CPSDL")), site(QStringLiteral("HTTP://WWW.SITE.EXAMPLE/"))};
        QVERIFY(!isWebsiteAccepted(QStringLiteral("http:///x.html")));
        QCOMPARE(sCancelReason, QStringLiteral("Not in Allowed List"));
        QVERIFY(!isWebsiteAccepted(QString()));
        QVERIFY(!isWebsitePopupAllowed(QString()));
        QVERIFY(!isWebsitePopupAllowed(QStringLiteral("http:///")));
        // The other record still counts.
        QVERIFY(isWebsiteAccepted(QStringLiteral("http://www.site.example/")));
        QVERIFY(isWebsitePopupAllowed(QStringLiteral("http://www.site.example/")));
    }
};

QTEST_GUILESS_MAIN(TestSiteDomain)
#include "tst_sitedomain.moc"
