// The settings catalogue against a real store: the key texts and defaults that
// stored files rely on, the current user, and the two readings of a flag.

#include "core/Settings.h"
#include "core/modDefaults.h"
#include "core/modDoLivery.h"
#include "core/modPrefsStore.h"
#include "localization/modLanguages.h"
#include "support/ActionClock.h"
#include "support/SeamRecorder.h"
#include "support/StoreFile.h"
#include "support/StoreHold.h"
#include "support/TempDataHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using settings::Key;
using settings::Scope;

Q_DECLARE_METATYPE(settings::Key)
Q_DECLARE_METATYPE(settings::Scope)

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void keysAsStored_data();
    void keysAsStored();
    void defaultsFitTheirKind();
    void currentUsersSettings();
    void unreadableStoreKeepsTheUser();
    void userSettingNeverLandsUnderAnotherName();
    void flagReadings_data();
    void flagReadings();

private:
    pnTest::TempDataHome m_home;
    pnTest::SeamRecorder m_seams; // the store's message boxes
};

void TestSettings::initTestCase()
{
    QVERIFY(m_home.isValid());
    modDoLivery::doLivery();
    modLanguages::setMessages();
    modDefaults::strDefaultWebsites = QStringLiteral("built-in list");
}

void TestSettings::init()
{
    modPrefsStore::setDBPaths();
    QFileInfo store(modPrefsStore::DBPrefs);
    if (store.isDir())
        QDir(modPrefsStore::DBPrefs).removeRecursively();
    QFile::remove(modPrefsStore::DBPrefs);
    modPrefsStore::createDatabase();
}

void TestSettings::keysAsStored_data()
{
    QTest::addColumn<Key>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Scope>("scope");
    QTest::addColumn<QString>("defaultValue");
    const auto row = [](Key key, const char *stored, Scope scope, const QString &defaultValue) {
        QTest::newRow(stored) << key << QString::fromLatin1(stored) << scope << defaultValue;
    };
    const Scope G = Scope::global;
    const Scope U = Scope::perUser;
    row(Key::currUser, "currUser", G, QStringLiteral("Default"));
    row(Key::users, "Users", G, QString());
    row(Key::language, "Language", G, QStringLiteral("English - English"));
    row(Key::choseLang, "ChoseLang", G, QString());
    row(Key::userAgreement2, "UserAgreement2", G, QString());
    row(Key::langVersion, "LangVersion", G, QStringLiteral("0.0"));
    row(Key::txtPassword, "txtPassword", G, QString());
    row(Key::chkLogGood, "chkLogGood", G, QStringLiteral("False"));
    row(Key::chkLogBad, "chkLogBad", G, QStringLiteral("False"));
    row(Key::chkSound, "chkSound", G, QStringLiteral("True"));
    row(Key::chkSound2, "chkSound2", G, QStringLiteral("False"));
    row(Key::txtSearch, "txtSearch", G, modDefaults::strDefaultSearch);
    row(Key::iProxy, "iProxy", G, QStringLiteral("1"));
    row(Key::sProxyServer, "sProxyServer", G, QString());
    row(Key::iProxyPort, "iProxyPort", G, QStringLiteral("80"));
    row(Key::bProxyAuth, "bProxyAuth", G, QStringLiteral("False"));
    row(Key::sProxyUser, "sProxyUser", G, QString());
    row(Key::sProxyPass, "sProxyPass", G, QString());
    row(Key::sProxyPassNewer, "sProxyPassNewer", G, QString());
    row(Key::siteList, "SiteList", U, QStringLiteral("built-in list"));
    row(Key::chkPassword, "chkPassword", U, QStringLiteral("False"));
    row(Key::chkKiosk, "chkKiosk", U, QStringLiteral("True"));
    row(Key::chkRunStart, "chkRunStart", U, QStringLiteral("False"));
    row(Key::chkTimeout, "chkTimeout", U, QStringLiteral("False"));
    row(Key::txtTimeout, "txtTimeout", U, QStringLiteral("30"));
    row(Key::txtThumbSize, "txtThumbSize", U, QStringLiteral("200"));
    row(Key::txtTextSize, "txtTextSize", U, QStringLiteral("14"));
    row(Key::chkStretch, "chkStretch", U, QStringLiteral("True"));
    row(Key::bgtype, "bgtype", U, QStringLiteral("3"));
    row(Key::bkgImageName, "bkgImageName", U, QString());
    row(Key::preSetBKG, "preSetBKG", U, QStringLiteral("0"));
    row(Key::r, "r", U, QStringLiteral("0"));
    row(Key::g, "g", U, QStringLiteral("255"));
    row(Key::b, "b", U, QStringLiteral("0"));
    row(Key::r2, "r2", U, QStringLiteral("0"));
    row(Key::g2, "g2", U, QStringLiteral("0"));
    row(Key::b2, "b2", U, QStringLiteral("0"));
}

// The store's rows are named as they always were: a value written through the
// catalogue lands under the old name (joined to the current user's name for a
// per-user setting), and an empty store reads the old defaults.
void TestSettings::keysAsStored()
{
    QFETCH(Key, key);
    QFETCH(QString, stored);
    QFETCH(Scope, scope);
    QFETCH(QString, defaultValue);

    QCOMPARE(settings::scope(key), scope);
    QCOMPARE(settings::keyNames(scope).count(stored), 1);
    QCOMPARE(settings::text(key), defaultValue);

    if (key != Key::currUser)
        QVERIFY(modPrefsStore::savePrefsData(QStringLiteral("currUser"), QStringLiteral("Kim")));
    QVERIFY(settings::save(key, QStringLiteral("7")));
    const QString row = scope == Scope::perUser ? QStringLiteral("Kim") + stored : stored;
    QCOMPARE(modPrefsStore::getPrefsData(row, QStringLiteral("missing")), QStringLiteral("7"));
    QCOMPARE(settings::text(key), QStringLiteral("7"));
}

// A flag's default is "True", "False" or none; a number's is decimal digits, so
// that the readers of each kind read the default as its writers would store it.
void TestSettings::defaultsFitTheirKind()
{
    for (int k = 0; k <= int(Key::b2); ++k) {
        const Key key = Key(k);
        const QString value = settings::defaultValue(key);
        switch (settings::kind(key)) {
        case settings::Kind::flag:
            QVERIFY2(value.isEmpty() || value == settings::flagText(true) || value == settings::flagText(false),
                     qPrintable(settings::name(key)));
            break;
        case settings::Kind::number:
            QVERIFY2(!value.isEmpty() && QString::number(value.toInt()) == value, qPrintable(settings::name(key)));
            break;
        case settings::Kind::text:
            break;
        }
    }
}

void TestSettings::currentUsersSettings()
{
    QCOMPARE(settings::currentUser(), QStringLiteral("Default"));
    QVERIFY(settings::saveFlag(Key::chkKiosk, false));
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("DefaultchkKiosk")), QStringLiteral("False"));

    QVERIFY(settings::save(Key::currUser, QStringLiteral("Kim")));
    QCOMPARE(settings::currentUser(), QStringLiteral("Kim"));
    QVERIFY(settings::flag(Key::chkKiosk)); // Kim has none of her own: the default
    QVERIFY(settings::saveNumber(Key::txtTimeout, 45));
    QCOMPARE(settings::number(Key::txtTimeout), 45);
    QVERIFY(!settings::flag(Key::chkKiosk, QStringLiteral("Default")));
    QCOMPARE(settings::number(Key::txtTimeout, QStringLiteral("Default")), 30);
    QCOMPARE(settings::textOr(Key::bkgImageName, QStringLiteral("Kim"), QStringLiteral("own.jpg")),
             QStringLiteral("own.jpg"));
}

// A store that cannot be read after it was read once (a folder in its place)
// leaves the settings read in force: the current user and their settings, never
// the defaults nor the empty text.
void TestSettings::unreadableStoreKeepsTheUser()
{
    QVERIFY(settings::save(Key::currUser, QStringLiteral("Kim")));
    QVERIFY(settings::saveFlag(Key::chkKiosk, false));
    QCOMPARE(settings::currentUser(), QStringLiteral("Kim"));
    QVERIFY(QFile::remove(modPrefsStore::DBPrefs));
    QVERIFY(QDir().mkdir(modPrefsStore::DBPrefs));
    QCOMPARE(settings::currentUser(), QStringLiteral("Kim"));
    QCOMPARE(settings::text(Key::chkKiosk), QStringLiteral("False"));
    QCOMPARE(settings::text(Key::chkKiosk, QStringLiteral("Default")), QStringLiteral("True"));
}

void TestSettings::userSettingNeverLandsUnderAnotherName()
{
    // Another program holds the store past any wait: a user's setting holds at
    // once under the current user's name, and lands there once the store is
    // free; never under no user's name.
    QVERIFY(settings::save(Key::currUser, QStringLiteral("Ann")));
    QVERIFY(settings::save(Key::chkKiosk, QStringLiteral("True")));
    m_seams.clearRecords();
    {
        pnTest::StoreHold hold(modPrefsStore::DBPrefs);
        QVERIFY(hold.isHeld());
        pnTest::ActionClock timed;
        QVERIFY(timed([] { return settings::save(Key::chkKiosk, QStringLiteral("False")); }));
        QCOMPARE(timed([] { return settings::text(Key::chkKiosk); }), QStringLiteral("False"));
        QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("AnnchkKiosk")),
                              std::optional<QString>(QStringLiteral("False")), 20000);
    QCOMPARE(pnTest::storedRows(modPrefsStore::DBPrefs, QStringLiteral("chkKiosk")), 0);
    QCOMPARE(m_seams.messages.size(), 0); // landed at its first retry: nothing to tell
}

void TestSettings::flagReadings_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("trueText");
    QTest::newRow("True") << "True" << true << true;
    QTest::newRow("any letter case") << "tRUE" << true << true;
    QTest::newRow("1") << "1" << true << false;
    QTest::newRow("-1") << "-1" << true << false;
    QTest::newRow("False") << "False" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("blank before") << " True" << false << false;
    QTest::newRow("yes") << "yes" << false << false;
}

void TestSettings::flagReadings()
{
    QFETCH(QString, stored);
    QVERIFY(settings::save(Key::chkTimeout, stored));
    QTEST(settings::flag(Key::chkTimeout), "on");
    QTEST(settings::flagTrueOnly(Key::chkTimeout), "trueText");
    QCOMPARE(settings::flagText(true), QStringLiteral("True"));
    QCOMPARE(settings::flagText(false), QStringLiteral("False"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
