// Message boxes held back while work that must not wait on them runs, and
// shown afterwards, in order; the parent's messages kept while kid mode holds
// the screen.

#include "core/HeldMessages.h"
#include "core/seams.h"
#include "support/EventLoopWait.h"
#include "support/SeamRecorder.h"

#include <QTest>

class TestHeldMessages : public QObject {
    Q_OBJECT

private slots:
    void heldThenShownLater()
    {
        pnTest::SeamRecorder rec;
        QStringList taken;
        {
            seams::HeldMessages held;
            seams::services().messageBox(QStringLiteral("first"));
            seams::services().messageBox(QStringLiteral("second"));
            QCOMPARE(rec.messages, QStringList());
            taken = held.take();
        }
        QCOMPARE(taken, (QStringList{"first", "second"}));
        // The message box in force before is back.
        seams::services().messageBox(QStringLiteral("now"));
        QCOMPARE(rec.messages, QStringList{"now"});

        // Shown from the event loop, not while the caller still runs.
        seams::showMessagesLater(taken);
        QCOMPARE(rec.messages, QStringList{"now"});
        QVERIFY(pnTest::waitUntil([&] { return rec.messages.size() == 3; }, 2000));
        QCOMPARE(rec.messages, (QStringList{"now", "first", "second"}));
    }

    void notTakenIsShownWhenTheHoldEnds()
    {
        pnTest::SeamRecorder rec;
        {
            seams::HeldMessages outer;
            {
                seams::HeldMessages inner;
                seams::services().messageBox(QStringLiteral("kept"));
            }
            // The inner hold handed it to the one in force before: still held.
            QCOMPARE(rec.messages, QStringList());
        }
        QCOMPARE(rec.messages, QStringList{"kept"});
    }

    // While the parent is away (kid mode), what is kept for the parent waits,
    // however long, and comes in order once the parent is back; the kid-mode
    // window's own message is not the parent's.
    void keptUntilTheParentIsBack()
    {
        pnTest::SeamRecorder rec;
        bool away = true;
        seams::setParentAwayTest([&away] { return away; });
        QVERIFY(seams::parentAway());
        seams::keepForParent(QStringLiteral("first"));
        seams::keepForParent(QStringLiteral("second"));
        seams::showChildWindowMessage(QStringLiteral("own"));
        QVERIFY(!seams::takeChildWindowMessage()); // the mark went with its message
        pnTest::settle(1000);
        QCOMPARE(rec.messages, QStringList{"own"});
        away = false;
        QVERIFY(pnTest::waitUntil([&] { return rec.messages.size() == 3; }, 5000));
        QCOMPARE(rec.messages, (QStringList{"own", "first", "second"}));
        seams::setParentAwayTest({});
        QVERIFY(!seams::parentAway());
    }
};

QTEST_GUILESS_MAIN(TestHeldMessages)
#include "tst_heldmessages.moc"
