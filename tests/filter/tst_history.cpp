// The navigation history shared by both browser windows.

#include "filter/modPebblenook.h"

#include <QtTest>

using namespace modPebblenook;

namespace {

// Records what the history asks of the view: "load <url>" or "home".
class RecordingView : public BrowserView {
public:
    // Every request the history makes of the view, in order, as text such as "load B", "file
    // <path>", "refresh" or "home"; each row compares this list with its calls column.
    QStringList calls;
    void loadURL(const QString &url) override { calls << QStringLiteral("load ") + url; }
    void loadFile(const QString &path) override { calls << QStringLiteral("file ") + path; }
    void refresh() override { calls << QStringLiteral("refresh"); }
    // The width and title are fixed values; the test checks only the recorded calls, not these.
    int viewWidth() const override { return 1000; }
    QString pageTitle() const override { return QString(); }
};

} // namespace

// The page generators build the real home page; here it is only recorded.
void modPebblenook::MakeHomePage(BrowserView &viewer)
{
    // The cast relies on every view passed to MakeHomePage in this test being a RecordingView.
    // Recording "home" lets a row show where the history shows the home page instead of loading a
    // stored entry.
    static_cast<RecordingView &>(viewer).calls << QStringLiteral("home");
}

class TestHistory : public QObject {
    Q_OBJECT

private slots:
    // Each step is one operation; after it the view's calls, the entries, the
    // position and the recording flag are compared. A page that a Back or
    // Forward loads "begins" as the next step ("begin <url>").
    void followsBackForwardAndHome_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("recording");

        // Traced from the expected values: clear leaves one blank entry at position 0, and each
        // begin appends, so A, B and C land at 1 to 3 with the position on C and recording still
        // on.
        QTest::newRow("visit three") << QStringList{"clear", "begin A", "begin B", "begin C"} << QStringList{}
                                     << QStringList{"", "A", "B", "C"} << 3 << true;
        // Back moves from 3 to 2 and loads B; recording turns off, so the page that this load
        // begins is not appended a second time.
        QTest::newRow("back to B") << QStringList{"clear", "begin A", "begin B", "begin C", "back"}
                                   << QStringList{"load B"} << QStringList{"", "A", "B", "C"} << 2 << false;
        // The last two backs both record "home": the first moves from A at 1 to the blank entry at
        // 0, and the second, already at 0, stays there with the entries untouched.
        QTest::newRow("back, back, back, back")
            << QStringList{"clear", "begin A", "begin B", "begin C", "back", "begin B", "back", "begin A", "back", "back"}
            << QStringList{"load B", "load A", "home", "home"} << QStringList{"", "A", "B", "C"} << 0 << false;
        // The B that back loaded begins without being recorded, and recording is on again for D,
        // which takes C's place at position 3 instead of being appended after it.
        QTest::newRow("D replaces C") << QStringList{"clear", "begin A", "begin B", "begin C", "back", "begin B", "begin D"}
                                      << QStringList{"load B"} << QStringList{"", "A", "B", "D"} << 3 << true;
        // Forward at the last entry loads nothing and changes neither the position nor recording.
        QTest::newRow("forward at the end") << QStringList{"clear", "begin A", "forward"} << QStringList{}
                                            << QStringList{"", "A"} << 1 << true;
        // Back loads A and forward then loads B; each loaded page begins without adding an entry,
        // and the row ends at position 2 with recording on.
        QTest::newRow("back then forward")
            << QStringList{"clear", "begin A", "begin B", "back", "begin A", "forward", "begin B"}
            << QStringList{"load A", "load B"} << QStringList{"", "A", "B"} << 2 << true;
        // Home records "home" but leaves the position at 2, so the next back goes to 1 and loads
        // A.
        QTest::newRow("home keeps the position") << QStringList{"clear", "begin A", "begin B", "home", "back"}
                                                 << QStringList{"home", "load A"} << QStringList{"", "A", "B"} << 1
                                                 << false;
        // The home page shown for the blank entry begins as X and is not recorded; Y is recorded
        // and replaces A at position 1.
        QTest::newRow("blank entry leaves recording off")
            << QStringList{"clear", "begin A", "back", "begin X", "begin Y"} << QStringList{"home"}
            << QStringList{"", "Y"} << 1 << true;
        // A clear after a back still leaves recording off, so K1 is not recorded and K2 takes
        // position 1; the final back returns to the blank entry and records "home".
        QTest::newRow("clearing keeps recording off")
            << QStringList{"clear", "begin A", "back", "clear", "begin K1", "begin K2", "back"}
            << QStringList{"home", "home"} << QStringList{"", "K2"} << 0 << false;
        // With no clear, the list starts empty as the test reset it, so forward does nothing and A
        // becomes entry 0 rather than 1.
        QTest::newRow("forward on an empty history")
            << QStringList{"forward", "begin A", "begin B"} << QStringList{} << QStringList{"A", "B"} << 1 << true;
        // Refresh and LoadPage pass straight through to the view and leave the single blank entry
        // from clear as it was.
        QTest::newRow("refresh and load") << QStringList{"clear", "refresh", "load http://x.example/"}
                                          << QStringList{"refresh", "load http://x.example/"} << QStringList{""} << 0
                                          << true;
    }

    void followsBackForwardAndHome()
    {
        QFETCH(QStringList, steps);
        // The history lives in shared globals, so each row resets them by hand to an empty list,
        // position 0 and recording on; otherwise one row's entries would leak into the next.
        aURLS.clear();
        iCurrentPage = 0;
        bAddPage = true;
        RecordingView view;
        // Step text that matches no branch is ignored.
        for (const QString &step : steps) {
            if (step == u"clear")
                webClearHistory();
            else if (step.startsWith(u"begin "))
                webAddPage(step.mid(6));
            else if (step == u"back")
                webBack(view);
            else if (step == u"forward")
                webForward(view);
            else if (step == u"home")
                webHome(view);
            else if (step == u"refresh")
                webRefresh(view);
            else if (step.startsWith(u"load "))
                LoadPage(step.mid(5), view);
        }
        QTEST(view.calls, "calls");
        QTEST(aURLS, "entries");
        // iCurrentPage is cast to int to match the int type of the position column that QTEST
        // compares against.
        QTEST(int(iCurrentPage), "position");
        QTEST(bAddPage, "recording");
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
