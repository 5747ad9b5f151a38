// The exit password's stored verifier, against a real "prefs.rsd".

#include "core/ExitPassword.h"
#include "core/modDoLivery.h"
#include "core/modPrefsStore.h"
#include "support/SeamRecorder.h"
#include "support/TempDataHome.h"

#include <QFile>
#include <QTest>

using namespace modExitPassword;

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

private:
    static QString stored() { return modPrefsStore::getPrefsData(QStringLiteral("txtPassword")); }

    pntest::TempDataHome m_home;
    pntest::SeamRecorder m_seams;
};

void TestExitPassword::initTestCase()
{
    QVERIFY(m_home.isValid());
    modDoLivery::doLivery();
}

void TestExitPassword::init()
{
    modPrefsStore::setDBPaths();
    QFile::remove(modPrefsStore::DBPrefs);
    modPrefsStore::createDatabase();
}

void TestExitPassword::matchesInAnyLetterCase_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same") << "Tiger7" << "Tiger7" << true;
    QTest::newRow("other case") << "Tiger7" << "tIGER7" << true;
    QTest::newRow("accented letters") << QStringLiteral("Ärger") << QStringLiteral("äRGER") << true;
    QTest::newRow("trailing space counts") << "Tiger7" << "Tiger7 " << false;
    QTest::newRow("other text") << "Tiger7" << "Tiger8" << false;
    QTest::newRow("empty entry") << "Tiger7" << "" << false;
    QTest::newRow("quotes and dollars") << "a'b$c\"d" << "A'B$C\"D" << true;
}

void TestExitPassword::matchesInAnyLetterCase()
{
    QFETCH(QString, password);
    QFETCH(QString, entry);
    QFETCH(bool, matches);
    setExitPassword(password);
    QVERIFY(isExitPasswordSet());
    QCOMPARE(checkExitPassword(entry), matches);
}

void TestExitPassword::storedAsSaltedVerifierOnly()
{
    setExitPassword(QStringLiteral("Marmalade"));
    const QString first = stored();
    QVERIFY2(first.startsWith(QStringLiteral("pbkdf2-sha256$")), qPrintable(first));
    QCOMPARE(first.split(QLatin1Char('$')).size(), 4);
    QVERIFY(!first.contains(QStringLiteral("marmalade"), Qt::CaseInsensitive));

    QFile file(modPrefsStore::DBPrefs);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().toLower().contains("marmalade"));
    file.close();

    // A fresh salt each time: the same password never gives the same text.
    setExitPassword(QStringLiteral("Marmalade"));
    QVERIFY(stored() != first);
    QVERIFY(checkExitPassword(QStringLiteral("MARMALADE")));
}

void TestExitPassword::emptyMeansNoPassword()
{
    QVERIFY(!isExitPasswordSet());
    QVERIFY(checkExitPassword(QString()));
    QVERIFY(!checkExitPassword(QStringLiteral("x")));

    setExitPassword(QStringLiteral("x"));
    setExitPassword(QString());
    QCOMPARE(stored(), QString());
    QVERIFY(!isExitPasswordSet());
    QVERIFY(checkExitPassword(QString()));
}

void TestExitPassword::plainValueAcceptedOnceThenReplaced()
{
    modPrefsStore::savePrefsData(QStringLiteral("txtPassword"), QStringLiteral("Bramble"));
    QVERIFY(checkExitPassword(QStringLiteral("bRAMBLE")));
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
    setExitPassword(QStringLiteral("pw"));
    const QStringList good = stored().split(QLatin1Char('$'));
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
    QVERIFY(!checkExitPassword(value));
    QCOMPARE(stored(), value); // left as it was
}

QTEST_GUILESS_MAIN(TestExitPassword)
#include "tst_exitpassword.moc"
