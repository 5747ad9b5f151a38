// The navigation rule of the child's windows: every main-frame web page is
// judged, other schemes are refused, the generated pages are known by their
// file, frames are judged by where they come from (the page opening, the page
// opened, the child's input), a refusal is logged and beeps unless the child
// asked for nothing, and once time is up only the time-out page loads.

#include "FilterFixture.h"

#include "support/ProgramData.h"
#include "support/SeamRecorder.h"

#include "core/modDoLivery.h"
#include "core/modGlobals.h"
#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"
#include "filter/KidNavigation.h"
#include "localization/modLanguages.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QtTest>

using namespace modPebblenook;
using filterTest::site;

Q_DECLARE_METATYPE(modPebblenook::KidVerdict)
Q_DECLARE_METATYPE(modPebblenook::NavigationOrigin)

namespace {

QString programFileUrl(const QString &name)
{
    // Builds a fully encoded file URL for a file in the program folder, the form in which the rows
    // address the generated pages.
    return QUrl::fromLocalFile(QDir(modUsefulFunctions::getProgramFolder()).filePath(name)).toString(QUrl::FullyEncoded);
}

} // namespace

class TestKidNavigation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before all tests; the rows then read the refusal reason as "Not in Allowed
        // List".
        modDoLivery::doLivery();
        modLanguages::setMessages();
    }

    void init()
    {
        // Every test starts with one allowed site, one advertising server, time not up, no pass
        // for a generated page and an empty cancel reason.
        aClsWebsites = {site(QStringLiteral("http://kids.example/games/"), QStringLiteral("C"))};
        aAdServers = {QStringLiteral("adnet.example")};
        bTimeout = false;
        modGlobals::bLoadingHomePage = false;
        sCancelReason.clear();
    }

    void verdicts_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("mainFrame"); // else a frame the page loads by itself as it opens
        QTest::addColumn<bool>("timeout");
        QTest::addColumn<bool>("pass"); // a generated page's pass is pending
        QTest::addColumn<KidVerdict>("verdict");
        QTest::addColumn<QString>("reason");

        const QString home = programFileUrl(QStringLiteral("pnhomepage.html"));
        const QString timeoutPage = programFileUrl(QStringLiteral("pntimeout.html"));
        const QString notAllowed = QStringLiteral("Not in Allowed List");
        using V = KidVerdict;

        // Only pages under the allowed site's folder are accepted; a refusal sets sCancelReason,
        // which the test checks.
        QTest::newRow("allowed page") << "http://kids.example/games/index.html" << true << false << false << V::Accepted << "";
        // Addresses that do not look like pages are judged all the same.
        QTest::newRow("folder without slash") << "http://other.example/games" << true << false << false << V::Refused << notAllowed;
        QTest::newRow("other extension") << "http://other.example/page.aspx" << true << false << false << V::Refused << notAllowed;
        QTest::newRow("long host label") << "http://averylonghostname.site.example/x.html" << true << false << false
                                         << V::Refused << notAllowed;
        QTest::newRow("advert-like label") << "http://ads.other.example/" << true << false << false << V::Refused << notAllowed;
        QTest::newRow("https") << "https://other.example/" << true << false << false << V::Refused << notAllowed;
        QTest::newRow("advertising server") << "http://adnet.example/x.html" << true << false << false << V::AdServer << "";
        // Other schemes never load in the main frame.
        QTest::newRow("data") << "data:text/html,<p>x</p>" << true << false << false << V::Refused << notAllowed;
        QTest::newRow("other local file") << "file:///etc/passwd" << true << false << false << V::Refused << notAllowed;
        // A file named like the home page but outside the program folder is refused, so the
        // generated pages are known by their full path, not their name.
        QTest::newRow("home page name elsewhere") << "file:///tmp/pnhomepage.html" << true << false << false << V::Refused
                                                  << notAllowed;
        QTest::newRow("page source") << "view-source:http://kids.example/games/" << true << false << false << V::Refused
                                     << notAllowed;
        QTest::newRow("mail") << "mailto:a@kids.example" << true << false << false << V::Refused << notAllowed;
        // about:blank and the generated pages in the program folder are let through unjudged.
        QTest::newRow("blank") << "about:blank" << true << false << false << V::Unjudged << "";
        QTest::newRow("home page") << home << true << false << false << V::Unjudged << "";
        QTest::newRow("time-out page") << timeoutPage << true << false << false << V::Unjudged << "";
        // The pass of a generated page lets nothing else through.
        QTest::newRow("data under the pass") << "data:text/html,x" << true << false << true << V::Refused << notAllowed;
        QTest::newRow("web page under the pass") << "http://other.example/a.html" << true << false << true << V::Refused
                                                 << notAllowed;
        QTest::newRow("frame under the pass") << "http://other.example/a.html" << false << false << true << V::Refused
                                              << notAllowed;
        // Frames: only what looks like a page is judged.
        QTest::newRow("frame page refused") << "http://other.example/a.html" << false << false << false << V::Refused
                                            << notAllowed;
        QTest::newRow("frame resource") << "http://other.example/embed/video" << false << false << false << V::Unjudged << "";
        QTest::newRow("frame data") << "data:text/html,x" << false << false << false << V::Unjudged << "";
        QTest::newRow("frame advert") << "http://adnet.example/a.html" << false << false << false << V::AdServer << "";
        // Time is up: the time-out page file only.
        QTest::newRow("time up, time-out page") << timeoutPage << true << true << false << V::TimeoutPage << "";
        QTest::newRow("time up, name in an address") << "http://kids.example/games/pntimeout.html" << true << true << false
                                                     << V::TimedOut << "";
        QTest::newRow("time up, home page") << home << true << true << false << V::TimedOut << "";
        QTest::newRow("time up, allowed page") << "http://kids.example/games/index.html" << true << true << false
                                               << V::TimedOut << "";
    }

    void verdicts()
    {
        QFETCH(QString, url);
        QFETCH(bool, mainFrame);
        QFETCH(bool, timeout);
        QFETCH(bool, pass);
        QFETCH(KidVerdict, verdict);
        QFETCH(QString, reason);

        bTimeout = timeout;
        modGlobals::bLoadingHomePage = pass;
        const KidVerdict got =
            judgeKidNavigation(url, mainFrame ? NavigationOrigin::MainFrame : NavigationOrigin::PageOpening);
        // Verdicts are compared as ints, so a failure prints their numbers.
        QCOMPARE(int(got), int(verdict));
        // A verdict loads exactly when it is Accepted, Unjudged or TimeoutPage.
        QCOMPARE(kidVerdictLoads(got),
                 verdict == KidVerdict::Accepted || verdict == KidVerdict::Unjudged || verdict == KidVerdict::TimeoutPage);
        // An empty reason column skips the check of sCancelReason.
        if (!reason.isEmpty())
            QCOMPARE(sCancelReason, reason);
        // The pass is the generated page's: judging leaves it as it was.
        QCOMPARE(modGlobals::bLoadingHomePage, pass);
    }

    // A frame navigation judged like a page: the child's, or one after the
    // page has opened. Only the child's refusal beeps.
    void framesJudgedLikeAPage_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<NavigationOrigin>("origin");
        QTest::addColumn<KidVerdict>("verdict");
        using V = KidVerdict;
        for (const NavigationOrigin origin : {NavigationOrigin::ChildInput, NavigationOrigin::PageOpened}) {
            const bool child = origin == NavigationOrigin::ChildInput;
            const char *tag = child ? "child, " : "opened, ";
            // The same refusal is Refused when the child caused it and RefusedQuietly when it
            // comes after the page opened; only Refused beeps.
            const V refused = child ? V::Refused : V::RefusedQuietly;
            QTest::addRow("%sother site", tag) << "http://other.example/browse/anything" << origin << refused;
            // Unlike a frame loaded as the page opens, these origins judge addresses with no page
            // extension, over https, and data addresses.
            QTest::addRow("%sother site, no page extension", tag) << "https://other.example/embed/next" << origin << refused;
            QTest::addRow("%sallowed page", tag) << "http://kids.example/games/index.html" << origin << V::Accepted;
            QTest::addRow("%sadvertising server", tag) << "http://adnet.example/browse" << origin << V::AdServer;
            QTest::addRow("%sdata", tag) << "data:text/html,x" << origin << refused;
            QTest::addRow("%sblank", tag) << "about:blank" << origin << V::Unjudged;
        }
    }

    void framesJudgedLikeAPage()
    {
        QFETCH(QString, url);
        QFETCH(NavigationOrigin, origin);
        QFETCH(KidVerdict, verdict);
        QCOMPARE(int(judgeKidNavigation(url, origin)), int(verdict));
    }

    // What each verdict leaves in the log and whether it beeps.
    void verdictReports_data()
    {
        QTest::addColumn<KidVerdict>("verdict");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("beeps");
        using V = KidVerdict;
        const QString url = QStringLiteral("http://other.example/a.html");
        // Accepted is logged as "Allowed"; Refused and RefusedQuietly write the same line and
        // differ only in the beep; the other verdicts write nothing.
        QTest::newRow("accepted") << V::Accepted << "Allowed\t" + url << 0;
        QTest::newRow("refused") << V::Refused << "Blocked - Not in Allowed List\t" + url << 1;
        QTest::newRow("refused quietly") << V::RefusedQuietly << "Blocked - Not in Allowed List\t" + url << 0;
        QTest::newRow("advertising server") << V::AdServer << "" << 0;
        QTest::newRow("unjudged") << V::Unjudged << "" << 0;
        QTest::newRow("timed out") << V::TimedOut << "" << 0;
    }

    void verdictReports()
    {
        QFETCH(KidVerdict, verdict);
        QFETCH(QString, line);
        QFETCH(int, beeps);
        // A fresh store with good and bad logging both on, and no log file, so the file exists
        // afterwards only if the verdict wrote a line.
        pnTest::freshSettingsStore();
        modPrefsStore::savePrefsData(QStringLiteral("chkLogGood"), QStringLiteral("True"));
        modPrefsStore::savePrefsData(QStringLiteral("chkLogBad"), QStringLiteral("True"));
        QFile log(QDir(modUsefulFunctions::getProgramFolder()).filePath(QStringLiteral("log.txt")));
        log.remove();
        pnTest::SeamRecorder rec;
        // The reason is set by hand because reportKidVerdict is called here without a judgement to
        // set it.
        sCancelReason = QStringLiteral("Not in Allowed List");

        reportKidVerdict(QStringLiteral("http://other.example/a.html"), verdict);
        QCOMPARE(rec.beeps, beeps);
        // Opening succeeds only if a line was written; section(1) drops the line's first tab field
        // before the comparison.
        QCOMPARE(log.open(QIODevice::ReadOnly), !line.isEmpty());
        if (log.isOpen())
            QCOMPARE(QString::fromUtf8(log.readAll()).section(u'\t', 1).trimmed(), line);
    }

    void recordedPages_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("page") << "http://kids.example/games/index.html" << true;
        // Any web address counts, page extension or not; advertising servers, the home page and
        // about:blank are not recorded.
        QTest::newRow("any web address") << "https://kids.example/games/play" << true;
        QTest::newRow("advertising server") << "http://adnet.example/x.html" << false;
        QTest::newRow("home page") << programFileUrl(QStringLiteral("pnhomepage.html")) << false;
        QTest::newRow("blank") << "about:blank" << false;
    }

    void recordedPages()
    {
        QFETCH(QString, url);
        QFETCH(bool, recorded);
        QCOMPARE(isRecordedKidPage(url), recorded);
    }

    void logTextOfDataAddresses()
    {
        // A 100000-character data address is logged as its prefix up to the comma, followed by
        // "..."; the comma in an http address is kept whole.
        QCOMPARE(kidLogText(QStringLiteral("data:text/html;base64,") + QString(100000, u'A')),
                 QStringLiteral("data:text/html;base64,..."));
        QCOMPARE(kidLogText(QStringLiteral("http://kids.example/a,b.html")), QStringLiteral("http://kids.example/a,b.html"));
    }
};

QTEST_GUILESS_MAIN(TestKidNavigation)
#include "tst_kidnavigation.moc"
