// The program's own message boxes when the program ends while it waits on work
// done elsewhere (a fetch, the keyring): what was held back during the wait,
// and a box asked for once the end has begun, are shown in the program's real
// message boxes before the program ends; the store's word that saves wait comes
// before the exit's list of the settings that could not be saved; what waited
// for the parent while kid mode held the screen is shown too.

#include "core/BusyWait.h"
#include "core/HeldMessages.h"
#include "core/modPrefsStore.h"
#include "core/seams.h"
#include "localization/modLanguages.h"
#include "platform/widgetSeams.h"
#include "support/EventLoopWait.h"
#include "support/ProgramData.h"
#include "support/StoreHold.h"
#include "support/TempDataHome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace {

// Every message box that comes on screen, as the parent sees it: its text is
// kept and its OK pressed.
class BoxWatch {
public:
    BoxWatch()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget *window : windows) {
                auto *box = qobject_cast<QMessageBox *>(window);
                if (!box || !box->isVisible() || box->property("pnAnswered").toBool())
                    continue;
                box->setProperty("pnAnswered", true);
                seen << box->text();
                if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                    ok->click();
            }
        });
        m_timer.start();
    }

    QStringList seen;

private:
    QTimer m_timer;
};

// A window whose close ends the program, as the main window's does.
class EndingWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent *event) override
    {
        QWidget::closeEvent(event);
        QCoreApplication::exit(0);
    }
};

// The first line of a message: its text without the detail below it.
QString headOf(const QString &message)
{
    return message.section(u'\n', 0, 0);
}

// Far longer than any wait here lasts; only a fault reaches it.
constexpr int kBackstopMs = 60000;

} // namespace

class TestMessagesAtExit : public QObject {
    Q_OBJECT

private slots:
    void init() { seams::installWidgetSeams(); }
    void cleanup()
    {
        // Nothing one case left to come may show in the next one.
        seams::resetToDefaults();
        pnTest::settle(100);
    }

    void messagesOfAWaitShowBeforeTheEnd_data()
    {
        QTest::addColumn<bool>("byTheWindow");   // the program ends as its window closes, else from a handler
        QTest::addColumn<bool>("afterTheStart"); // the box is asked for once the end has begun
        QTest::newRow("held in the wait; ended from a handler") << false << false;
        QTest::newRow("held in the wait; the window closed") << true << false;
        QTest::newRow("asked once the end has begun") << false << true;
    }
    // The program waits on work done elsewhere (its own event loop, as a fetch's)
    // and ends meanwhile: the message it had to give is on screen before the
    // main event loop has returned to the end of the program.
    void messagesOfAWaitShowBeforeTheEnd()
    {
        QFETCH(bool, byTheWindow);
        QFETCH(bool, afterTheStart);
        BoxWatch watch;
        EndingWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString text =
            QStringLiteral("The download did not finish (%1).").arg(QString::fromUtf8(QTest::currentDataTag()));
        bool waited = false;
        QTimer::singleShot(0, qApp, [&] {
            {
                const BusyWait wait;
                QEventLoop loop;
                QTimer::singleShot(0, &loop, [&] {
                    if (!afterTheStart)
                        seams::services().messageBox(text);
                    if (byTheWindow)
                        window.close();
                    else
                        QCoreApplication::exit(0);
                });
                QTimer::singleShot(kBackstopMs, &loop, &QEventLoop::quit);
                loop.exec();
                waited = true;
            }
            // The work under way goes on to its end: what it says now, too,
            // reaches the parent.
            if (afterTheStart)
                seams::services().messageBox(text);
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(waited);
        QCOMPARE(watch.seen, QStringList{text});
    }

    // The store's word that saves wait comes during a wait on a fetch, while
    // another program holds the file; the program ends during that wait. The
    // parent reads it, and then the exit's list of what could not be saved.
    void storeWordOfAWaitComesBeforeTheExitList()
    {
        pnTest::TempDataHome home;
        QVERIFY(home.isValid());
        pnTest::prepareProgram();
        pnTest::freshSettingsStore();
        pnTest::StoreHold hold(modPrefsStore::DBPrefs);
        QVERIFY(hold.isHeld());
        QVERIFY(modPrefsStore::savePrefsData(QStringLiteral("UserAgreement2"), QStringLiteral("True")));

        BoxWatch watch;
        bool told = false;
        QTimer::singleShot(0, qApp, [&] {
            const BusyWait wait;
            // The store's messages are held: seen here on their way into the hold.
            const std::function<void(const QString &)> holding = seams::services().messageBox;
            seams::services().messageBox = [&told, holding](const QString &message) {
                told = true;
                holding(message);
            };
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (told)
                    QCoreApplication::exit(0); // the window closed while the fetch waits
            });
            poll.start(20);
            QTimer::singleShot(kBackstopMs, &loop, &QEventLoop::quit);
            loop.exec();
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY2(told, "the store never said that saves wait");
        QCOMPARE(watch.seen.size(), 1);
        QCOMPARE(headOf(watch.seen.at(0)), modLanguages::getCaption(QStringLiteral("MSG_PREFSNOTSAVED")));
        // What the end of the program does once its event loop has returned.
        modPrefsStore::finishSaves();
        QCOMPARE(watch.seen.size(), 2);
        QCOMPARE(headOf(watch.seen.at(1)), modLanguages::getCaption(QStringLiteral("MSG_PREFSLOST")));
        hold.release();
    }

    // Messages of the parent's wait while kid mode holds the screen; the
    // program ends before the parent is back: they are shown before the end,
    // in order, and the kid-mode window's own message was shown at once.
    void messagesForTheParentShowBeforeTheEnd()
    {
        seams::setParentAwayTest([] { return true; });
        const auto back = qScopeGuard([] { seams::setParentAwayTest({}); });
        BoxWatch watch;
        QTimer::singleShot(0, qApp, [] {
            seams::services().messageBox(QStringLiteral("Settings could not be saved."));
            seams::showChildWindowMessage(QStringLiteral("That password was not correct."));
            seams::services().messageBox(QStringLiteral("Your proxy requires authentication."));
            QCoreApplication::exit(0);
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        seams::showWaitingMessages(); // as the end of the program does
        QCOMPARE(watch.seen, (QStringList{"That password was not correct.", "Settings could not be saved.",
                                          "Your proxy requires authentication."}));
    }
};

QTEST_MAIN(TestMessagesAtExit)
#include "tst_messagesatexit.moc"
