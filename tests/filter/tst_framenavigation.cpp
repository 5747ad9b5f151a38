// Where a sub-frame navigation comes from: the page opening (from its new
// document until its load ends, at most five seconds, or until the child's
// first input on it), the page opened, or the child's input in the second
// before; the input all the windows of kid mode share (presses and releases,
// turns of the wheel, drops, keys, an input method's text), counted after the
// navigation that made the page was let through (of several to its address,
// the latest: a double click) or received by the page, except a double click's
// second click begun on the page left, wherever it lands; which press is a
// double click's second; and which key presses count (each first press once,
// never a held key's repeats).

#include "filter/ChildInput.h"
#include "filter/FrameNavigation.h"

#include <QStringList>
#include <QtTest>

using modPebblenook::ChildInputMark;
using modPebblenook::FrameNavigationRule;
using modPebblenook::NavigationOrigin;
using modPebblenook::ReceivedInput;

namespace {

// The desktop's double click in these tests.
constexpr ChildInputMark::DoubleClickLimits kDoubleClick{400, 5};

// The point of the screen an event names after ":" ("down@T:x,y"); 0,0 when it names none.
QPoint point(const QString &event)
{
    const QString at = event.section(u':', 1);
    return at.isEmpty() ? QPoint() : QPoint(at.section(u',', 0, 0).toInt(), at.section(u',', 1).toInt());
}

// Plays a mouse button's event on a mark: "down"/"up" (the left button) or
// "rdown"/"rup" (the right one), handled at `at` on the program's clock, with
// the event's own time `stamp` (0: none).
void playButton(ChildInputMark &mark, const QString &name, qint64 at, quint64 stamp, QPoint global,
                ChildInputMark::DoubleClickLimits limits)
{
    const quint32 button = name.startsWith(u'r') ? Qt::RightButton : Qt::LeftButton;
    if (name.endsWith(QLatin1String("down")))
        mark.buttonPressed(at, button, stamp, global, limits);
    else
        mark.buttonReleased(at, button, stamp, true);
}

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
    // main-frame navigation let through and the new document it made),
    // "nav@T=page" (a main-frame navigation let through), "hop@T=page" (a
    // redirect of it let through), "doc@T=page" or "doc@T~C=page" (the news of
    // a new document with a response of its own, created at C), "made@T=page"
    // (a document the page made itself), "ended=page" or "ended=page|shown" (a
    // main-frame load ended, while the page showed that address; at the time
    // of the event before unless "@T" says), "input@T" (a press),
    // "release@T" (everything held comes up), "down@T" or "down@T:x,y" and
    // "up@T" (the left mouse button pressed at that point of the screen, 0,0
    // unless it says, and let go; the desktop's double click: 400 ms, 5
    // pixels), "key@T" (a key's first press),
    // "wheel@T" (a turn of the wheel), "carried@T" (the system carries the
    // last turn on), "drop@T", "text@T" (an input method's text),
    // "received@T", "received-other@T" and "received-key@T" (the document
    // said that the child's press or release, turn of the wheel or drop, or
    // key reached it),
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

        // The child's first input ends the opening for good; for a second after
        // an input, a frame navigation is the child's doing.
        QTest::newRow("input while opening") << "commit@0=a input@100 frame@1100 frame@1101" << "child opened";
        QTest::newRow("page's embed long after the input") << "commit@0=a input@100 frame@3000" << "opened";
        QTest::newRow("input after opening") << "commit@0=a ended=a input@3000 frame@3500 frame@4100"
                                              << "child opened";
        // Every kind of input: a turn of the wheel, a drop, an input method's text.
        QTest::newRow("wheel while opening") << "commit@0=a wheel@100 frame@1100 frame@1101" << "child opened";
        QTest::newRow("drop while opening") << "commit@0=a drop@100 frame@1100 frame@1101" << "child opened";
        QTest::newRow("text while opening") << "commit@0=a text@100 frame@1100 frame@1101" << "child opened";
        // A drop is given where it lands, wherever its drag began: the press
        // that began it on the page left is that page's, the drop this one's.
        QTest::newRow("drop of a drag begun on the page left")
            << "input@0 nav@50=b doc@300=b frame@350 drop@400 frame@450 frame@1500" << "opening child opened";
        // A wheel turned on the page left is that page's, and so is the
        // scrolling the system carries on into the next page.
        QTest::newRow("wheel turned before the navigation") << "wheel@0 commit@400=a frame@450" << "opening";
        QTest::newRow("kinetic scrolling into the next page")
            << "wheel@0 nav@50=b carried@100 doc@300=b carried@350 frame@400" << "opening";
        QTest::newRow("wheel turned again on the next page")
            << "wheel@0 nav@50=b carried@100 doc@300=b wheel@350 frame@400" << "child";
        // Input before the navigation is the page left's, and so is the release
        // of a click begun before it; a click after it is the next page's.
        QTest::newRow("input before the commit") << "input@0 input@150 commit@400=a frame@450" << "opening";
        QTest::newRow("release of the press that started the navigation")
            << "input@0 nav@50=b release@100 doc@300=b frame@400" << "opening";
        QTest::newRow("click while the page is on its way")
            << "nav@0=b input@100 release@150 doc@300=b frame@1500" << "opened";
        // A request that never commits (an answer with no content) ends nothing.
        QTest::newRow("input, no commit") << "commit@0=a input@2000 frame@2300" << "child";
        QTest::newRow("thrown away with the page") << "input@0 reset frame@100" << "opened";

        // A redirect keeps the strictest origin of the navigation it continues.
        QTest::newRow("redirect of the child's frame") << "commit@0=a input@100 frame@200 redirect@1500 redirect@2000"
                                                       << "child child child";
        QTest::newRow("redirect after a cancel") << "commit@0=a input@100 frame@200 cancel redirect@1500"
                                                 << "child opened";
        QTest::newRow("redirect of the page's own frame") << "commit@0=a frame@100 redirect@200" << "opening opening";
        QTest::newRow("redirect of an own frame, opened since") << "commit@0=a frame@100 ended=a redirect@200"
                                                                << "opening opened";
        QTest::newRow("redirect after the next commit") << "commit@0=a input@100 frame@200 commit@300=b redirect@400"
                                                        << "child opening";
        // Whatever came between: the child's frame navigation is still on its way.
        QTest::newRow("redirect after a page's own frame") << "commit@0=a input@100 frame@200 frame@1200 redirect@1500"
                                                           << "child opened child";
        QTest::newRow("redirect after a refused frame")
            << "commit@0=a input@100 frame@200 frame@300 cancel redirect@1500" << "child child child";
        QTest::newRow("redirect after a refused frame, opened since")
            << "commit@0=a input@100 frame@200 frame@300 cancel ended=a redirect@1500" << "child child child";
        QTest::newRow("redirect of a cancelled navigation only") << "commit@0=a input@100 frame@200 cancel redirect@1500"
                                                                 << "child opened";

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
        QTest::newRow("input in the pop-up") << "commit@0=a popup-input@100 frame@200 frame@2000" << "child opened";
        // ... until this window's own next new document, not the pop-up's.
        QTest::newRow("pop-up's new document") << "commit@0=a popup-input@100 popup-commit@150=p frame@200"
                                               << "child";
        QTest::newRow("input in the pop-up, then a new document here")
            << "commit@0=a popup-input@100 commit@150=b frame@200" << "opening";

        // Only a document that a navigation let through made opens a page.
        QTest::newRow("document the page made") << "commit@0=a ended=a made@3000=a frame@3100" << "opened";
        QTest::newRow("made while a navigation waits") << "commit@0=a ended=a nav@2000=h made@3000=a frame@3100"
                                                       << "opened";
        QTest::newRow("document at another address") << "commit@0=a ended=a nav@2000=h doc@3000=a frame@3100"
                                                     << "opened";
        QTest::newRow("made document ends no input") << "commit@0=a ended=a input@3000 made@3100=a frame@3200"
                                                      << "child";
        QTest::newRow("document after a redirect") << "nav@0=a hop@100=b doc@200=b frame@300" << "opening";
        QTest::newRow("reload reported as a redirect")
            << "commit@0=a hop@250=a doc@300=a frame@400 doc@500=a frame@600" << "opening opening";
        QTest::newRow("navigation that made no document")
            << "commit@0=a ended=a nav@2000=z nav@2500=b doc@3000=b frame@3100" << "opening";
        // The program learns of the document late: input since its navigation
        // counts for it, as given when the program learned of it; input before
        // its navigation does not.
        QTest::newRow("input before the late news")
            << "commit@0=a ended=a nav@1000=b input@1200 doc@1900~1100=b frame@2000" << "child";
        QTest::newRow("frame asked as late as the news")
            << "commit@0=a ended=a nav@1000=b input@1200 doc@3000~1100=b frame@3100" << "child";
        QTest::newRow("input before the creation")
            << "commit@0=a ended=a nav@1000=b input@1050 doc@1900~1100=b frame@2000 frame@3000" << "child opened";
        QTest::newRow("input before the navigation") << "commit@0=a ended=a input@900 nav@1000=b doc@1300=b frame@1400"
                                                     << "opening";
        QTest::newRow("creation said to be before the navigation")
            << "commit@0=a ended=a input@900 nav@1000=b doc@1300~500=b frame@1400" << "opening";
        // ... and the opening runs from the creation.
        QTest::newRow("news after the opening time") << "commit@0=a ended=a nav@1000=b doc@7000~1100=b frame@7100"
                                                     << "opened";
        QTest::newRow("load ended before the news")
            << "commit@0=a ended=a nav@1000=b ended@1500=b doc@2000~1100=b frame@2100" << "opened";
        // Several navigations let through ask for the same page (a double
        // click on a picture or a link whose page has not answered yet): the
        // latest of them made it, and the click before it is the page left's.
        QTest::newRow("double click")
            << "commit@0=a ended=a input@1000 release@1010 nav@1020=b input@1150 input@1151 release@1160"
               " nav@1170=b doc@1400~1350=b frame@1450 frame@3000"
            << "opening opening";
        QTest::newRow("double click, the second navigation told a moment after the creation")
            << "commit@0=a ended=a input@1000 nav@1020=b input@1150 nav@1170=b doc@1400~1165=b frame@1450"
            << "opening";
        QTest::newRow("double click, each redirected")
            << "commit@0=a ended=a input@1000 nav@1020=b hop@1050=c input@1150 nav@1170=b hop@1200=c"
               " doc@1400~1350=c frame@1450"
            << "opening";
        QTest::newRow("double click, the first redirected before the second")
            << "commit@0=a ended=a input@1000 nav@1020=b hop@1050=c input@1150 nav@1170=c doc@1400~1350=c"
               " frame@1450"
            << "opening";
        QTest::newRow("reload asked twice") << "commit@0=a ended=a input@1000 hop@1020=a input@1150 hop@1170=a"
                                               " doc@1400~1350=a frame@1450"
                                            << "opening";
        // Both navigations made a document, one after the other: each opens.
        QTest::newRow("double click, the first page made too")
            << "commit@0=a ended=a input@1000 nav@1020=b input@1150 nav@1170=b doc@1400~1350=b frame@1450"
               " ended@1500=b doc@1600~1550=b frame@1650"
            << "opening opening";
        // A navigation let through after the page was made is not its maker:
        // the click that started it was given on the page (the second click
        // came once the page was there, or the page loads itself again).
        QTest::newRow("second click on the page that came")
            << "commit@0=a ended=a input@1000 nav@1020=b input@1300 nav@1320=b doc@1400~1250=b frame@1450"
            << "child";
        QTest::newRow("second click on the page that came, its own page next")
            << "commit@0=a ended=a input@1000 nav@1020=b input@1300 nav@1320=b doc@1400~1250=b"
               " doc@1700~1650=b frame@1750"
            << "opening";
        QTest::newRow("page that loads itself again")
            << "commit@0=a ended=a nav@1000=b doc@1200=b nav@1300=b doc@1500=b frame@1600 nav@1700=b"
               " doc@1900=b frame@2000"
            << "opening opening";
        // A page made by a navigation let through once opens once.
        QTest::newRow("second document of one navigation")
            << "commit@0=a ended=a nav@1000=b doc@1200=b ended@1300=b doc@1500=b frame@1600" << "opened";
        QTest::newRow("third document after a double click")
            << "commit@0=a ended=a nav@1000=b nav@1100=b doc@1200=b ended@1300=b doc@1500=b ended@1600=b"
               " doc@1800=b frame@1900"
            << "opened";
        // The second press of a double click and its release continue the
        // first click, wherever they land: the page that came between the
        // clicks is the first click's page's, in the program's count and in
        // what the document says it received. A third press counts, and so
        // does a click or a key given later.
        QTest::newRow("double click, the page came between the clicks")
            << "commit@0=a ended=a down@1000 up@1010 nav@1020=b doc@1100~1090=b down@1200 received@1210 up@1220"
               " received@1230 frame@1300 frame@3000"
            << "opening opening";
        QTest::newRow("double click, one navigation for both clicks")
            << "commit@0=a ended=a down@1000 up@1010 nav@1020=b down@1060 up@1070 doc@1300~1250=b frame@1350"
            << "opening";
        QTest::newRow("double click, then a click on the page")
            << "commit@0=a ended=a down@1000 up@1010 nav@1020=b doc@1100~1090=b down@1200 up@1210 down@3000"
               " up@3010 frame@3100"
            << "child";
        QTest::newRow("double click, then a key on the page")
            << "commit@0=a ended=a down@1000 up@1010 nav@1020=b doc@1100~1090=b down@1200 up@1210 key@3000 frame@3100"
            << "child";
        QTest::newRow("triple click, the page came after the first")
            << "commit@0=a ended=a down@1000 up@1010 nav@1020=b doc@1100~1090=b down@1200 up@1210 down@1300"
               " received@1310 up@1320 frame@1400 frame@3000"
            << "child opened";
        QTest::newRow("two clicks further apart than a double click")
            << "commit@0=a ended=a down@1000 up@1010 nav@1020=b doc@1100~1090=b down@1400 up@1410 frame@1500"
            << "child";
        QTest::newRow("two clicks further from each other than a double click")
            << "commit@0=a ended=a down@1000 up@1010 nav@1020=b doc@1100~1090=b down@1200:0,6 up@1210 frame@1300"
            << "child";
        QTest::newRow("double click given on the page itself")
            << "commit@0=a ended=a nav@1000=b doc@1100=b down@1200 up@1210 down@1300 received@1310 up@1320"
               " frame@3000"
            << "opened";
        // Only the document's word of a press or a release is the second
        // click's; a turn of the wheel or a drop it received counts.
        QTest::newRow("double click, the document received a turn of the wheel")
            << "commit@0=a ended=a down@1000 up@1010 nav@1020=b doc@1100~1090=b down@1200 up@1210"
               " received-other@1220 frame@1300"
            << "child";
        // The input the document itself said it received counts for it, even
        // when the program did not count it, and ends its opening.
        QTest::newRow("input counted before the creation, received by the document")
            << "commit@0=a ended=a nav@1000=b input@2490 input@2491 doc@2520~2500=b received@2525 frame@2530"
            << "child";
        QTest::newRow("input received by the document, a second before")
            << "commit@0=a ended=a nav@1000=b input@2490 doc@2520~2500=b received@2525 frame@3526" << "opened";
        QTest::newRow("input only the document received") << "commit@0=a received@100 frame@200 frame@1200"
                                                           << "child opened";
        // What the page being left received never counts for the next one.
        QTest::newRow("input received by the page left")
            << "commit@0=a ended=a input@900 nav@1000=b received@1110 doc@1300~1250=b frame@1400" << "opening";
        QTest::newRow("received after the page was thrown away")
            << "commit@0=a ended=a reset received@3000 frame@3010" << "opened";
        // A key: its first press, which must have come after the navigation to
        // the document was let through; the document's first word of it says
        // when the page received it.
        QTest::newRow("key pressed on the page left, repeated into the next")
            << "commit@0=a ended=a key@900 nav@1000=b doc@1300~1250=b received-key@1400 frame@1450" << "opening";
        QTest::newRow("key pressed after the navigation, received by the document")
            << "commit@0=a ended=a nav@1000=b key@1200 doc@1300~1250=b received-key@1310 frame@1350" << "child";
        QTest::newRow("key received a second after its press")
            << "commit@0=a ended=a nav@1000=b key@1200 doc@1300~1250=b received-key@2250 frame@2300" << "child";
        QTest::newRow("key held: its repeats received")
            << "commit@0=a ended=a nav@1000=b key@1200 doc@1300~1250=b received-key@1310 received-key@2400 frame@2500"
            << "opened";
        // The page moved itself while it loaded: its load's end still ends the opening.
        QTest::newRow("end at the address the page moved to") << "commit@0=a ended=m|m frame@100" << "opened";
        QTest::newRow("earlier load's end") << "commit@0=a ended=z|a frame@100" << "opening";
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
        qint64 clock = 0;
        for (const QString &event : events.split(u' ')) {
            const QString name = event.section(u'@', 0, 0).section(u'=', 0, 0);
            const QString when = event.section(u'@', 1).section(u'=', 0, 0).section(u':', 0, 0);
            const qint64 at = event.contains(u'@') ? when.section(u'~', 0, 0).toLongLong() : clock;
            const qint64 created = when.contains(u'~') ? when.section(u'~', 1).toLongLong() : at;
            clock = at;
            const QString page = event.section(u'=', 1);
            if (name == QLatin1String("commit")) {
                rule.mainFrameLetThrough(at, page, false);
                rule.newDocument(at, page, true, at);
            } else if (name == QLatin1String("popup-commit")) {
                popup.mainFrameLetThrough(at, page, false);
                popup.newDocument(at, page, true, at);
            } else if (name == QLatin1String("nav") || name == QLatin1String("hop"))
                rule.mainFrameLetThrough(at, page, name == QLatin1String("hop"));
            else if (name == QLatin1String("doc") || name == QLatin1String("made"))
                rule.newDocument(at, page, name == QLatin1String("doc"), created);
            else if (name == QLatin1String("popup-input"))
                popup.childInputMark().pointerPressed(at);
            else if (name == QLatin1String("ended"))
                rule.loadEnded(at, page.section(u'|', 0, 0), page.section(u'|', 1));
            else if (name == QLatin1String("input"))
                rule.childInputMark().pointerPressed(at);
            else if (name == QLatin1String("release"))
                rule.childInputMark().pointerReleased(at, true);
            else if (name == QLatin1String("down") || name == QLatin1String("up"))
                playButton(rule.childInputMark(), name, at, quint64(at), point(event), kDoubleClick);
            else if (name == QLatin1String("key"))
                rule.childInputMark().keyPressed(at, quint64(at)); // (a first press, numbered by its time)
            else if (name == QLatin1String("wheel"))
                rule.childInputMark().wheelTurned(at);
            else if (name == QLatin1String("carried"))
                rule.childInputMark().wheelCarriedOn(at);
            else if (name == QLatin1String("drop"))
                rule.childInputMark().dropped(at);
            else if (name == QLatin1String("text"))
                rule.childInputMark().textEntered(at);
            else if (name == QLatin1String("received"))
                rule.documentInput(at, ReceivedInput::Pointer);
            else if (name == QLatin1String("received-other"))
                rule.documentInput(at, ReceivedInput::Other);
            else if (name == QLatin1String("received-key"))
                rule.documentInput(at, ReceivedInput::Key);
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

    // Whether input began since the mark stood at a count: each row plays
    // "press", "release" (everything held comes up), "key" (a key's first
    // press), "wheel" (a turn of the wheel), "carried" (the system carries the
    // last turn on) and "drop" on a mark, and asks after each count from 0 to
    // the last.
    void inputBegunSince_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("begun"); // for each count, "y" or "n"

        // A click's release continues its press.
        QTest::newRow("a click") << "press release" << "ynn";
        QTest::newRow("two clicks") << "press release press release" << "yyynn";
        // A release continues the last press still held.
        QTest::newRow("two held, let go") << "press press release" << "yynn";
        QTest::newRow("release with no press seen") << "release" << "yn";
        QTest::newRow("key while a button is held") << "press key release" << "yynn";
        // A turn of the wheel begins; kinetic scrolling continues the last turn.
        QTest::newRow("a turn of the wheel") << "wheel wheel" << "yyn";
        QTest::newRow("a turn carried on") << "wheel carried carried" << "ynnn";
        QTest::newRow("carried on, no turn known") << "carried" << "yn";
        QTest::newRow("carried on after a drop") << "wheel drop carried" << "yynn";
        // A wheel holds nothing down: a release continues the press held.
        QTest::newRow("wheel while a button is held") << "press wheel release" << "yynn";
        // A drop is input of its own, also when its drag began with a press seen.
        QTest::newRow("drop of a drag begun by a press") << "press drop release" << "yynn";
        QTest::newRow("drop alone") << "drop" << "yn";
    }

    void inputBegunSince()
    {
        QFETCH(QString, events);
        QFETCH(QString, begun);
        ChildInputMark mark;
        qint64 at = 0;
        for (const QString &event : events.split(u' ')) {
            at += 100;
            if (event == QLatin1String("press"))
                mark.pointerPressed(at);
            else if (event == QLatin1String("release"))
                mark.pointerReleased(at, true);
            else if (event == QLatin1String("key"))
                QVERIFY(mark.keyPressed(at, quint64(at)));
            else if (event == QLatin1String("wheel"))
                mark.wheelTurned(at);
            else if (event == QLatin1String("carried"))
                mark.wheelCarriedOn(at);
            else if (event == QLatin1String("drop"))
                mark.dropped(at);
            else
                QFAIL(qPrintable(QStringLiteral("unknown event ") + event));
        }
        QString got;
        for (quint64 count = 0; count <= mark.count(); ++count)
            got += mark.beganSince(count) ? u'y' : u'n';
        QCOMPARE(got, begun);
    }

    // Which press of a mouse button is the second of a double click: each row
    // plays "down"/"up" (the left button) and "rdown"/"rup" (the right one) on
    // a mark, at T ms, given as "T" (the event's own time T as well), "T/0"
    // (an event with no time of its own: the program's clock decides) or
    // "T+late" (its own time T, handled late), at a point of the screen
    // (":x,y", 0,0 unless it says); the desktop's double click is 400 ms and
    // 5 pixels. The row lists, for each count from 0 to the last, whether
    // input began since (as inputBegunSince), and the first click of the
    // double click that the last press or release belongs to (0: none).
    void doubleClicks_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("begun");
        QTest::addColumn<int>("doubleClickOf");

        // The second press and its release continue the first click.
        QTest::newRow("double click") << "down@0 up@80 down@200 up@280" << "ynnnn" << 1;
        QTest::newRow("second press just in time") << "down@0 up@80 down@399 up@480" << "ynnnn" << 1;
        QTest::newRow("second press too late") << "down@0 up@80 down@400 up@480" << "yyynn" << 0;
        QTest::newRow("second press a little aside") << "down@0:10,10 up@80 down@200:15,5 up@280" << "ynnnn" << 1;
        QTest::newRow("second press too far aside") << "down@0:10,10 up@80 down@200:16,10 up@280" << "yyynn" << 0;
        QTest::newRow("another button") << "down@0 up@80 rdown@200 rup@280" << "yyynn" << 0;
        QTest::newRow("the first button after another") << "rdown@0 rup@80 down@150 up@200 down@250" << "yyynnn" << 3;
        // A third press is new, and a fourth its second.
        QTest::newRow("triple click") << "down@0 up@40 down@100 up@140 down@200 up@240" << "yyyyynn" << 0;
        QTest::newRow("two double clicks") << "down@0 up@40 down@100 up@140 down@200 up@240 down@300 up@340"
                                           << "yyyyynnnn" << 5;
        // The same event delivered twice (Qt's press and the double click it
        // made, or a press a widget passed on to its parent) is one press.
        QTest::newRow("a press delivered twice") << "down@0 down@0 up@80 up@80" << "ynn" << 0;
        QTest::newRow("a press delivered twice, no times of its own") << "down@0/0 down@0/0 up@80/0 up@80/0" << "ynn" << 0;
        QTest::newRow("a double click's second press delivered twice")
            << "down@0 up@80 down@200 down@200 up@280 up@280" << "ynnnn" << 1;
        // A button whose release went elsewhere is down again when a later press comes.
        QTest::newRow("release never seen") << "down@0 down@3000 up@3080" << "yynn" << 0;
        // The events' own times decide; without them, the program's clock.
        QTest::newRow("second press handled late") << "down@0 up@80 down@300+500 up@880" << "ynnnn" << 1;
        QTest::newRow("no times of their own") << "down@0/0 up@80/0 down@300/0 up@380/0" << "ynnnn" << 1;
        QTest::newRow("no times of their own, too late") << "down@0/0 up@80/0 down@500/0" << "yyyn" << 0;
    }

    void doubleClicks()
    {
        QFETCH(QString, events);
        QFETCH(QString, begun);
        QFETCH(int, doubleClickOf);

        ChildInputMark mark;
        for (const QString &event : events.split(u' ')) {
            const QString name = event.section(u'@', 0, 0);
            const QString when = event.section(u'@', 1).section(u':', 0, 0);
            const qint64 at = when.section(u'/', 0, 0).section(u'+', 0, 0).toLongLong();
            const qint64 handled = at + when.section(u'+', 1).toLongLong();
            const quint64 stamp = when.contains(u'/') ? when.section(u'/', 1).toULongLong() : quint64(at) + 1000;
            if (!QStringList{"down", "up", "rdown", "rup"}.contains(name))
                QFAIL(qPrintable(QStringLiteral("unknown event ") + event));
            playButton(mark, name, handled, stamp, point(event), kDoubleClick);
        }
        QString got;
        for (quint64 count = 0; count <= mark.count(); ++count)
            got += mark.beganSince(count) ? u'y' : u'n';
        QCOMPARE(got, begun);
        QCOMPARE(mark.lastPointerDoubleClickOf(), quint64(doubleClickOf));
    }

    // Each row plays key presses and an input method's text on a mark and
    // lists which counted as the child's input. Events: "first@T#N" (a first
    // press, numbered N by the record of the keys), "repeat@T" (a held key's
    // repeat), "text@T" (an input method's text, which tells of no key).
    void keys_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("counted");

        QTest::newRow("a tap") << "first@0#1" << "yes";
        QTest::newRow("two taps") << "first@0#1 first@300#2" << "yes yes";
        QTest::newRow("held") << "first@0#1 repeat@660 repeat@700 repeat@740" << "yes no no no";
        // One press delivered again: to a widget and its parent, handed on by
        // the kiosk lock, into a box and the view alike.
        QTest::newRow("a press delivered twice") << "first@0#1 first@0#1 first@5#1" << "yes no no";
        QTest::newRow("a press delivered again after others") << "first@0#1 first@10#2 first@20#1" << "yes yes no";
        QTest::newRow("another key while held") << "first@0#1 repeat@660 first@680#2 repeat@700" << "yes no yes no";
        // An input method's text counts unless text came just before: a key
        // held down through it sends text for as long as it is held.
        QTest::newRow("input method's text") << "text@0 text@2000 text@4500" << "yes yes yes";
        QTest::newRow("held through an input method") << "text@0 text@600 text@640 text@680 text@720"
                                                       << "yes no no no no";
        QTest::newRow("typed on through an input method") << "text@0 text@300 text@1500" << "yes no yes";
        QTest::newRow("text and keys") << "first@0#1 text@100 first@300#2" << "yes yes yes";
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
            const qint64 at = when.section(u'#', 0, 0).toLongLong();
            bool counts = false;
            if (name == QLatin1String("first"))
                counts = mark.keyPressed(at, when.section(u'#', 1).toULongLong());
            else if (name == QLatin1String("repeat"))
                counts = mark.keyPressed(at, 0);
            else if (name == QLatin1String("text"))
                counts = mark.textEntered(at);
            else
                QFAIL(qPrintable(QStringLiteral("unknown event ") + event));
            got << (counts ? QStringLiteral("yes") : QStringLiteral("no"));
        }
        QCOMPARE(got.join(u' '), counted);
        QCOMPARE(mark.count(), quint64(counted.count(QStringLiteral("yes"))));
    }
};

QTEST_GUILESS_MAIN(TestFrameNavigation)
#include "tst_framenavigation.moc"
