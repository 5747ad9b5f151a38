// Where a sub-frame navigation comes from: the page opening (from its new
// document until its load ends, at most five seconds), the page opened, or the
// child's input in the second before, which only the window's next new
// document ends and which all the windows of kid mode share; and what counts as
// the child's input when a key is held down.

#include "filter/ChildInput.h"
#include "filter/FrameNavigation.h"

#include <QStringList>
#include <QtTest>

using modPebblenook::ChildInputMark;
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
    // Each row plays events on the rule of a window and lists the origins it
    // gives the sub-frame navigations among them. Events: "commit@T=page" (a
    // new document), "ended=page" (a main-frame load ended), "input@T",
    // "frame@T", "redirect@T" (a sub-frame redirect), "cancel" (the last frame
    // navigation was cancelled), "reset"; "popup-input@T" and
    // "popup-commit@T=page" happen in a second window that shares the child's
    // input; T in milliseconds.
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
        // Whatever came between: the child's frame navigation is still on its way.
        QTest::newRow("redirect after a page's own frame") << "commit@0=a input@100 frame@200 frame@1200 redirect@1500"
                                                           << "child opening child";
        QTest::newRow("redirect after a refused frame")
            << "commit@0=a input@100 frame@200 frame@300 cancel redirect@1500" << "child child child";
        QTest::newRow("redirect after a refused frame, opened since")
            << "commit@0=a input@100 frame@200 frame@300 cancel ended=a redirect@1500" << "child child child";
        QTest::newRow("redirect of a cancelled navigation only") << "commit@0=a input@100 frame@200 cancel redirect@1500"
                                                                 << "child opening";

        // The load's end at another form of the page's address ends the opening.
        QTest::newRow("end at the bare host") << "commit@0=http://a.example/ ended=http://a.example frame@100"
                                              << "opened";
        QTest::newRow("end with a fragment") << "commit@0=http://a.example/p ended=http://a.example/p#x frame@100"
                                             << "opened";
        QTest::newRow("end at the scheme's port") << "commit@0=http://a.example/p ended=http://A.example:80/p frame@100"
                                                  << "opened";
        QTest::newRow("end of another query") << "commit@0=http://a.example/p?1 ended=http://a.example/p?2 frame@100"
                                              << "opening";

        // The child's input in a pop-up window counts for the window that shares it...
        QTest::newRow("input in the pop-up") << "commit@0=a popup-input@100 frame@200" << "child";
        // ... until this window's own next new document, not the pop-up's.
        QTest::newRow("pop-up's new document") << "commit@0=a popup-input@100 popup-commit@150=p frame@200"
                                               << "child";
        QTest::newRow("input in the pop-up, then a new document here")
            << "commit@0=a popup-input@100 commit@150=b frame@200" << "opening";
    }

    void origins()
    {
        QFETCH(QString, events);
        QFETCH(QString, origins);

        FrameNavigationRule rule;
        FrameNavigationRule popup;
        const auto shared = std::make_shared<ChildInputMark>();
        rule.shareChildInput(shared);
        popup.shareChildInput(shared);
        QStringList got;
        for (const QString &event : events.split(u' ')) {
            const QString name = event.section(u'@', 0, 0).section(u'=', 0, 0);
            const qint64 at = event.section(u'@', 1).section(u'=', 0, 0).toLongLong();
            const QString page = event.section(u'=', 1);
            if (name == QLatin1String("commit"))
                rule.newDocument(at, page);
            else if (name == QLatin1String("popup-commit"))
                popup.newDocument(at, page);
            else if (name == QLatin1String("popup-input"))
                popup.childInput(at);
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

    // Each row plays key events on a mark and lists which presses counted as
    // the child's input. Events: "down@T" and "up@T" (unflagged press and
    // release of one key at T ms, the event's own time T too), "down@T/0" and
    // "up@T/0" (events with no time of their own), "rdown@T" and "rup@T"
    // (flagged as repeats), "other@T" (the press of another key).
    void keys_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("counted");

        QTest::newRow("a tap") << "down@0 up@80" << "yes";
        QTest::newRow("two taps") << "down@0 up@80 down@300 up@380" << "yes yes";
        // Held down on X: release/press pairs at the same moment, some flagged, some not.
        QTest::newRow("held, pairs not flagged") << "down@0 up@660 down@660 up@700 down@700 up@740 down@740"
                                                 << "yes no no no";
        QTest::newRow("held, pairs flagged") << "down@0 rup@660 rdown@660 rup@700 rdown@700" << "yes no no";
        QTest::newRow("held, mixed") << "down@0 rup@660 rdown@660 up@700 down@700 rup@740 rdown@740 up@780 down@780"
                                     << "yes no no no no";
        QTest::newRow("held, presses only") << "down@0 down@660 down@700 down@740" << "yes no no no";
        // The pair's two halves reach the program apart on a busy machine; their own times still match.
        QTest::newRow("held, pair handled late") << "down@0 up@660 down@660+90" << "yes no";
        QTest::newRow("events without a time") << "down@0/0 up@80/0 down@82/0 up@200/0 down@400/0" << "yes no yes";
        QTest::newRow("another key while held") << "down@0 up@660 down@660 other@680" << "yes no yes";
        // A release that went elsewhere: the key's next press after a while counts.
        QTest::newRow("release never seen") << "down@0 down@3000" << "yes yes";
    }

    void keys()
    {
        QFETCH(QString, events);
        QFETCH(QString, counted);

        ChildInputMark mark;
        QStringList got;
        for (const QString &event : events.split(u' ')) {
            const QString name = event.section(u'@', 0, 0);
            const QString when = event.section(u'@', 1);
            // "T", "T/stamp" or "T+late" (the event's own time T, handled at T+late).
            const qint64 at = when.section(u'/', 0, 0).section(u'+', 0, 0).toLongLong();
            const qint64 handled = at + when.section(u'+', 1).toLongLong();
            const quint64 stamp = when.contains(u'/') ? when.section(u'/', 1).toULongLong() : quint64(at) + 1000;
            const quint32 key = name == QLatin1String("other") ? 2 : 1;
            if (name == QLatin1String("down") || name == QLatin1String("rdown") || name == QLatin1String("other"))
                got << (mark.keyPressed(key, handled, stamp, name.startsWith(u'r')) ? QStringLiteral("yes")
                                                                                    : QStringLiteral("no"));
            else if (name == QLatin1String("up") || name == QLatin1String("rup"))
                mark.keyReleased(key, handled, stamp, name.startsWith(u'r'));
            else
                QFAIL(qPrintable(QStringLiteral("unknown event ") + event));
        }
        QCOMPARE(got.join(u' '), counted);
        QCOMPARE(mark.count(), quint64(counted.count(QStringLiteral("yes"))));
    }
};

QTEST_GUILESS_MAIN(TestFrameNavigation)
#include "tst_framenavigation.moc"
