// The rules a child user's name follows before it becomes part of setting keys.

#include "core/UserNames.h"

#include <QTest>

class TestUserNames : public QObject
{
    Q_OBJECT

private slots:
    void cleanUserName_data();
    void cleanUserName();
};

void TestUserNames::cleanUserName_data()
{
    QTest::addColumn<QString>("typed");
    // An empty name means the typed text was refused: cleanUserName gives back "" for it.
    QTest::addColumn<QString>("name"); // "" = refused
    // Blanks at both ends are trimmed and every slash is removed, so " An/na " becomes "Anna".
    QTest::newRow("blanks, slashes, colons") << " An/na " << "Anna";
    QTest::newRow("inner spaces, backslash, bar") << "B e\\n:|" << "Ben";
    QTest::newRow("tabs and newlines at the ends") << "\tMia\n" << "Mia";
    // Once the blanks, slash, colons and bar are taken out nothing is left, so the result is ""
    // and the name is refused.
    QTest::newRow("nothing left") << " / : | " << "";
    // A 60-character name is cut to its first 50 characters.
    QTest::newRow("cut to 50") << QString(60, QLatin1Char('y')) << QString(50, QLatin1Char('y'));
    QTest::newRow("apostrophe and quotes kept") << "O'Neil\"" << "O'Neil\"";
    // The reserved names are refused whatever their letter case, as "DeFault" and the lower-case
    // "sproxyuse" below show.
    QTest::newRow("default user") << "DeFault" << "";
    QTest::newRow("currUse + r") << "currUse" << "";
    QTest::newRow("sProxyUse + r") << "sproxyuse" << "";
    QTest::newRow("sProxyServe + r") << "sProxyServe" << "";
    // A name one letter shorter than a refused one is kept as typed.
    QTest::newRow("close but harmless") << "currUs" << "currUs";
    QTest::newRow("a global key itself") << "Users" << "Users";
}

void TestUserNames::cleanUserName()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QCOMPARE(modUserNames::cleanUserName(typed), name);
}

QTEST_GUILESS_MAIN(TestUserNames)
#include "tst_usernames.moc"
