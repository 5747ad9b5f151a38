// The language files the program ships: every language complete, both files
// readable by the runtime, the English help the same in both places.

#include "core/BundleTexts.h"
#include "core/modDoLivery.h"
#include "core/modUsefulFunctions.h"
#include "localization/LanguageFileText.h"
#include "localization/modLanguages.h"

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
