// The navigation rule of the child's windows: every main-frame web page is
// judged, other schemes are refused, the generated pages are known by their
// file, and once time is up only the time-out page loads.

#include "FilterFixture.h"

#include "core/modDoLivery.h"
#include "core/modGlobals.h"
#include "core/modUsefulFunctions.h"
#include "filter/KidNavigation.h"
#include "localization/modLanguages.h"

#include <QDir>
#include <QUrl>
#include <QtTest>

using namespace modPebblenook;
using filterTest::site;

Q_DECLARE_METATYPE(modPebblenook::KidVerdict)

namespace {

QString programFileUrl(const QString &name)
{
    return QUrl::fromLocalFile(QDir(modUsefulFunctions::getProgramFolder()).filePath(name)).toString(QUrl::FullyEncoded);
}

} // namespace

class TestKidNavigation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        modDoLivery::doLivery();
        modLanguages::setMessages();
    }

    void init()
    {
        aClsWebsites = {site(QStringLiteral("http://kids.example/games/"), QStringLiteral("C"))};
        aAdServers = {QStringLiteral("adnet.example")};
        bTimeout = false;
        modGlobals::bLoadingHomePage = false;
        sCancelReason.clear();
    }

    void verdicts_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("timeout");
        QTest::addColumn<bool>("pass"); // a generated page's pass is pending
        QTest::addColumn<KidVerdict>("verdict");
        QTest::addColumn<QString>("reason");

        const QString home = programFileUrl(QStringLiteral("pnhomepage.html"));
        const QString timeoutPage = programFileUrl(QStringLiteral("pntimeout.html"));
        const QString notAllowed = QStringLiteral("Not in Allowed List");
        using V = KidVerdict;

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
        QTest::newRow("home page name elsewhere") << "file:///tmp/pnhomepage.html" << true << false << false << V::Refused
                                                  << notAllowed;
        QTest::newRow("page source") << "view-source:http://kids.example/games/" << true << false << false << V::Refused
                                     << notAllowed;
        QTest::newRow("mail") << "mailto:a@kids.example" << true << false << false << V::Refused << notAllowed;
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
        const KidVerdict got = judgeKidNavigation(url, mainFrame);
        QCOMPARE(int(got), int(verdict));
        QCOMPARE(kidVerdictLoads(got),
                 verdict == KidVerdict::Accepted || verdict == KidVerdict::Unjudged || verdict == KidVerdict::TimeoutPage);
        if (!reason.isEmpty())
            QCOMPARE(sCancelReason, reason);
        // The pass is the generated page's: judging leaves it as it was.
        QCOMPARE(modGlobals::bLoadingHomePage, pass);
    }

    // A sub-frame navigation the child starts is judged like one of the window.
    void childsFrameNavigations_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<KidVerdict>("verdict");
        using V = KidVerdict;
        QTest::newRow("other site") << "http://other.example/browse/anything" << V::Refused;
        QTest::newRow("other site, no page extension") << "https://other.example/embed/next" << V::Refused;
        QTest::newRow("allowed page") << "http://kids.example/games/index.html" << V::Accepted;
        QTest::newRow("advertising server") << "http://adnet.example/browse" << V::AdServer;
        QTest::newRow("data") << "data:text/html,x" << V::Refused;
        QTest::newRow("blank") << "about:blank" << V::Unjudged;
    }

    void childsFrameNavigations()
    {
        QFETCH(QString, url);
        QFETCH(KidVerdict, verdict);
        QCOMPARE(int(judgeKidNavigation(url, false, true)), int(verdict));
    }

    void recordedPages_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("page") << "http://kids.example/games/index.html" << true;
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
        QCOMPARE(kidLogText(QStringLiteral("data:text/html;base64,") + QString(100000, u'A')),
                 QStringLiteral("data:text/html;base64,..."));
        QCOMPARE(kidLogText(QStringLiteral("http://kids.example/a,b.html")), QStringLiteral("http://kids.example/a,b.html"));
    }
};

QTEST_GUILESS_MAIN(TestKidNavigation)
#include "tst_kidnavigation.moc"
