// The language files the program ships: every language complete, both files
// readable by the runtime, the English help the same in both places, and a
// new version whenever a file's texts change.

#include "core/BundleTexts.h"
#include "core/modDoLivery.h"
#include "core/modUsefulFunctions.h"
#include "localization/LanguageFileText.h"
#include "localization/OlderLanguageFiles.h"
#include "localization/modLanguages.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace modLanguages;

namespace {

// The keys of a group's entry lines, in capitals, in file order.
QStringList entryKeys(const langFile::Group &group)
{
    QStringList keys;
    for (const QString &line : langFile::splitLines(group.items())) {
        static const QRegularExpression entry(QStringLiteral("^<([A-Z0-9_]{3,})>.*</\\1>$"));
        const auto match = entry.match(line);
        if (match.hasMatch())
            keys << match.captured(1);
    }
    return keys;
}

QString helpOf(const langFile::Group &group)
{
    return langFile::between(group.items(), "<APP_HELP_HTML>", "</APP_HELP_HTML>").value_or(QString());
}

// Each version a shipped language file has stated, with the SHA-256 digest of
// the file as shipped with that version. An installed file of the same version
// as the program's own is read in place of it where the start cannot replace
// it (a read-only or full data folder), so a file whose texts change states a
// new version: raise its "<LOCALIZATION_FILE_VERSION>" (and say what changed
// in "<VERSION_NOTES>"), then add a line here for the new version with the
// digest the test names. Lines are never changed or removed.
struct ShippedVersion {
    const char *file;
    const char *version;
    const char *sha256;
};
const ShippedVersion kShippedVersions[] = {
    {"Localization.txt", "1.0", "269daa5d162fe7276480d3bc7c1bbbb246b90a586c51930fe03eefac81ee269b"},
    {"Localization.txt", "1.1", "992a23fe0ef08d949b3df96d99a2f81d7e0766a598e076bbd17b64b56cb23167"},
    {"LocalizationGlobal.txt", "1.0", "1264267f89f2484518a155490def7839b37194a75f7202e19616a7d3bc90574a"},
    {"LocalizationGlobal.txt", "1.1", "105fbc3fe36686ed66a59eb748b6b94d38f8194b60a575842d19f36133b1ada0"},
    {"LocalizationGlobal.txt", "1.2", "c18cd71e2b38bbc9a291ed69bf66ac92246989986562a704857922ae9b957a5b"},
    {"LocalizationGlobal.txt", "1.3", "c1be82e2df4c98351b74104de8f9f7fbab2796fc2d91cf19aaedad8d8c573c1a"},
    {"LocalizationGlobal.txt", "1.4", "60eca5e945cc6670213a3056980e8811b31af86ffc881ab961951f60be814cb2"},
};

} // namespace

class LanguageBundleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        modDoLivery::doLivery();
        m_program = QString::fromUtf8(Localization());
        m_shared = QString::fromUtf8(LocalizationGlobal());
        QVERIFY(!m_program.isEmpty());
        QVERIFY(!m_shared.isEmpty());
        setMessages();
    }

    void installedAndListed()
    {
        const QByteArray bundle = Localization();
        const QStringList names = ListLangs();
        QVERIFY(names.size() >= 2);
        QCOMPARE(names.first(), QString("English - English"));
        QFile installed(QDir(modUsefulFunctions::getProgramFolder()).filePath("Localization.xml"));
        QVERIFY(installed.open(QIODevice::ReadOnly));
        QCOMPARE(installed.readAll(), bundle);
    }

    // Each language of the program file has the same keys as English, in both
    // files, and carries a help page with the same sections.
    void everyLanguageComplete()
    {
        const auto english = langFile::findGroup(m_program, "English - English");
        const auto englishShared = langFile::findGroup(m_shared, "English - English");
        QVERIFY(english && englishShared);
        const QStringList programKeys = entryKeys(*english);
        const QStringList sharedKeys = entryKeys(*englishShared);
        const int sections = helpOf(*english).count("<h1>");
        QVERIFY(sections >= 10);

        langFile::GroupScan scan(m_program);
        while (auto group = scan.next()) {
            const QString name = group->name();
            QCOMPARE(entryKeys(*group), programKeys);
            const auto shared = langFile::findGroup(m_shared, name);
            QVERIFY2(shared, qPrintable(name));
            QCOMPARE(entryKeys(*shared), sharedKeys);
            QCOMPARE(helpOf(*group).count("<h1>"), sections);
            QCOMPARE(helpOf(*group).count("</h1>"), sections);
        }

        // Every built-in message is translated, once, in one of the two files.
        QStringList all = programKeys + sharedKeys;
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), all.size());
        for (const QString &entry : std::as_const(aMessages)) {
            const QString key = entry.section(u'|', 0, 0);
            if (!key.isEmpty())
                QVERIFY2(all.contains(key), qPrintable(key));
        }
    }

    // Loaded through the runtime, every language gives a text for every key.
    void loadedLanguagesAnswerEveryKey()
    {
        const QString folder = modUsefulFunctions::getProgramFolder();
        QVERIFY(langFile::writeFile(folder + "/Localization.xml", m_program.toUtf8()));
        QVERIFY(langFile::writeFile(folder + "/LocalizationGlobal.xml", m_shared.toUtf8()));
        const auto english = langFile::findGroup(m_program, "English - English");
        const auto englishShared = langFile::findGroup(m_shared, "English - English");
        const QStringList keys = entryKeys(*english) + entryKeys(*englishShared);

        langFile::GroupScan scan(m_program);
        while (auto group = scan.next()) {
            LoadLang(group->name());
            QVERIFY(!strLangShort.isEmpty());
            for (const QString &key : keys) {
                QVERIFY2(!getCaption(key).isEmpty(), qPrintable(group->name() + ": " + key));
                aMessages.swap(m_noDefaults);
                const bool found = !getCaption(key).isEmpty();
                aMessages.swap(m_noDefaults);
                QVERIFY2(found, qPrintable(group->name() + " lacks " + key));
            }
        }
    }

    // No text of any shipped language, nor any built-in default, shows a
    // placeholder to the user: each one is filled by the lookup (which fills
    // the first of each kind only, so a text names each at most once).
    void noPlaceholderLeftAfterLookup()
    {
        const QString folder = modUsefulFunctions::getProgramFolder();
        QVERIFY(langFile::writeFile(folder + "/Localization.xml", m_program.toUtf8()));
        QVERIFY(langFile::writeFile(folder + "/LocalizationGlobal.xml", m_shared.toUtf8()));
        static const QRegularExpression placeholder(QStringLiteral("\\[[A-Za-z]+\\]"));
        QStringList left; // "language, key: text" of each text that still shows one
        const auto check = [&left](const QString &language, const QString &key) {
            const QString text = getCaption(key);
            if (placeholder.match(text).hasMatch())
                left << language + ", " + key + ": " + text;
        };

        QStringList defaultKeys;
        for (const QString &entry : std::as_const(aMessages))
            if (const QString key = entry.section(u'|', 0, 0); !key.isEmpty())
                defaultKeys << key;
        QVERIFY(defaultKeys.contains("MSG_NOPROGRAMLOCK"));
        aLangData.clear();
        for (const QString &key : std::as_const(defaultKeys))
            check("built-in", key);

        int languages = 0;
        langFile::GroupScan scan(m_program);
        while (auto group = scan.next()) {
            const QString name = group->name();
            LoadLang(name);
            ++languages;
            QStringList keys = entryKeys(*group) + defaultKeys;
            if (const auto shared = langFile::findGroup(m_shared, name))
                keys += entryKeys(*shared);
            keys.removeDuplicates();
            for (const QString &key : std::as_const(keys))
                check(name, key);
        }
        QVERIFY(languages >= 3);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
    }

    void versionRaisedWithEveryChange_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("program file") << QStringLiteral("Localization.txt") << Localization();
        QTest::newRow("shared file") << QStringLiteral("LocalizationGlobal.txt") << LocalizationGlobal();
    }

    // The file as shipped is the one recorded for the version it states, and
    // that version is newer than every other recorded for it.
    void versionRaisedWithEveryChange()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        const QString version = langFile::fileVersion(QString::fromUtf8(bytes)).value_or(QString()).trimmed();
        QVERIFY2(!version.isEmpty(), qPrintable(file + " states no version"));
        const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        const QString record =
            QStringLiteral("{\"%1\", \"%2\", \"%3\"}").arg(file, version, QString::fromLatin1(digest));

        bool recorded = false;
        for (const ShippedVersion &shipped : kShippedVersions) {
            if (file != QLatin1String(shipped.file))
                continue;
            if (version != QLatin1String(shipped.version)) {
                QVERIFY2(isOlderVersion(QLatin1String(shipped.version), version),
                         qPrintable(QStringLiteral("%1 states version %2, not newer than its version %3")
                                        .arg(file, version, QLatin1String(shipped.version))));
                continue;
            }
            recorded = true;
            QVERIFY2(digest == shipped.sha256,
                     qPrintable(QStringLiteral("%1 changed without a new version: version %2 was shipped with other "
                                               "texts; raise its version and record %3")
                                    .arg(file, version, record)));
        }
        QVERIFY2(recorded,
                 qPrintable(QStringLiteral("%1 version %2 is not recorded: record %3").arg(file, version, record)));
    }

    void englishHelpSameInBothPlaces()
    {
        const QString helpSource = QString::fromUtf8(HelpEN());
        const auto helpGroup = langFile::findGroup(helpSource, "English - English");
        const auto english = langFile::findGroup(m_program, "English - English");
        QVERIFY(helpGroup && english);
        QVERIFY(!helpOf(*helpGroup).trimmed().isEmpty());
        QCOMPARE(helpOf(*helpGroup), helpOf(*english));
    }

private:
    QString m_program;
    QString m_shared;
    QStringList m_noDefaults;
};

QTEST_GUILESS_MAIN(LanguageBundleTest)
#include "tst_languagebundle.moc"
