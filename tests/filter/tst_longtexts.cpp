// Texts from outside that are millions of characters long, made of a letter
// whose lower case is two characters (capital I with a dot, U+0130): the
// filter, the page test, the advertising check and the site records still
// come to their verdicts (plain lower-casing of such a text takes time that
// grows with the square of its length).

#include "FilterFixture.h"

#include "core/modGlobals.h"
#include "core/modUsefulFunctions.h"
#include "filter/AdServerIndex.h"
#include "filter/KidNavigation.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"

#include <QtTest>

using namespace modPebblenook;
using filterTest::site;

namespace {

const qsizetype kLength = 3'000'000;

QString dottedIs(qsizetype count) { return QString(count, QChar(0x130)); }

} // namespace

class TestLongTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { modLanguages::setMessages(); }
    void init() { filterTest::clearFilterState(); }

    void lowerCaseOfALongText()
    {
        const QString lower = modUsefulFunctions::lcase(QStringLiteral("A") + dottedIs(kLength) + QStringLiteral("B"));
        QCOMPARE(lower.size(), 2 * kLength + 2);
        QCOMPARE(lower.left(3), QStringLiteral("ai\u0307"));
        QCOMPARE(lower.right(3), QStringLiteral("i\u0307b"));
        QCOMPARE(lower.count(QChar(0x307)), kLength);
    }

    void longAddressIsJudged()
    {
        aClsWebsites = {site(QStringLiteral("http://www.site.example/games/"))};
        appendAdServers(u"127.0.0.1 adnet.example");
        const QString page = QStringLiteral("http://www.site.example/games/") + dottedIs(kLength) + QStringLiteral(".html");

        QVERIFY(isURLHistoryWorthy(page, QString()));
        QVERIFY(!isURLAdServer(page));
        QVERIFY(!isWebsiteAccepted(page));
        QCOMPARE(sCancelReason, QStringLiteral("Page Change"));
        QCOMPARE(int(judgeKidNavigation(page, NavigationOrigin::MainFrame)), int(KidVerdict::Refused));
        // The record's own address was lower-cased once, and is still its own.
        QCOMPARE(aClsWebsites.at(0)->URL, QStringLiteral("http://www.site.example/games/"));

        const QString host = QStringLiteral("http://") + dottedIs(kLength) + QStringLiteral(".adnet.example/x.html");
        QVERIFY(isURLAdServer(host));
        QVERIFY(!isURLHistoryWorthy(host, QString())); // a first label over ten characters
    }

    void longRecordAddressIsJudged()
    {
        const QString record = QStringLiteral("HTTP://WWW.SITE.EXAMPLE/") + dottedIs(kLength) + QStringLiteral("/");
        aClsWebsites = {site(record, QStringLiteral("CPSDL"))};
        QVERIFY(isWebsiteAccepted(QStringLiteral("http://games.site.example/x.html")));
        QVERIFY(isWebsitePopupAllowed(QStringLiteral("http://games.site.example/")));
        QCOMPARE(aClsWebsites.at(0)->URL.size(), 2 * kLength + 25);
        QVERIFY(isWebsiteAccepted(record));
    }
};

QTEST_GUILESS_MAIN(TestLongTexts)
#include "tst_longtexts.moc"
