// Where a sub-frame navigation comes from: the page opening (from its commit
// until its load ends, at most five seconds), the page opened, or the child's
// input in the second before, which only the next commit ends.

#include "filter/FrameNavigation.h"

#include <QStringList>
#include <QtTest>

using modPebblenook::FrameNavigationRule;
using modPebblenook::NavigationOrigin;

namespace {

QString originName(NavigationOrigin origin)
{
    switch (origin) {
    case NavigationOrigin::MainFrame:
        return QStringLiteral("main");
    case NavigationOrigin::PageOpening:
        return QStringLiteral("opening");
    case NavigationOrigin::PageOpened:
        return QStringLiteral("opened");
    case NavigationOrigin::ChildInput:
        return QStringLiteral("child");
    }
    return QString();
}

} // namespace

class TestFrameNavigation : public QObject {
    Q_OBJECT

private slots:
    // Each row plays events on the rule and lists the origins it gives the
    // sub-frame navigations among them. Events: "commit@T=page", "ended=page"
    // (a main-frame load ended), "input@T", "frame@T", "redirect@T" (a
    // sub-frame redirect), "cancel" (the last frame navigation was cancelled),
    // "reset"; T in milliseconds.
    void origins_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("origins");

        // The page opens until its load ends, or for five seconds at most.
        QTest::newRow("own frame while opening") << "commit@0=a frame@100" << "opening";
        QTest::newRow("frame after the load ended") << "commit@0=a ended=a frame@100" << "opened";
        QTest::newRow("load that never ends") << "commit@0=a frame@4999 frame@5000" << "opening opened";
        QTest::newRow("another load's end") << "commit@0=a ended=b frame@100" << "opening";
        QTest::newRow("next page opens anew") << "commit@0=a ended=a commit@9000=b frame@9100" << "opening";
        QTest::newRow("no page yet") << "frame@0" << "opened";
        QTest::newRow("page thrown away") << "commit@0=a reset frame@100" << "opened";

        // The child's input counts for a second, while the page opens or after.
        QTest::newRow("input while opening") << "commit@0=a input@100 frame@1100 frame@1101" << "child opening";
        QTest::newRow("input after opening") << "commit@0=a ended=a input@3000 frame@3500 frame@4100"
                                              << "child opened";
        // Input before the commit is the page left's: a key or a second click
        // while the page is on its way leaves its own frames alone.
        QTest::newRow("input before the commit") << "input@0 input@150 commit@400=a frame@450" << "opening";
        // A request that never commits (an answer with no content) ends nothing.
        QTest::newRow("input, no commit") << "commit@0=a input@2000 frame@2300" << "child";
        QTest::newRow("thrown away with the page") << "input@0 reset frame@100" << "opened";

        // A redirect keeps the strictest origin of the navigation it continues.
        QTest::newRow("redirect of the child's frame") << "commit@0=a input@100 frame@200 redirect@1500 redirect@2000"
                                                       << "child child child";
        QTest::newRow("redirect after a cancel") << "commit@0=a input@100 frame@200 cancel redirect@1500"
                                                 << "child opening";
        QTest::newRow("redirect of the page's own frame") << "commit@0=a frame@100 redirect@200" << "opening opening";
        QTest::newRow("redirect of an own frame, opened since") << "commit@0=a frame@100 ended=a redirect@200"
                                                                << "opening opened";
        QTest::newRow("redirect after the next commit") << "commit@0=a input@100 frame@200 commit@300=b redirect@400"
                                                        << "child opening";
    }

    void origins()
    {
        QFETCH(QString, events);
        QFETCH(QString, origins);

        FrameNavigationRule rule;
        QStringList got;
        for (const QString &event : events.split(u' ')) {
            const QString name = event.section(u'@', 0, 0).section(u'=', 0, 0);
            const qint64 at = event.section(u'@', 1).section(u'=', 0, 0).toLongLong();
            const QString page = event.section(u'=', 1);
            if (name == QLatin1String("commit"))
                rule.pageCommitted(at, page);
            else if (name == QLatin1String("ended"))
                rule.loadEnded(page);
            else if (name == QLatin1String("input"))
                rule.childInput(at);
            else if (name == QLatin1String("frame") || name == QLatin1String("redirect"))
                got << originName(rule.subFrameNavigation(at, name == QLatin1String("redirect")));
            else if (name == QLatin1String("cancel"))
                rule.subFrameCancelled();
            else if (name == QLatin1String("reset"))
                rule.reset();
            else
                QFAIL(qPrintable(QStringLiteral("unknown event ") + event));
        }
        QCOMPARE(got.join(u' '), origins);
    }
};

QTEST_GUILESS_MAIN(TestFrameNavigation)
#include "tst_framenavigation.moc"
