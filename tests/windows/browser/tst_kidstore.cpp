// The kid-mode window while the settings store cannot be read: leaving is
// refused with a reason for the parent, and the time limit read at the start
// still ends the period.

#include "support/WebEngineTestMain.h"
#include "KidWindowFixture.h"

#include "core/ExitPassword.h"
#include "filter/KidNavigation.h"

#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <optional>

using pnTest::KidWindowFixture;

class TestKidStore : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        QDir(modPrefsStore::DBPrefs).removeRecursively();
        m_kid.reset();
    }

    void unreadableStoreKeepsThePeriod()
    {
        m_kid.emplace();
        modExitPassword::setExitPassword(QStringLiteral("Secret"));
        KidWindowFixture::setUserSetting(QStringLiteral("chkPassword"), QStringLiteral("True"));
        KidWindowFixture::setUserSetting(QStringLiteral("chkTimeout"), QStringLiteral("True"));
        KidWindowFixture::setUserSetting(QStringLiteral("txtTimeout"), QStringLiteral("30"));
        m_kid->seams->setNow(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        frmBrowser *window = m_kid->startKidMode();
        QVERIFY(window);
        m_kid->kiosk->calls.clear();

        // The panel is up when the store goes: a folder takes the file's place.
        window->cmdExit()->click();
        QVERIFY(window->rPass()->isVisible());
        QVERIFY(QFile::remove(modPrefsStore::DBPrefs));
        QVERIFY(QDir().mkdir(modPrefsStore::DBPrefs));

        for (const QString &entry : {QStringLiteral("Secret"), QString()}) {
            window->txtPass()->setText(entry);
            window->cmdOK()->click();
            QVERIFY(modPebblenook::bKidsMode);
            QVERIFY(window->isVisible());
        }
        QCOMPARE(m_kid->seams->messages.size(), 2);
        QVERIFY2(m_kid->seams->messages.first().contains(QStringLiteral("cannot be read")),
                 qPrintable(m_kid->seams->messages.first()));

        // Exit again: refused at once, with the same reason.
        window->cmdCancel()->click();
        window->cmdExit()->click();
        QVERIFY(modPebblenook::bKidsMode);
        QCOMPARE(m_kid->seams->messages.size(), 3);
        QCOMPARE(m_kid->seams->messages.last(), m_kid->seams->messages.first());
        QVERIFY(m_kid->kiosk->calls.isEmpty());

        // The 30 minutes read at the start still end the period.
        m_kid->seams->advance(1800);
        window->timTimeout_Action();
        QVERIFY(modPebblenook::bTimeout);
        QVERIFY(pnTest::waitUntil([window] {
            return modPebblenook::isTimeoutPageUrl(window->HTMLViewer1()->url().toString(QUrl::FullyEncoded));
        }));
        QVERIFY(modPebblenook::bKidsMode);
    }

    // Wrong entries in the panel slow the next tries down on the program's
    // clock; the window stays responsive all the while.
    void wrongPasswordsWaitInThePanel()
    {
        m_kid.emplace();
        modExitPassword::setExitPassword(QStringLiteral("Secret"));
        KidWindowFixture::setUserSetting(QStringLiteral("chkPassword"), QStringLiteral("True"));
        m_kid->seams->setNow(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        frmBrowser *window = m_kid->startKidMode();
        QVERIFY(window);
        window->cmdExit()->click();
        QVERIFY(window->rPass()->isVisible());
        const auto enter = [window](const QString &text) {
            window->txtPass()->setText(text);
            window->cmdOK()->click();
        };
        enter(QStringLiteral("guess1"));
        enter(QStringLiteral("guess2"));
        enter(QStringLiteral("Secret")); // too soon: not even checked
        QVERIFY(modPebblenook::bKidsMode);
        QCOMPARE(m_kid->seams->messages,
                 (QStringList{"That password was not correct.", "That password was not correct.",
                              "Please wait a moment before trying the password again."}));
        m_kid->seams->advance(1);
        QPointer<frmBrowser> gone(window);
        enter(QStringLiteral("Secret"));
        QVERIFY(!modPebblenook::bKidsMode);
        QVERIFY(pnTest::waitGone(gone));
    }

private:
    std::optional<KidWindowFixture> m_kid;
};

PN_WEBENGINE_TEST_MAIN(TestKidStore)
#include "tst_kidstore.moc"
