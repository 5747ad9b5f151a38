// The compiled filter against the filter's algorithm as written (FilterOracle.h),
// and the compiled index following every change of the site list.

#include "FilterFixture.h"
#include "FilterOracle.h"

#include "core/modGlobals.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>
#include <array>

using namespace modPebblenook;
using filterTest::OracleState;
using filterTest::site;

namespace {

// Stands for whatever reason an earlier judgement left: set before each judgement, it must still
// be there whenever the oracle gives no reason key.
const QString earlier = QStringLiteral("(earlier reason)");

// Addresses made of pieces that meet the rules at their edges: hosts of one to
// four labels, public suffixes and IP addresses, folders of several depths,
// files, queries and fragments with "/" in them, other schemes, letter case.
class UrlMaker {
public:
    // Seeded, so every run draws the same addresses and lists, and a failing case number can be
    // repeated.
    explicit UrlMaker(quint32 seed) : m_rng(seed) {}

    QString url()
    {
        // One address in 60 is about:blank; the rest join scheme, host and path, with a tail one
        // time in five.
        if (m_rng.bounded(60) == 0)
            return QStringLiteral("about:blank");
        QString text = pick(kSchemes) + pick(kHosts) + pick(kPaths);
        if (m_rng.bounded(5) == 0)
            text += pick(kTails);
        if (m_rng.bounded(6) == 0) { // some letters in capitals
            // from lies in [0, size] and length in [0, size - from], so the upper-cased span stays
            // inside the text and may be empty; for a text of size 9, from 9 gives length 0.
            const qsizetype from = m_rng.bounded(int(text.size()) + 1);
            const qsizetype length = m_rng.bounded(int(text.size() - from) + 1);
            text.replace(from, length, text.mid(from, length).toUpper());
        }
        return text;
    }

    WebsitePtr record()
    {
        // One record in eight is an empty slot, and one in 20 of the rest has no address.
        if (m_rng.bounded(8) == 0)
            return nullptr;
        const quint32 flags = m_rng.generate();
        auto record = std::make_shared<clsWebsite>();
        record->URL = m_rng.bounded(20) == 0 ? QString() : url();
        record->AllowPageChange = flags & 1;
        record->AllowPreDirs = flags & 2;
        record->AllowSubDirs = flags & 4;
        record->AllowSubDomains = flags & 8;
        record->AllowParallel = flags & 16;
        // Two bits feed pop-ups, so about three records in four allow them; flags 37 = 32 + 4 + 1
        // give page change, sub dirs and pop-ups.
        record->AllowPopups = (flags & 96) != 0;
        return record;
    }

    // Lets the test draw from the same generator, so the whole run follows the one seed.
    quint32 bounded(quint32 n) { return m_rng.bounded(n); }

private:
    template <size_t N>
    QString pick(const std::array<const char *, N> &list)
    {
        return QString::fromUtf8(list[m_rng.bounded(quint32(N))]);
    }

    static constexpr std::array<const char *, 12> kSchemes{
        "http://", "https://", "http://", "https://", "HTTP://", "Https://",
        "ftp://",  "file:///", "javascript:", "",     "http:",   "://"};
    // Includes an empty host, a host with a port, and one where '?' comes before a domain-like
    // tail.
    static constexpr std::array<const char *, 23> kHosts{
        "ads.site.example", "Analytics.site.example", "elevenchars.site.example", "tenletters.site.example",
        "www.site.example", "site.example",    "cdn.site.example", "a.b.site.example", "WWW.Site.Example",
        "www.other.example", "other.example",  "localhost",        "192.168.1.10",     "10.168.1.10",
        "bbc.co.uk",        "www.bbc.co.uk",   "kids.github.io",   "stranger.github.io", "www.straße.example",
        "ſite.example",     "www.site.example:8080", "",           "a0?www.site.example"};
    static constexpr std::array<const char *, 16> kPaths{
        "",        "/",        "/games",          "/games/",            "/Games/",      "/games/puzzles/",
        "/games/puzzles", "/games/index.html", "/music/",   "/x/y.html", "/?p=a/b",     "?q=1",
        "#top",    "/a.b/c",   "/games/?p=a/b#f", "/games/puzzles/index.html"};
    static constexpr std::array<const char *, 7> kTails{"?id=1&x=2", "#part", "/", "index.php", "/watch",
                                                        "?pyv_watch_request_ad=1", ".HTM"};

    QRandomGenerator m_rng;
};

// The records of the live list, as the oracle keeps them.
QList<std::optional<clsWebsite>> copies(const QList<WebsitePtr> &sites)
{
    // Values, not pointers: the oracle's records change only through oracle.sites.
    QList<std::optional<clsWebsite>> result;
    for (const WebsitePtr &site : sites)
        result.append(site ? std::optional<clsWebsite>(*site) : std::nullopt);
    return result;
}

// Fresh records with the same contents, so the oracle's writes never reach the live ones.
QList<WebsitePtr> freshRecords(const QList<WebsitePtr> &sites)
{
    // Deep copies, so the filter's in-place writes to record addresses never reach sites, from
    // which the oracle copies.
    QList<WebsitePtr> result;
    for (const WebsitePtr &record : sites)
        result.append(record ? std::make_shared<clsWebsite>(*record) : nullptr);
    return result;
}

QString reasonOf(const QString &key)
{
    // An empty key means the oracle set no reason, so the filter must have left the earlier one in
    // place.
    return key.isEmpty() ? earlier : modLanguages::getCaption(key);
}

} // namespace

class TestSiteIndex : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { modLanguages::setMessages(); }

    void init()
    {
        // Each test starts from an empty list, the sentinel reason and the home-page flag off.
        setWebsites({});
        sCancelReason = earlier;
        modGlobals::bLoadingHomePage = false;
    }

    // A million judgements over random site lists and addresses, in sequence
    // (each judgement sees the record addresses the ones before it lower-cased),
    // with the list changed in place now and then.
    void agreesWithTheAlgorithmAsWritten()
    {
        UrlMaker maker(20261212);
        QElapsedTimer timer;
        timer.start();
        qint64 cases = 0;
        qint64 accepted = 0;
        // 20000 lists of 0 to 6 records, each judged 50 times: 1,000,000 cases, checked at the
        // end.
        for (int list = 0; list < 20000; ++list) {
            QList<WebsitePtr> sites;
            const int size = int(maker.bounded(7));
            for (int i = 0; i < size; ++i)
                sites.append(maker.record());
            setWebsites(freshRecords(sites));
            OracleState oracle;
            oracle.sites = copies(sites);

            for (int step = 0; step < 50; ++step, ++cases) {
                if (size > 0 && maker.bounded(40) == 0) {
                    // A change made through the list, in place.
                    const qsizetype slot = maker.bounded(size);
                    const WebsitePtr replacement = maker.record();
                    // Half the time, when both the slot and the replacement hold records, the
                    // address and sub-dir rule are edited through the shared pointer, so the
                    // filter must notice a change it was not told of; otherwise the slot itself is
                    // reassigned.
                    if (maker.bounded(2) == 0 && aClsWebsites.at(slot) && replacement) {
                        aClsWebsites.at(slot)->URL = replacement->URL;
                        aClsWebsites.at(slot)->AllowSubDirs = replacement->AllowSubDirs;
                        oracle.sites[slot]->URL = replacement->URL;
                        oracle.sites[slot]->AllowSubDirs = replacement->AllowSubDirs;
                    } else {
                        // A copy again, so the live record and the oracle's never share storage.
                        aClsWebsites[slot] = replacement ? std::make_shared<clsWebsite>(*replacement) : nullptr;
                        oracle.sites[slot] = replacement ? std::optional<clsWebsite>(*replacement) : std::nullopt;
                    }
                }
                if (maker.bounded(20) == 0) {
                    // A reader going through the list (as the home page does) changes nothing.
                    qsizetype named = 0;
                    // The maker never sets Name, so any named record here would have been written
                    // by earlier judgements.
                    for (const WebsitePtr &record : aClsWebsites)
                        named += record && !record->Name.isEmpty();
                    QCOMPARE(named, 0);
                }
                const QString url = maker.url();
                const bool homePage = maker.bounded(10) == 0;
                const bool popup = maker.bounded(6) == 0;
                modGlobals::bLoadingHomePage = homePage;
                oracle.loadingHomePage = homePage;
                // Both sides start each judgement from the same reason state, so a reason left
                // over from the previous case cannot hide a mismatch.
                sCancelReason = earlier;
                oracle.reasonKey.clear();

                const bool expected = popup ? filterTest::literalIsWebsitePopupAllowed(oracle, url)
                                            : filterTest::literalIsWebsiteAccepted(oracle, url);
                const bool actual = popup ? isWebsitePopupAllowed(url) : isWebsiteAccepted(url);
                accepted += actual;

                const auto where = [&] {
                    QStringList records;
                    for (const auto &slot : std::as_const(oracle.sites))
                        records << (slot ? slot->URL : QStringLiteral("(empty)"));
                    return QStringLiteral("%1 %2 (home page pass %3) against [%4]")
                        .arg(popup ? QStringLiteral("pop-up from") : QStringLiteral("page"), url)
                        .arg(homePage)
                        .arg(records.join(QStringLiteral(", ")));
                };
                // Verdict, reason text and the home-page flag must all match; the flag is compared
                // after the judgement, so a change made by either side counts.
                if (actual != expected || sCancelReason != reasonOf(oracle.reasonKey)
                    || modGlobals::bLoadingHomePage != oracle.loadingHomePage)
                    QFAIL(qPrintable(QStringLiteral("case %1: %2: verdict %3/%4, reason \"%5\"/\"%6\"")
                                         .arg(cases)
                                         .arg(where())
                                         .arg(actual)
                                         .arg(expected)
                                         .arg(sCancelReason, reasonOf(oracle.reasonKey))));
                // After every judgement each slot must still be empty or filled as in the oracle
                // and hold the same address text, so in-place lower-casing must follow the
                // algorithm as written.
                for (qsizetype slot = 0; slot < size; ++slot) {
                    const clsWebsite *live = aClsWebsites.peek().at(slot).get();
                    if (bool(live) != oracle.sites.at(slot).has_value()
                        || (live && live->URL != oracle.sites.at(slot)->URL))
                        QFAIL(qPrintable(QStringLiteral("case %1: %2: record %3 holds %4")
                                             .arg(cases)
                                             .arg(where())
                                             .arg(slot)
                                             .arg(live ? live->URL : QStringLiteral("(empty)"))));
                }
            }
        }
        QCOMPARE(cases, 1000000);
        // Both verdicts are common.
        QVERIFY(accepted > cases / 10 && accepted < cases * 9 / 10);
        qInfo("%lld judgements in %lld ms", cases, timer.elapsed());
    }

    // The page test's answers are kept with each address's parts; they must be
    // those of the test as written, for any text.
    void pageTestAgreesWithTheAlgorithmAsWritten()
    {
        UrlMaker maker(4242);
        int pages = 0;
        // 200000 addresses from their own seed; pages must make up between 10% and 90% of them.
        for (int i = 0; i < 200000; ++i) {
            const QString url = maker.url();
            const bool expected = filterTest::literalIsURLHistoryWorthy(url);
            if (isURLHistoryWorthy(url, QString()) != expected)
                QFAIL(qPrintable(QStringLiteral("%1: page test says %2").arg(url).arg(!expected)));
            pages += expected;
        }
        QVERIFY(pages > 20000 && pages < 180000);
    }

    // A new list whose records and addresses take the memory the old ones had
    // is still a new list.
    void aReplacedListIsANewList()
    {
        // Fifty rounds of clear and refill with newly built strings give the allocator chances to
        // reuse the old list's memory; each time b must be accepted and a refused.
        for (int round = 0; round < 50; ++round) {
            aClsWebsites = {site(QString::fromLatin1("http://www.a.example/"), QStringLiteral("CPSDL"))};
            QVERIFY(isWebsiteAccepted(QStringLiteral("http://www.a.example/x.html")));
            aClsWebsites.clear();
            aClsWebsites = {site(QString::fromLatin1("http://www.b.example/"), QStringLiteral("CPSDL"))};
            QVERIFY(isWebsiteAccepted(QStringLiteral("http://www.b.example/x.html")));
            QVERIFY(!isWebsiteAccepted(QStringLiteral("http://www.a.example/x.html")));
        }
    }

    void setterReplacesTheList()
    {
        // A null slot is kept as a slot, so the size stays 2.
        setWebsites({site(QStringLiteral("HTTP://WWW.Site.Example/"), QStringLiteral("C")), nullptr});
        QCOMPARE(aClsWebsites.size(), 2);
        QVERIFY(isWebsiteAccepted(QStringLiteral("http://www.site.example/a.html")));
        // Judging lower-cased the stored record address in place.
        QCOMPARE(aClsWebsites.at(0)->URL, QStringLiteral("http://www.site.example/"));
        setWebsites({});
        QVERIFY(!isWebsiteAccepted(QStringLiteral("http://www.site.example/a.html")));
        // An empty list refuses, with the message loaded in initTestCase.
        QCOMPARE(sCancelReason, QStringLiteral("Not in Allowed List"));
    }
};

QTEST_GUILESS_MAIN(TestSiteIndex)
#include "tst_siteindex.moc"
