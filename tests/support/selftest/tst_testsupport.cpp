// The temporary data folder and the seam recorder.

#include "support/EventLoopWait.h"
#include "support/SeamRecorder.h"
#include "support/TempDataHome.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QTest>

class TestTestSupport : public QObject
{
    Q_OBJECT

private slots:
    void tempDataHomeRedirectsAndRestores();
    void recorderRecordsAndAnswersAsScripted();
    void recorderPutsBackThePreviousServices();
    void waitEndsWhenTheConditionCameTrue();
};

void TestTestSupport::tempDataHomeRedirectsAndRestores()
{
    // Both the value and whether it is set are saved, because an unset variable and an empty one
    // both read as empty.
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    QString folder;
    {
        pnTest::TempDataHome home;
        QVERIFY(home.isValid());
        folder = home.path();
        QVERIFY(QDir(folder).isEmpty());
        // While the object lives, the generic data location resolves to its temporary folder.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), folder);
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Pebblenook",
                 home.programFolder());
        QVERIFY(!QFileInfo::exists(home.programFolder())); // the code under test creates it
        {
            pnTest::TempDataHome inner; // nests: a fresh folder, then the outer one again
            QVERIFY(inner.path() != folder);
            QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), inner.path());
        }
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), folder);
        // Creating the program folder means the removal checked after the scope must delete a
        // folder that is not empty.
        QVERIFY(QDir().mkpath(home.programFolder()));
    }
    QVERIFY(!QFileInfo::exists(folder));
    // Whether the variable was set at all is restored as well as its value.
    QCOMPARE(qEnvironmentVariableIsSet("XDG_DATA_HOME"), wasSet);
    QCOMPARE(qgetenv("XDG_DATA_HOME"), before);
}

void TestTestSupport::recorderRecordsAndAnswersAsScripted()
{
    // While rec lives, calls through seams::services() go to it; s refers to that same table.
    pnTest::SeamRecorder rec;
    auto &s = seams::services();

    s.messageBox("one");
    s.beep();
    s.beep();
    QCOMPARE(rec.messages, QStringList{"one"});
    QCOMPARE(rec.beeps, 2);

    // answerNext queues one answer for the next question only; once the queue is empty the answer
    // is Cancel.
    rec.answerNext(true);
    QCOMPARE(s.askOkCancel("first?"), true);
    QCOMPARE(s.askOkCancel("second?"), false); // queue empty: Cancel
    rec.setDefaultAnswer(true);
    QCOMPARE(s.askOkCancel("third?"), true);
    // The handler takes precedence over the default of true set just before, so "say no" gives
    // false.
    rec.setQuestionHandler([](const QString &q) { return q.contains("yes"); });
    QCOMPARE(s.askOkCancel("say yes"), true);
    QCOMPARE(s.askOkCancel("say no"), false);
    // Every question is recorded, however it was answered.
    QCOMPARE(rec.questions, QStringList({"first?", "second?", "third?", "say yes", "say no"}));

    QVERIFY(s.openUrl(QUrl("http://kids.example/")));
    rec.setOpenUrlResult(false);
    QVERIFY(!s.openUrl(QUrl::fromLocalFile("/tmp/help.html")));
    // Direct QDesktopServices calls are caught too and never start a desktop program.
    QVERIFY(QDesktopServices::openUrl(QUrl("https://kids.example/b")));
    QVERIFY(QDesktopServices::openUrl(QUrl::fromLocalFile("/tmp/c.html")));
    QCOMPARE(rec.openedUrls, QList<QUrl>({QUrl("http://kids.example/"), QUrl::fromLocalFile("/tmp/help.html"),
                                          QUrl("https://kids.example/b"), QUrl::fromLocalFile("/tmp/c.html")}));

    const QDateTime fixed(QDate(2024, 2, 29), QTime(23, 59, 30));
    rec.setNow(fixed);
    QCOMPARE(s.now(), fixed);
    // advance moves the fixed clock on by seconds: 45 from 23:59:30 gives 00:00:15, across
    // midnight.
    rec.advance(45);
    QCOMPARE(s.now(), fixed.addSecs(45));

    QVERIFY(s.isConnected());
    // The connection state is true until the test sets it otherwise.
    rec.setConnected(false);
    QVERIFY(!s.isConnected());

    rec.chooseFileNext("/tmp/picture.png");
    seams::FileChoice choice;
    choice.title = "Choose a picture";
    QCOMPARE(s.chooseFile(choice), QString("/tmp/picture.png"));
    // Only one file was queued, so the second call returns empty; both choices are still recorded.
    QCOMPARE(s.chooseFile(choice), QString()); // cancelled
    QCOMPARE(rec.fileChoices.size(), 2);
    QCOMPARE(rec.fileChoices.first().title, QString("Choose a picture"));

    rec.chooseColorNext(QColor(Qt::red));
    // A queued nullopt plays a cancelled colour dialog; the third call, with the queue empty, also
    // gives nullopt.
    rec.chooseColorNext(std::nullopt);
    QCOMPARE(s.chooseColor(Qt::white, "Background"), std::optional<QColor>(QColor(Qt::red)));
    QCOMPARE(s.chooseColor(Qt::white, "Background"), std::optional<QColor>());
    QCOMPARE(s.chooseColor(Qt::white, "Background"), std::optional<QColor>());
    QCOMPARE(rec.colourRequests.size(), 3);
    QCOMPARE(rec.colourRequests.first().initial, QColor(Qt::white));

    rec.clearRecords();
    QVERIFY(rec.messages.isEmpty() && rec.questions.isEmpty() && rec.openedUrls.isEmpty() && rec.beeps == 0);
}

void TestTestSupport::recorderPutsBackThePreviousServices()
{
    // Resetting first gives the outer messageBox replacement a known table to start from.
    seams::resetToDefaults();
    int outerMessages = 0;
    // Only messageBox is replaced, so the recorder has to save and put back the whole table for
    // this function to answer again afterwards.
    seams::services().messageBox = [&](const QString &) { ++outerMessages; };
    {
        pnTest::SeamRecorder rec;
        seams::services().messageBox("inside");
        QCOMPARE(rec.messages.size(), 1);
        QCOMPARE(outerMessages, 0);
    }
    seams::services().messageBox("outside");
    QCOMPARE(outerMessages, 1);
    seams::resetToDefaults();
    // After a reset, the default askOkCancel answers false.
    QVERIFY(!seams::services().askOkCancel("defaults answer Cancel"));
}

// A condition that comes true for a moment only (a window mapped, then mapped
// again): the wait saw it, and says so, whatever it is by the time it returns.
void TestTestSupport::waitEndsWhenTheConditionCameTrue()
{
    int looks = 0;
    const auto trueOnThirdLookOnly = [&] { return ++looks == 3; };
    // The condition is true on its third call only, so waitUntil must stop at that call and return
    // true; looks staying at 3 shows it called no more.
    QVERIFY(pnTest::waitUntil(trueOnThirdLookOnly, 10000));
    QCOMPARE(looks, 3);

    int never = 0;
    // The count only grows, so the condition never holds, and after 50 ms waitUntil returns false.
    QVERIFY(!pnTest::waitUntil([&] { return ++never < 0; }, 50));
}

QTEST_MAIN(TestTestSupport)
#include "tst_testsupport.moc"
