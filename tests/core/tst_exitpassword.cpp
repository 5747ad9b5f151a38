// The exit password's stored verifier, against a real "prefs.rsd".

#include "core/ExitPassword.h"
#include "core/modDoLivery.h"
#include "core/modPrefsStore.h"
#include "localization/modLanguages.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/TempDataHome.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPasswordDigestor>
#include <QTest>

using namespace modExitPassword;

// Runs the exit-password functions against a real prefs store in a temporary data home. The raw
// stored text is read back to check what actually lands on disk.
class TestExitPassword : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void matchesInAnyLetterCase_data();
    void matchesInAnyLetterCase();
    void storedAsSaltedVerifierOnly();
    void emptyMeansNoPassword();
    void plainValueAcceptedOnceThenReplaced();
    void plainValueRefusesOtherEntries();
    void damagedVerifierMatchesNothing_data();
    void damagedVerifierMatchesNothing();
    void iterationCountCappedNearDefault_data();
    void iterationCountCappedNearDefault();
    void wrongTriesWaitLonger();

private:
    // Returns the raw text under "txtPassword", whatever form it has: a verifier, plain text, or
    // empty. Cases compare it before and after a check to see whether the check rewrote it.
    static QString stored() { return modPrefsStore::getPrefsData(QStringLiteral("txtPassword")); }

    // The temporary data home holds the prefs file for the whole run; initTestCase stops
    // everything if it could not be made.
    pnTest::TempDataHome m_home;
    // The recorder's clock is what wrongTriesWaitLonger moves by hand, so the waits are tested
    // without sleeping.
    pnTest::SeamRecorder m_seams;
};

// Runs once, before any case: the data home must be valid before the program's setup and its
// messages are prepared, since both work inside it.
void TestExitPassword::initTestCase()
{
    QVERIFY(m_home.isValid());
    modDoLivery::doLivery();
    modLanguages::setMessages();
}

void TestExitPassword::init()
{
    // Each case starts from a fresh settings store, so no verifier or plain value from the case
    // before is seen.
    pnTest::freshSettingsStore();
    setExitPassword(QString()); // no wait left over from the case before
}

void TestExitPassword::matchesInAnyLetterCase_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same") << "Tiger7" << "Tiger7" << true;
    QTest::newRow("other case") << "Tiger7" << "tIGER7" << true;
    // Letter case must be ignored beyond ASCII too: an accented capital has to match its small
    // form.
    QTest::newRow("accented letters") << QStringLiteral("Ärger") << QStringLiteral("äRGER") << true;
    // Only letter case is ignored; a trailing space is not trimmed, so "Tiger7 " is a different
    // entry.
    QTest::newRow("trailing space counts") << "Tiger7" << "Tiger7 " << false;
    QTest::newRow("other text") << "Tiger7" << "Tiger8" << false;
    QTest::newRow("empty entry") << "Tiger7" << "" << false;
    // "$" also separates the stored verifier's parts, and quotes appear as well, so such
    // characters in the password itself must not upset the stored form.
    QTest::newRow("quotes and dollars") << "a'b$c\"d" << "A'B$C\"D" << true;
}

void TestExitPassword::matchesInAnyLetterCase()
{
    QFETCH(QString, password);
    QFETCH(QString, entry);
    QFETCH(bool, matches);
    setExitPassword(password);
    // Any non-empty password counts as set once stored, before any check is made.
    QVERIFY(isExitPasswordSet());
    QCOMPARE(checkExitPassword(entry), matches);
}

void TestExitPassword::storedAsSaltedVerifierOnly()
{
    setExitPassword(QStringLiteral("Marmalade"));
    const QString first = stored();
    QVERIFY2(first.startsWith(QStringLiteral("pbkdf2-sha256$")), qPrintable(first));
    // Four parts split on "$": the tag, the iteration count, the salt and the key, in the order
    // damagedVerifierMatchesNothing_data replaces them.
    QCOMPARE(first.split(QLatin1Char('$')).size(), 4);
    QVERIFY(!first.contains(QStringLiteral("marmalade"), Qt::CaseInsensitive));

    QFile file(modPrefsStore::DBPrefs);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Reading the whole file catches a plain copy written anywhere in it, not only under
    // "txtPassword"; it is lowered so that any letter case of the password is found.
    QVERIFY(!file.readAll().toLower().contains("marmalade"));
    file.close();

    // A fresh salt each time: the same password never gives the same text.
    setExitPassword(QStringLiteral("Marmalade"));
    QVERIFY(stored() != first);
    // The new verifier still accepts the password, here typed in capitals.
    QVERIFY(checkExitPassword(QStringLiteral("MARMALADE")));
}

void TestExitPassword::emptyMeansNoPassword()
{
    // init cleared the password, so nothing is set: only an empty entry passes, and any other text
    // is refused.
    QVERIFY(!isExitPasswordSet());
    QVERIFY(checkExitPassword(QString()));
    QVERIFY(!checkExitPassword(QStringLiteral("x")));

    setExitPassword(QStringLiteral("x"));
    // Clearing after a real password removes the verifier altogether; a verifier of the empty text
    // is not stored.
    setExitPassword(QString());
    QCOMPARE(stored(), QString());
    QVERIFY(!isExitPasswordSet());
    QVERIFY(checkExitPassword(QString()));
}

void TestExitPassword::plainValueAcceptedOnceThenReplaced()
{
    // Written straight into the store, bypassing setExitPassword, so the store holds the password
    // as plain text.
    modPrefsStore::savePrefsData(QStringLiteral("txtPassword"), QStringLiteral("Bramble"));
    QVERIFY(checkExitPassword(QStringLiteral("bRAMBLE")));
    // A matching check turns the plain value into a verifier at once, and later checks go through
    // that verifier.
    QVERIFY(stored().startsWith(QStringLiteral("pbkdf2-sha256$")));
    QVERIFY(!stored().contains(QStringLiteral("bramble"), Qt::CaseInsensitive));
    QVERIFY(checkExitPassword(QStringLiteral("Bramble")));
    QVERIFY(!checkExitPassword(QStringLiteral("Brambles")));
}

void TestExitPassword::plainValueRefusesOtherEntries()
{
    modPrefsStore::savePrefsData(QStringLiteral("txtPassword"), QStringLiteral("Bramble"));
    QVERIFY(!checkExitPassword(QStringLiteral("Bramble ")));
    QCOMPARE(stored(), QStringLiteral("Bramble")); // nothing replaced on a refusal
}

void TestExitPassword::damagedVerifierMatchesNothing_data()
{
    QTest::addColumn<QString>("value");
    // A real verifier for "pw" supplies the good parts, which each row then spoils one at a time.
    setExitPassword(QStringLiteral("pw"));
    const QStringList good = stored().split(QLatin1Char('$'));
    // Copies the good parts, swaps part i (0 tag, 1 count, 2 salt, 3 key) and joins them again
    // with "$".
    const auto with = [&](int i, const QString &part) {
        QStringList parts = good;
        parts[i] = part;
        return parts.join(QLatin1Char('$'));
    };
    QTest::newRow("tag only") << "pbkdf2-sha256$";
    QTest::newRow("five parts") << good.join(QLatin1Char('$')) + QStringLiteral("$x");
    QTest::newRow("no count") << with(1, QStringLiteral("many"));
    QTest::newRow("zero count") << with(1, QStringLiteral("0"));
    QTest::newRow("huge count") << with(1, QStringLiteral("2000000000"));
    QTest::newRow("salt not base64") << with(2, QStringLiteral("!!!"));
    QTest::newRow("empty salt") << with(2, QString());
    QTest::newRow("short key") << with(3, QStringLiteral("AAAA"));
}

void TestExitPassword::damagedVerifierMatchesNothing()
{
    QFETCH(QString, value);
    modPrefsStore::savePrefsData(QStringLiteral("txtPassword"), value);
    QVERIFY(!checkExitPassword(QStringLiteral("pw")));
    QVERIFY(!checkExitPassword(QString()));
    // Not even the damaged text itself, typed as an entry, may match, because a value that is not
    // a valid verifier must not be taken as plain text.
    QVERIFY(!checkExitPassword(value));
    QCOMPARE(stored(), value); // left as it was
}

void TestExitPassword::iterationCountCappedNearDefault_data()
{
    QTest::addColumn<int>("iterations");
    QTest::addColumn<bool>("matches");
    // The rows bound the cap on the iteration count: 150000 must still be accepted, while 1000000
    // must be refused.
    QTest::newRow("the default") << 100000 << true;
    QTest::newRow("a little more") << 150000 << true;
    QTest::newRow("ten times the default") << 1000000 << false;
}

void TestExitPassword::iterationCountCappedNearDefault()
{
    // A well-made verifier whose count would make every check slow counts as damaged.
    QFETCH(int, iterations);
    QFETCH(bool, matches);
    // A fixed 16-byte salt and a 32-byte PBKDF2 key make each row's verifier well formed in every
    // part except its count.
    const QByteArray salt("0123456789abcdef");
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "pw", salt, iterations, 32);
    modPrefsStore::savePrefsData(QStringLiteral("txtPassword"),
                                 QStringLiteral("pbkdf2-sha256$%1$%2$%3")
                                     .arg(iterations)
                                     .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64())));
    // The key was derived from "pw" and the entry is "PW", so the matching rows also need the
    // letter case folded away before the comparison.
    QCOMPARE(checkExitPassword(QStringLiteral("PW")), matches);
}

void TestExitPassword::wrongTriesWaitLonger()
{
    // The clock stands still unless the test moves it: nothing here sleeps.
    m_seams.setNow(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
    setExitPassword(QStringLiteral("pw"));

    // One slip of the finger costs nothing; a right entry starts the count again.
    QVERIFY(!checkExitPassword(QStringLiteral("wp")));
    // One wrong try followed by the right password passes at once, and the run of wrong tries
    // starts again from zero.
    QVERIFY(checkExitPassword(QStringLiteral("pw")));

    // From the second wrong try in a row, each one waits longer before the
    // next try is even checked: 1, 2, 4, 8, 16 seconds, then 30 at most.
    QVERIFY(!checkExitPassword(QStringLiteral("wp")));
    // The loop's first "wrong" is the second wrong try in a row, so it waits 1 s; each further one
    // doubles the wait (2, 4, 8, 16) until the 30 s cap, which holds twice.
    const int waits[] = {1, 2, 4, 8, 16, 30, 30};
    for (const int wait : waits) {
        QVERIFY(!checkExitPassword(QStringLiteral("wrong")));
        // This stops one second short of the wait's end, so the right password is refused there,
        // because during a wait no try is checked.
        m_seams.advance(wait - 1);
        QVERIFY2(!checkExitPassword(QStringLiteral("pw")), qPrintable(QString::number(wait)));
        // Inside the wait the try reports Wait rather than Refused, and it does not lengthen the
        // wait: one more second is enough before the next round.
        QCOMPARE(tryExitPassword(QStringLiteral("pw")), ExitTry::Wait);
        m_seams.advance(1);
    }
    QVERIFY(!exitTryMessage(ExitTry::Wait).isEmpty());
    QVERIFY(exitTryMessage(ExitTry::Wait) != exitTryMessage(ExitTry::Refused));
    // After the last 30 s wait the right password passes and clears the run of wrong tries.
    QVERIFY(checkExitPassword(QStringLiteral("pw")));

    // A clock set back does not stretch the wait beyond its longest.
    QVERIFY(!checkExitPassword(QStringLiteral("a")));
    QVERIFY(!checkExitPassword(QStringLiteral("b")));
    // The clock moves back an hour after two wrong tries, so the time since the last try is
    // negative.
    m_seams.advance(-3600);
    QVERIFY(!checkExitPassword(QStringLiteral("pw")));
    m_seams.advance(30);
    // Thirty seconds later the right entry passes, even though the clock still stands before the
    // wrong tries, so the wait is held to its 30 s cap.
    QVERIFY(checkExitPassword(QStringLiteral("pw")));

    // A new password starts afresh.
    QVERIFY(!checkExitPassword(QStringLiteral("a")));
    QVERIFY(!checkExitPassword(QStringLiteral("b")));
    // Setting a password clears the run of wrong tries; otherwise the two tries before it would
    // make this check wait.
    setExitPassword(QStringLiteral("new"));
    QVERIFY(checkExitPassword(QStringLiteral("new")));
}

QTEST_GUILESS_MAIN(TestExitPassword)
#include "tst_exitpassword.moc"
