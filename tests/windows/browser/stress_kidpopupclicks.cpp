// Not a test of CI: a stress run of the child's clicks on the next page of a
// pop-up window of kid mode, run many times by tools/stress-frames.sh.
//
// The pop-up shows an allowed page whose link to the next allowed page
// covers its top. The child clicks that link and goes on clicking at the same
// place; the next page has a link there aimed at its named frame, to a page of
// another site, and opens for long (a picture never arrives). Whichever click
// reaches that link is the child's input on the next page: the frame must be
// judged like a page, refused, logged and beeped, and nothing may be asked of
// the other site. The page being left makes the change slow in one of these
// ways (PEBBLENOOK_STRESS_VARIANT):
//   busy   its pagehide handler keeps the page busy for 1.5 s (the default);
//   flood  its pagehide and unload handlers flood the console;
//   fast   nothing: the child just clicks fast.
// With PEBBLENOOK_STRESS_X=1 (under an X server) the clicks are the X
// server's own (XTEST), as a user's; otherwise QTest's.
// PEBBLENOOK_STRESS_RUNS runs (25 by default), a click every
// PEBBLENOOK_STRESS_CLICK_MS (40 by default); each run prints one line, and
// the last line is "stress: N runs, M missed, ...". A run is missed when the
// other site's page was asked for.

#include "KidFramePages.h"
#include "KidWindowFixture.h"

#include "support/PageScript.h"
#include "support/WebEngineTestMain.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <optional>

using pnTest::HttpReply;
using pnTest::kFrameBlocked;
using pnTest::KidWindowFixture;
using pnTest::waitUntil;

namespace {

int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Both pages' links cover the whole view.
const QString kWholeView =
    QStringLiteral("position:fixed;left:0;top:0;width:100%;height:100%;display:block;margin:0;z-index:1");

QString leavingScript(const QString &variant)
{
    if (variant == QLatin1String("flood"))
        return QStringLiteral("<script>function flood() { var pad = new Array(200).join('x');"
                              " for (var i = 0; i < 30000; i++) console.log('flood ' + i + pad); }"
                              "addEventListener('pagehide', flood); addEventListener('unload', flood);</script>");
    if (variant == QLatin1String("fast"))
        return {};
    return QStringLiteral("<script>addEventListener('pagehide', function () {"
                          " var end = Date.now() + 1500; while (Date.now() < end) {} });</script>");
}

} // namespace

class StressKidPopupClicks : public QObject {
    Q_OBJECT

private slots:
    void clicksOnTheNextPageOfAPopup();
};

void StressKidPopupClicks::clicksOnTheNextPageOfAPopup()
{
    const int runs = envNumber("PEBBLENOOK_STRESS_RUNS", 25);
    const int clickGapMs = envNumber("PEBBLENOOK_STRESS_CLICK_MS", 40);
    const QString variant = qEnvironmentVariable("PEBBLENOOK_STRESS_VARIANT", QStringLiteral("busy"));
    auto *web = pnTest::webFixture();
    web->clearRoutes();
    web->setRoute("*", "*", HttpReply::page("Elsewhere"));
    web->setRoute("kids.example", "/games/held.png", HttpReply::silence());
    const QString opener = QStringLiteral("http://kids.example/games/opener.html");
    const QString leaving = QStringLiteral("http://kids.example/games/leaving.html");
    const QString next = QStringLiteral("http://kids.example/games/next.html");
    web->setRoute("kids.example", "/games/opener.html",
                  HttpReply::page("Opener",
                                  "<script>addEventListener('load', function () {"
                                  " window.open('/games/leaving.html', 'pop'); });</script>"));
    web->setRoute(
        "kids.example", "/games/leaving.html",
        HttpReply::page("Leaving",
                        "<a href='/games/next.html' style='" + kWholeView + "'>next</a>" + leavingScript(variant)));

    KidWindowFixture kid;
    frmBrowser *window = kid.startKidMode();
    QVERIFY(window);
    QVERIFY(pnTest::loadAndWait(window->HTMLViewer1(), opener));
    frmNewBrowser *popup = nullptr;
    QVERIFY(waitUntil(
        [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *found = qobject_cast<frmNewBrowser *>(top))
                    popup = found;
            return popup && popup->HTMLViewer1()->page()->title() == QLatin1String("Leaving")
                && !popup->HTMLViewer1()->page()->isLoading();
        },
        10000));
    HTMLViewer *view = popup->HTMLViewer1();
    const bool xClicks = qEnvironmentVariableIntValue("PEBBLENOOK_STRESS_X") == 1;
    pnTest::XTestInput server;
    if (xClicks) {
        QVERIFY2(server.isReady(), "no X server to click with");
        QVERIFY(QTest::qWaitForWindowExposed(popup));
    }

    int missed = 0;
    int unclicked = 0;
    int unnavigated = 0;
    for (int run = 1; run <= runs; ++run) {
        // Each run its own foreign address and its own next page, so that no
        // cache or earlier request stands in for this run's.
        const QString foreign = QStringLiteral("http://evil.example/browse/r%1").arg(run);
        const QString clickedPath = QStringLiteral("/games/clicked%1.png").arg(run);
        web->setRoute("kids.example", "/games/next.html",
                      HttpReply::page("Next",
                                      pnTest::kNamedBox + "<a href='" + foreign + "' target=box style='" + kWholeView
                                          + "' onmousedown=\"new Image().src = '" + clickedPath + "';\">go</a>"
                                          + "<img src='/games/held.png'>"));
        if (!pnTest::loadAndWait(view, leaving, 10000)) {
            std::printf("run %d: the page to leave did not load\n", run);
            ++unclicked;
            continue;
        }
        KidWindowFixture::clearLog();
        kid.seams->clearRecords();
        web->clearRequests();
        // The child clicks where both pages have their link until the next
        // page's link has been pressed (it tells the fixture at once).
        const auto pressed = [&] { return !web->requestsTo("kids.example", clickedPath).isEmpty(); };
        QElapsedTimer clicking;
        clicking.start();
        while (!pressed() && clicking.elapsed() < 8000) {
            if (xClicks)
                server.click(view);
            else
                QTest::mouseClick(pnTest::inputTarget(view), Qt::LeftButton, {}, QPoint(100, 60));
            waitUntil(pressed, clickGapMs);
        }
        if (!pressed()) {
            std::printf("run %d: no click reached the next page's link\n", run);
            ++unclicked;
            continue;
        }
        waitUntil(
            [&] {
                return KidWindowFixture::logLines().contains(kFrameBlocked + foreign)
                    || !web->requestsTo("evil.example").isEmpty();
            },
            5000);
        pnTest::settle(300);
        const QStringList lines = KidWindowFixture::logLines();
        const bool asked = !web->requestsTo("evil.example").isEmpty();
        const bool refused = lines.contains(kFrameBlocked + foreign) && kid.seams->beeps >= 1;
        if (asked) {
            ++missed;
            std::printf("run %d: MISSED, the other site's page was loaded into the frame (log: %s; beeps: %d)\n", run,
                        qPrintable(lines.join(QStringLiteral(" | "))), kid.seams->beeps);
        } else if (refused) {
            std::printf("run %d: refused\n", run);
        } else {
            // The press reached the link, its click did not (the release went elsewhere).
            ++unnavigated;
            std::printf("run %d: the link was pressed but not followed (log: %s)\n", run,
                        qPrintable(lines.join(QStringLiteral(" | "))));
        }
        std::fflush(stdout);
    }
    std::printf("stress: %d runs, %d missed, %d without a click on the link, %d with the link pressed but not followed"
                " (variant %s, %s clicks, one every %d ms)\n",
                runs, missed, unclicked, unnavigated, qPrintable(variant), xClicks ? "X" : "QTest", clickGapMs);
    std::fflush(stdout);
    QCOMPARE(missed, 0);
}

PN_WEBENGINE_TEST_MAIN(StressKidPopupClicks)
#include "stress_kidpopupclicks.moc"
