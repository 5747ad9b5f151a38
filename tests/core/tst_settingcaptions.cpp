// How the store's messages name a setting to the parent: by the caption the
// program's windows give it, in the chosen language, loaded from the program's
// own language files.

#include "core/BundleTexts.h"
#include "core/SettingCaptions.h"
#include "core/Settings.h"
#include "core/modDoLivery.h"
#include "core/modUsefulFunctions.h"
#include "localization/LanguageFileText.h"
#include "localization/modLanguages.h"

#include <QDir>
#include <QTest>

using settings::Key;

class TestSettingCaptions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void connectionAndLanguageSettingsByCaption_data();
    void connectionAndLanguageSettingsByCaption();
    void noSettingShowsItsStoredName_data();
    void noSettingShowsItsStoredName();
    void unknownNameShowsAsStored();

private:
    void loadLanguage(const QString &name);
};

void TestSettingCaptions::initTestCase()
{
    modDoLivery::doLivery();
    modLanguages::setMessages();
    const QDir folder(modUsefulFunctions::getProgramFolder());
    QVERIFY(folder.exists());
    QVERIFY(modLanguages::langFile::writeFile(folder.filePath(QStringLiteral("Localization.xml")), Localization()));
    QVERIFY(modLanguages::langFile::writeFile(folder.filePath(QStringLiteral("LocalizationGlobal.xml")),
                                              LocalizationGlobal()));
}

void TestSettingCaptions::cleanup()
{
    modLanguages::aLangData.clear();
}

void TestSettingCaptions::loadLanguage(const QString &name)
{
    modLanguages::aLangData.clear();
    modLanguages::LoadLang(name);
    QVERIFY(!modLanguages::aLangData.isEmpty());
}

void TestSettingCaptions::connectionAndLanguageSettingsByCaption_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    const QString english = QStringLiteral("English - English");
    const QString german = QStringLiteral("German - Deutsch");
    const QString spanish = QStringLiteral("Spanish - Espa\u00f1ol");
    const struct {
        const char *stored;
        QString english, german, spanish;
    } rows[] = {
        {"sProxyServer", "Connection Settings: HTTP Proxy", "Verbindungseinstellungen: HTTP-Proxy",
         QStringLiteral("Configuraci\u00f3n de conexi\u00f3n: Proxy HTTP")},
        {"iProxyPort", "Connection Settings: Port", "Verbindungseinstellungen: Port",
         QStringLiteral("Configuraci\u00f3n de conexi\u00f3n: Puerto")},
        {"iProxy", "Connection Settings: Proxy Configuration", "Verbindungseinstellungen: Proxy-Konfiguration",
         QStringLiteral("Configuraci\u00f3n de conexi\u00f3n: Configuraci\u00f3n del proxy")},
        {"bProxyAuth", "Connection Settings: Use authentication", "Verbindungseinstellungen: Anmeldung verwenden",
         QStringLiteral("Configuraci\u00f3n de conexi\u00f3n: Usar autenticaci\u00f3n")},
        {"sProxyUser", "Connection Settings: Username", "Verbindungseinstellungen: Benutzername",
         QStringLiteral("Configuraci\u00f3n de conexi\u00f3n: Usuario")},
        {"sProxyPass", "Connection Settings: Password", "Verbindungseinstellungen: Passwort",
         QStringLiteral("Configuraci\u00f3n de conexi\u00f3n: Contrase\u00f1a")},
        {"Language", "Language", "Sprache", "Idioma"},
        {"ChoseLang", "Language chosen at the first start", QStringLiteral("Beim ersten Start gew\u00e4hlte Sprache"),
         "Idioma elegido en el primer inicio"},
        {"LangVersion", "Version of the installed language files", "Version der installierten Sprachdateien",
         QStringLiteral("Versi\u00f3n de los archivos de idioma instalados")},
        {"UserAgreement2", "I agree to the User Agreement", "Ich stimme der Nutzungsvereinbarung zu",
         "Acepto el acuerdo de usuario"},
    };
    for (const auto &row : rows) {
        QTest::addRow("English %s", row.stored) << english << row.stored << row.english;
        QTest::addRow("German %s", row.stored) << german << row.stored << row.german;
        QTest::addRow("Spanish %s", row.stored) << spanish << row.stored << row.spanish;
    }
}

// The connection and language settings are named by the captions of the
// windows the parent sets them in; the connection settings with that window's
// title, since its fields share words with the settings window's ("Password").
void TestSettingCaptions::connectionAndLanguageSettingsByCaption()
{
    QFETCH(QString, language);
    QFETCH(QString, stored);
    loadLanguage(language);
    QTEST(settingCaptions::shownName(stored), "shown");
}

void TestSettingCaptions::noSettingShowsItsStoredName_data()
{
    // English captions may be the stored names' own words ("Users", "Language").
    QTest::addColumn<QString>("language");
    QTest::newRow("German") << QStringLiteral("German - Deutsch");
    QTest::newRow("Spanish") << QStringLiteral("Spanish - Espa\u00f1ol");
}

// Whatever setting a message names, the parent reads words of the chosen
// language, never the name it is stored under.
void TestSettingCaptions::noSettingShowsItsStoredName()
{
    QFETCH(QString, language);
    loadLanguage(language);
    for (int k = 0; k <= static_cast<int>(Key::b2); ++k) {
        const Key key = static_cast<Key>(k);
        const QString name = settings::name(key);
        const QString stored = settings::scope(key) == settings::Scope::global
            ? name
            : settings::userKeyName(QStringLiteral("Anna"), name);
        const QString shown = settingCaptions::shownName(stored);
        QVERIFY2(!shown.isEmpty(), qPrintable(stored));
        QVERIFY2(!shown.contains(name, Qt::CaseInsensitive) || name.size() <= 2,
                 qPrintable(stored + QStringLiteral(" shows as ") + shown));
    }
}

// A name the program has no setting of (another program's row) shows as stored.
void TestSettingCaptions::unknownNameShowsAsStored()
{
    loadLanguage(QStringLiteral("German - Deutsch"));
    QCOMPARE(settingCaptions::shownName(QStringLiteral("someOtherProgramsRow")),
             QStringLiteral("someOtherProgramsRow"));
}

QTEST_GUILESS_MAIN(TestSettingCaptions)
#include "tst_settingcaptions.moc"
