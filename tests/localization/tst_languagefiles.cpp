// Language files in the program data folder: listing, loading, codes, broken files.

#include "core/BundleTexts.h"
#include "core/modDoLivery.h"
#include "core/modLivery.h"
#include "core/modUsefulFunctions.h"
#include "core/SmallDisk.h"
#include "localization/LanguageFileText.h"
#include "localization/LanguageList.h"
#include "localization/modLanguages.h"
#include "support/BlockedFile.h"

#include <QtTest>
#include <QMap>
#include <optional>

using namespace modLanguages;

namespace {

// Installed program and shared files newer than the program's own copies
// (an older one is never read).
const char *const kProgramFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<XML_DIZ_INFO>
<LOCALIZATION_FILE_INFO>
<LOCALIZATION_FILE_VERSION>2.00</LOCALIZATION_FILE_VERSION>
</LOCALIZATION_FILE_INFO>
<DESCRIPTION>Test translations</DESCRIPTION>
<LANGUAGE_GROUP xml:lang="en">
<LANGUAGE_NAME>English - English</LANGUAGE_NAME>
<TRANSLATION_SOURCE>Human</TRANSLATION_SOURCE>
<TRANSLATION_ITEMS>
<FRMMAIN_CAPTION>Parent window</FRMMAIN_CAPTION>
<MSG_USER>User</MSG_USER>
</TRANSLATION_ITEMS>
</LANGUAGE_GROUP>
some text between groups
<language_group xml:lang="de">
<language_name>German - Deutsch</language_name>
<translation_source>Computer</translation_source>
<translation_items>
	<MSG_USER>Benutzer</MSG_USER>
<MSG_SHARED>aus der Programmdatei</MSG_SHARED>
</translation_items>
</language_group>
<LANGUAGE_GROUP xml:lang="es">
<LANGUAGE_NAME>Spanish - Español</LANGUAGE_NAME>
<TRANSLATION_ITEMS>
<MSG_USER>Usuario</MSG_USER>
</TRANSLATION_ITEMS>
</LANGUAGE_GROUP>
)";

const char *const kSharedFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<LOCALIZATION_FILE_VERSION>2.5</LOCALIZATION_FILE_VERSION>
<LANGUAGE_GROUP xml:lang="de">
<LANGUAGE_NAME>German - Deutsch</LANGUAGE_NAME>
<TRANSLATION_ITEMS>
<MSG_SHARED>aus der gemeinsamen Datei</MSG_SHARED>
<MSG_PROXY01>Proxy eingeschaltet</MSG_PROXY01>
</TRANSLATION_ITEMS>
</LANGUAGE_GROUP>
<LANGUAGE_GROUP xml:lang="fr">
<LANGUAGE_NAME>French - Français</LANGUAGE_NAME>
<TRANSLATION_ITEMS>
<MSG_PROXY01>Proxy activé</MSG_PROXY01>
</TRANSLATION_ITEMS>
</LANGUAGE_GROUP>
)";

QString programPath(const QString &name)
{
    return QDir(modUsefulFunctions::getProgramFolder()).filePath(name);
}

// Opens with Truncate so that a longer file from an earlier write leaves no tail behind. A failed
// open is recorded as a test failure, but it returns only from this helper, so the calling test
// goes on.
void writeProgramFile(const QString &name, const QByteArray &text)
{
    QFile file(programPath(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Returns an empty byte array when the file is missing or cannot be opened. A comparison against
// expected bytes then fails instead of reading anything.
QByteArray programFileBytes(const QString &name)
{
    QFile file(programPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds one language group in the layout the loader reads. For example, group("de", "German -
// Deutsch", "") gives the opening tag with xml:lang="de", the name line and an empty items block.
// The three-argument arg substitutes in one pass, so a "%" inside a name or item is not
// substituted again.
QString group(const QString &code, const QString &name, const QString &items)
{
    return QStringLiteral("<LANGUAGE_GROUP xml:lang=\"%1\">\n<LANGUAGE_NAME>%2</LANGUAGE_NAME>\n"
                          "<TRANSLATION_ITEMS>\n%3\n</TRANSLATION_ITEMS>\n</LANGUAGE_GROUP>\n")
        .arg(code, name, items);
}

} // namespace

// QTest runs initTestCase once. Then, for each test slot, it runs init, the slot with each of its
// data rows, and cleanup. That keeps every test starting with no installed language files and
// English globals.
class LanguageFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // doLivery must run before any path is built. The check below stops every later test from
        // writing relative to an empty folder.
        modDoLivery::doLivery();
        QVERIFY(!modUsefulFunctions::getProgramFolder().isEmpty());
    }

    // Removes both installed files and resets the module globals, so each test starts from English
    // with versions "0". setMessages restores the built-in texts that getCaption falls back to,
    // such as "Not in Allowed List" and "Proxy Enabled".
    void init()
    {
        QFile::remove(programPath("Localization.xml"));
        QFile::remove(programPath("LocalizationGlobal.xml"));
        setMessages();
        aLangData.clear();
        langTransSource = "Human";
        strLangShort = "en";
        langVersion = "0";
        langVersionGlobal = "0";
    }

    // Loads three languages in turn from the same pair of files, so each check also shows what
    // carries over from the previous load.
    void loadingSwitchesLanguage()
    {
        writeProgramFile("Localization.xml", kProgramFile);
        writeProgramFile("LocalizationGlobal.xml", kSharedFile);

        LoadLang("English - English");
        // The key is asked for in lower case but written in upper case in the file, so caption
        // lookup ignores letter case.
        QCOMPARE(getCaption("frmmain_caption"), QString("Parent window"));
        QCOMPARE(getCaption("MSG_USER"), QString("User"));
        QCOMPARE(strLangShort, QString("en"));
        // The version is kept as the file's text "2.00", not reduced to a number.
        QCOMPARE(langVersion, QString("2.00"));

        // Name in other letter case, with a "*" that the loader drops.
        LoadLang("*german - DEUTSCH");
        // The German group uses lower-case tags and a tab before an entry, so tag matching ignores
        // case and leading whitespace on an item line is accepted.
        QCOMPARE(getCaption("MSG_USER"), QString("Benutzer"));
        QCOMPARE(strLangShort, QString("de"));
        QCOMPARE(langTransSource, QString("Computer"));
        QCOMPARE(langVersionGlobal, QString("2.5"));
        // The program file wins over the shared one; the shared file fills in.
        QCOMPARE(getCaption("MSG_SHARED"), QString("Aus der Programmdatei"));
        QCOMPARE(getCaption("MSG_PROXY01"), QString("Proxy eingeschaltet"));
        // A key neither file has comes from the built-in defaults.
        QCOMPARE(getCaption("MSG_RULE05"), QString("Not in Allowed List"));

        // A group without a source element keeps the previous source.
        LoadLang("Spanish - Español");
        // Neither file gives Spanish a MSG_PROXY01 entry. That caption must therefore come from
        // the built-in defaults, not from the German load before it.
        QCOMPARE(getCaption("MSG_USER"), QString("Usuario"));
        QCOMPARE(getCaption("MSG_PROXY01"), QString("Proxy Enabled"));
        // The Spanish group has no TRANSLATION_SOURCE, so the "Computer" set by the German load is
        // still there.
        QCOMPARE(langTransSource, QString("Computer"));
        QCOMPARE(strLangShort, QString("es"));
    }

    // French exists only in the shared file. Its shared entries load, program-file keys fall back
    // to the built-in texts, and the code stays empty because the program file has no French
    // group.
    void languageInOneFileOnly()
    {
        writeProgramFile("Localization.xml", kProgramFile);
        writeProgramFile("LocalizationGlobal.xml", kSharedFile);

        LoadLang("French - Français");
        QCOMPARE(getCaption("MSG_PROXY01"), QString("Proxy activé"));
        QCOMPARE(getCaption("MSG_USER"), QString("User"));
        QCOMPARE(strLangShort, QString()); // the program file has no such group
    }

    // A name that matches no group leaves the loaded entries and the source as they were, but
    // empties the language code. The second name shows that a leading space is not trimmed before
    // matching, while a leading "*" is dropped.
    void unknownNameKeepsLoadedEntries()
    {
        writeProgramFile("Localization.xml", kProgramFile);
        LoadLang("German - Deutsch");
        const QStringList loaded = aLangData;

        for (const QString &name : {QString("Klingon - tlhIngan"), QString(" German - Deutsch")}) {
            LoadLang(name);
            QCOMPARE(aLangData, loaded);
            QCOMPARE(langTransSource, QString("Computer"));
            QCOMPARE(strLangShort, QString());
        }
    }

    // Passing std::nullopt undoes each setStandIn call, so a test that replaces the program's own
    // texts cannot affect the next one.
    void cleanup()
    {
        bundleTexts::setStandIn(QStringLiteral("Localization.txt"), std::nullopt);
        bundleTexts::setStandIn(QStringLiteral("LocalizationGlobal.txt"), std::nullopt);
    }

    // A program that ships no language file of its own.
    void missingProgramFileChangesNothing()
    {
        // An empty text here means the program has no language file of its own. With none
        // installed either, the load must leave the entries, the shared version and the code
        // exactly as set before.
        bundleTexts::setStandIn(QStringLiteral("Localization.txt"), QByteArray());
        writeProgramFile("LocalizationGlobal.xml", kSharedFile);
        aLangData = {"<MSG_USER>Before</MSG_USER>"};
        LoadLang("German - Deutsch");
        QCOMPARE(aLangData, QStringList{"<MSG_USER>Before</MSG_USER>"});
        QCOMPARE(langVersionGlobal, QString("0"));
        QCOMPARE(strLangShort, QString("en"));
    }

    void languageList_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("file order, names untrimmed")
            << group("en", "English - English", "") + group("de", " German - Deutsch", "")
            << QStringList{"English - English", " German - Deutsch"};
        // The listing expectations are as follows. A single empty name between two groups leaves
        // no entry, but two empty names in a row leave one empty entry. An empty first name stays,
        // and a repeated name is listed twice.
        QTest::newRow("one empty name leaves no entry")
            << group("a", "A", "") + group("x", "", "") + group("b", "B", "") << QStringList{"A", "B"};
        QTest::newRow("two empty names leave one")
            << group("a", "A", "") + group("x", "", "") + group("y", "", "") + group("b", "B", "")
            << QStringList{"A", "", "B"};
        QTest::newRow("empty first name")
            << group("x", "", "") + group("a", "A", "") << QStringList{"", "A"};
        QTest::newRow("same name twice") << group("a", "A", "") + group("a", "A", "") << QStringList{"A", "A"};
        // A file with no groups lists nothing, rather than falling back to the built-in names.
        QTest::newRow("no groups") << QString("<?xml version=\"1.0\"?>") << QStringList{};
    }

    void languageList()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        writeProgramFile("Localization.xml", file.toUtf8());
        // An empty argument means no own text is given, so the list comes from the installed file
        // written just above.
        QCOMPARE(listLanguages(QByteArray()), expected);
    }

    // With no installed file (init removed it) and no text passed in, the listing falls back to
    // the built-in table: 56 names, English first and Yiddish last.
    void builtInListWithoutFile()
    {
        const QStringList names = listLanguages(QByteArray());
        QCOMPARE(names.size(), 56);
        QCOMPARE(names.first(), QString("English - English"));
        QCOMPARE(names.last(), QString("Yiddish - ייִדיש"));
        QCOMPARE(names, builtInLanguageNames());
    }

    // Without a program data folder nothing is written anywhere: the program's
    // own copies serve, and without them nothing loads.
    void noProgramFolder()
    {
        // Saved so it can be put back. Clearing it leaves the program with no data folder.
        const QString name = modLivery::lvProgName;
        modLivery::lvProgName.clear();
        const QByteArray own = group("de", "German - Deutsch", "<MSG_USER>Benutzer</MSG_USER>").toUtf8();
        bundleTexts::setStandIn(QStringLiteral("Localization.txt"), own);
        bundleTexts::setStandIn(QStringLiteral("LocalizationGlobal.txt"),
                                group("de", "German - Deutsch", "<MSG_PROXY01>Proxy ein</MSG_PROXY01>").toUtf8());
        aLangData = {"<MSG_USER>Before</MSG_USER>"};
        // With no folder to install into, the list comes straight from the text passed in.
        QCOMPARE(listLanguages(own), QStringList{"German - Deutsch"});
        LoadLang("German - Deutsch");
        QCOMPARE(getLangShort("German - Deutsch"), QString("de"));
        // Both the program and shared own texts are merged into the entries, which replace the
        // "Before" entry.
        QVERIFY(aLangData.contains("<MSG_USER>Benutzer</MSG_USER>"));
        QVERIFY(aLangData.contains("<MSG_PROXY01>Proxy ein</MSG_PROXY01>"));

        // Now the program has no own file either. The list falls back to the built-in names, and
        // the load below must change nothing.
        bundleTexts::setStandIn(QStringLiteral("Localization.txt"), QByteArray());
        aLangData = {"<MSG_USER>Before</MSG_USER>"};
        QCOMPARE(listLanguages(QByteArray()), builtInLanguageNames());
        LoadLang("German - Deutsch");
        QCOMPARE(getLangShort("German - Deutsch"), QString());
        // Restored before the next check, because a failing QCOMPARE returns at once and would
        // otherwise leave later tests without a data folder.
        modLivery::lvProgName = name;
        QCOMPARE(aLangData, QStringList{"<MSG_USER>Before</MSG_USER>"});
        // The relative name checks the working folder, and programPath checks the data folder:
        // neither may have gained a written file.
        QVERIFY(!QFile::exists("Localization.xml"));
        QVERIFY(!QFile::exists(programPath("Localization.xml")));
    }

    // Where the program's own language file serves (none installed, or none
    // can be), its own shared file goes with it: an installed shared file,
    // older or without the language, is not mixed in.
    void ownProgramFileTakesOwnSharedFile_data()
    {
        // In the blocked row the path of the program file is held by a BlockedFile, so installing
        // the program's own copy fails.
        QTest::addColumn<bool>("blocked"); // the program file cannot be written
        QTest::addColumn<QString>("installedShared");
        // Version 0.5 is below the own shared text's 2.5, so this installed file counts as older.
        const QString older = "<LOCALIZATION_FILE_VERSION>0.5</LOCALIZATION_FILE_VERSION>\n";
        QTest::newRow("an older shared file")
            << false << older + group("de", "German - Deutsch", "<MSG_PROXY01>Proxy alt</MSG_PROXY01>");
        QTest::newRow("a shared file without the language")
            << false << older + group("fr", "French - Français", "<MSG_PROXY01>Proxy activé</MSG_PROXY01>");
        QTest::newRow("a program file that cannot be written, an older shared file")
            << true << older + group("de", "German - Deutsch", "<MSG_PROXY01>Proxy alt</MSG_PROXY01>");
    }

    // init removed the installed program file, so the program's own copy serves. The installed
    // shared file must then be ignored in favour of the own shared text.
    void ownProgramFileTakesOwnSharedFile()
    {
        QFETCH(bool, blocked);
        QFETCH(QString, installedShared);
        const QByteArray ownProgram = group("de", "German - Deutsch", "<MSG_USER>Benutzer</MSG_USER>").toUtf8();
        bundleTexts::setStandIn(QStringLiteral("Localization.txt"), ownProgram);
        bundleTexts::setStandIn(QStringLiteral("LocalizationGlobal.txt"),
                                "<LOCALIZATION_FILE_VERSION>2.5</LOCALIZATION_FILE_VERSION>\n"
                                    + group("de", "German - Deutsch", "<MSG_PROXY01>Proxy ein</MSG_PROXY01>").toUtf8());
        writeProgramFile("LocalizationGlobal.xml", installedShared.toUtf8());
        // Held in an optional so the blocker exists only for the blocked row and is released when
        // the test function ends.
        std::optional<pnTest::BlockedFile> blocker;
        if (blocked) {
            blocker.emplace(programPath("Localization.xml"));
            QVERIFY(blocker->isBlocked());
            // As at start-up: the list tries to install the program file first.
            QCOMPARE(listLanguages(ownProgram), QStringList{"German - Deutsch"});
        }

        LoadLang("German - Deutsch");
        // The shared version comes from the own text, 2.5, not from the installed 0.5. This shows
        // the installed shared file was not read.
        QCOMPARE(langVersionGlobal, QString("2.5"));
        QCOMPARE(getCaption("MSG_PROXY01"), QString("Proxy ein"));
        QCOMPARE(getCaption("MSG_USER"), QString("Benutzer"));
        QCOMPARE(strLangShort, QString("de"));
    }

    // The installed file lists "Old - Old", but passing a bundle text both lists from it and
    // rewrites the installed file with it byte for byte. The byte-order mark and CRLF line end
    // survive the write.
    void bundleTextReplacesInstalledFile()
    {
        writeProgramFile("Localization.xml", group("xx", "Old - Old", "").toUtf8());
        const QByteArray bundle = QByteArray("\xEF\xBB\xBFheader\r\n") + group("de", "German - Deutsch", "").toUtf8();
        QCOMPARE(listLanguages(bundle), QStringList{"German - Deutsch"});
        QFile file(programPath("Localization.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bundle);
    }

    // A copy as long as the bundle's but with other bytes is replaced too.
    void bundleTextReplacesCopyOfSameLength()
    {
        const QByteArray bundle = group("de", "German - Deutsch", "").toUtf8();
        // "Germax" has as many letters as "German", so both texts are the same length. The copy is
        // still replaced, which shows the comparison looks at content, not size.
        writeProgramFile("Localization.xml", group("de", "Germax - Deutsch", "").toUtf8());
        QCOMPARE(listLanguages(bundle), QStringList{"German - Deutsch"});
        QFile file(programPath("Localization.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bundle);
    }

    // Code lookup ignores the case of the name. A group with no xml:lang, or with an unquoted
    // value, yields an empty code.
    void languageCode_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("code in quotes") << QString(kProgramFile) << "german - deutsch" << "de";
        QTest::newRow("unknown name") << QString(kProgramFile) << "Klingon - tlhIngan" << "";
        QTest::newRow("no attribute before the name")
            << "<LANGUAGE_GROUP>\n<LANGUAGE_NAME>A</LANGUAGE_NAME>\n</LANGUAGE_GROUP>" << "A" << "";
        QTest::newRow("code without quotes")
            << "<LANGUAGE_GROUP xml:lang=de>\n<LANGUAGE_NAME>A</LANGUAGE_NAME>\n</LANGUAGE_GROUP>" << "A" << "";
    }

    void languageCode()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        writeProgramFile("Localization.xml", file.toUtf8());
        // getLangShort reads the installed Localization.xml written just above.
        QCOMPARE(getLangShort(name), expected);
    }

    // Files that break the layout are read to their end and yield what they hold.
    void brokenFilesEnd_data()
    {
        // Each row damages the layout in one way. The row of 60000 stray closing tags, 18
        // characters each (about 1.08 million characters), must still list "B" and load its entry.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("userText"); // getCaption("MSG_USER") after loading "B"

        const QString items = "<MSG_USER>Gebruiker</MSG_USER>";
        // The final group has no closing tag, yet it is listed and its items load up to the end of
        // the file.
        QTest::newRow("last group without closing tag")
            << group("a", "A", "") + "<LANGUAGE_GROUP xml:lang=\"b\">\n<LANGUAGE_NAME>B</LANGUAGE_NAME>\n"
                                     "<TRANSLATION_ITEMS>\n" + items + "\n</TRANSLATION_ITEMS>\n"
            << QStringList{"A", "B"} << "Gebruiker";
        QTest::newRow("items without closing tag")
            << "<LANGUAGE_GROUP xml:lang=\"b\"><LANGUAGE_NAME>B</LANGUAGE_NAME><TRANSLATION_ITEMS>\n" + items
                   + "\n</LANGUAGE_GROUP>"
            << QStringList{"B"} << "Gebruiker";
        QTest::newRow("name without closing tag")
            << "<LANGUAGE_GROUP xml:lang=\"b\">\n<LANGUAGE_NAME>B\n<TRANSLATION_ITEMS>\n" + items
                   + "\n</TRANSLATION_ITEMS>\n</LANGUAGE_GROUP>"
            << QStringList{"B"} << "Gebruiker";
        QTest::newRow("group without name or items")
            << "<LANGUAGE_GROUP>" + group("b", "B", items) << QStringList{"B"} << "Gebruiker";
        QTest::newRow("stray closing tags")
            << "</LANGUAGE_GROUP></LANGUAGE_GROUP>" + group("b", "B", items) << QStringList{"B"} << "Gebruiker";
        // The version, the code's closing quote and the source are all left unclosed. Even so, "B"
        // must be found and its item read.
        QTest::newRow("version, source and code unclosed")
            << "<LOCALIZATION_FILE_VERSION>3<LANGUAGE_GROUP xml:lang=\"b<LANGUAGE_NAME>B</LANGUAGE_NAME>"
               "<TRANSLATION_SOURCE>Human<TRANSLATION_ITEMS>\n" + items + "\n"
            << QStringList{"B"} << "Gebruiker";
        // An entry with no closing tag is not taken, so getCaption falls back to the built-in
        // "User".
        QTest::newRow("entry without closing tag")
            << group("b", "B", "<MSG_USER>Gebruiker") << QStringList{"B"} << "User";
        // A lone opening tag, not even closed by ">", lists nothing and loads nothing.
        QTest::newRow("only an opening tag") << "<LANGUAGE_GROUP" << QStringList{} << "User";
        // About 1 MB of closing tags in front of the only group: each one closes
        // an empty group, and the file still reads in one pass.
        QTest::newRow("a megabyte of stray closing tags")
            << QString("</LANGUAGE_GROUP>\n").repeated(60000) + group("b", "B", items) << QStringList{"B"}
            << "Gebruiker";
    }

    // The same broken text is installed as both files, so every read path meets the damage.
    void brokenFilesEnd()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, names);
        QFETCH(QString, userText);
        // A program without copies of its own, so that the installed files
        // are read (most of them state no version, which reads as older than
        // any copy the program has).
        bundleTexts::setStandIn(QStringLiteral("Localization.txt"), QByteArray());
        bundleTexts::setStandIn(QStringLiteral("LocalizationGlobal.txt"), QByteArray());
        writeProgramFile("Localization.xml", file.toUtf8());
        writeProgramFile("LocalizationGlobal.xml", file.toUtf8());

        QStringList listed = listLanguages(QByteArray());
        // Empty names are removed before comparing, so the check covers only the real names each
        // broken file yields.
        listed.removeAll(QString());
        QCOMPARE(listed, names);
        LoadLang("B");
        QCOMPARE(getCaption("MSG_USER"), userText);
        // The results are not checked. These calls need only return without hanging or crashing on
        // the broken file.
        getLangShort("B");
        getLangShort("C");
    }

    // The program file installed, the shared one not (a data folder copied
    // without it, a file deleted or never written): the chosen language speaks
    // all the same, every shared text from the program's own shared file.
    void ownSharedFileWhereNoneIsInstalled_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("helpTitle");
        QTest::newRow("German") << "German - Deutsch" << "Hilfe";
        QTest::newRow("Spanish") << "Spanish - Español" << "Ayuda";
    }

    // First records every shared caption the language shows with both files installed. It then
    // deletes the installed shared file and loads again, and every caption must be the same.
    void ownSharedFileWhereNoneIsInstalled()
    {
        QFETCH(QString, language);
        QFETCH(QString, helpTitle);
        // The program's own shared text. Its group for the language supplies the keys that are
        // compared below.
        const QString ownShared = QString::fromUtf8(LocalizationGlobal());
        const auto sharedGroup = langFile::findGroup(ownShared, language);
        QVERIFY(sharedGroup);
        QStringList keys;
        for (const QString &line : langFile::splitLines(sharedGroup->items())) {
            // Captures a tag name of three or more upper-case letters, digits or underscores at
            // the start of an item line. Being static, it is compiled once for all rows.
            static const QRegularExpression entry(QStringLiteral("^<([A-Z0-9_]{3,})>"));
            if (const auto match = entry.match(line); match.hasMatch())
                keys << match.captured(1);
        }
        // More than 40 keys keeps the comparison loop from passing trivially on a near-empty
        // group.
        QVERIFY(keys.size() > 40);

        // What the language says with both files installed.
        writeProgramFile("Localization.xml", Localization());
        writeProgramFile("LocalizationGlobal.xml", LocalizationGlobal());
        LoadLang(language);
        QMap<QString, QString> expected;
        for (const QString &key : std::as_const(keys))
            expected.insert(key, getCaption(key));

        // QVERIFY on the removal also checks that the file existed to be removed.
        QVERIFY(QFile::remove(programPath("LocalizationGlobal.xml")));
        // Cleared so that no caption can survive from the first load, and so the shared version
        // must be set again.
        aLangData.clear();
        langVersionGlobal = "0";
        LoadLang(language);
        QCOMPARE(getCaption("FRMHELP_CAPTION"), helpTitle);
        for (const QString &key : std::as_const(keys))
            QCOMPARE(getCaption(key), expected.value(key));
        // A shared text with no version element compares as an empty string here.
        QCOMPARE(langVersionGlobal, langFile::fileVersion(ownShared).value_or(QString()));
        // Loading reads the own shared text but does not install it as a file.
        QVERIFY(!QFile::exists(programPath("LocalizationGlobal.xml")));
    }

    // At start, an installed shared file older than the program's own copy
    // (left by an earlier version) gives way to it; one as new or newer (the
    // parent's own download) stays. Versions compare by number.
    void olderSharedFileReplacedAtStart_data()
    {
        QTest::addColumn<QString>("ownVersion");
        QTest::addColumn<QString>("installedVersion"); // "" for a file without one
        QTest::addColumn<bool>("replaced");
        QTest::newRow("older") << "2.5" << "1.0" << true;
        // As numbers, 1.10 is above 1.9, so the own copy is newer and replaces the installed one,
        // even though "1.10" sorts before "1.9" as text.
        QTest::newRow("older by number, not by text") << "1.10" << "1.9" << true;
        QTest::newRow("without a version") << "2.5" << "" << true;
        QTest::newRow("same version") << "2.5" << "2.5" << false;
        // "2.5.0" is expected to equal "2.5", so a trailing zero part does not make the installed
        // file older.
        QTest::newRow("same version, written otherwise") << "2.5" << "2.5.0" << false;
        QTest::newRow("newer") << "2.5" << "3.0" << false;
        QTest::newRow("newer by number, not by text") << "1.9" << "1.10" << false;
    }

    void olderSharedFileReplacedAtStart()
    {
        QFETCH(QString, ownVersion);
        QFETCH(QString, installedVersion);
        QFETCH(bool, replaced);
        // Builds the version line, or nothing when the row gives "", to model a file without a
        // version.
        const auto version = [](const QString &v) {
            return v.isEmpty() ? QString() : "<LOCALIZATION_FILE_VERSION>" + v + "</LOCALIZATION_FILE_VERSION>\n";
        };
        const QByteArray ownProgram = group("de", "German - Deutsch", "<MSG_USER>Benutzer</MSG_USER>").toUtf8();
        const QByteArray ownShared =
            (version(ownVersion) + group("de", "German - Deutsch", "<MSG_PROXY01>Proxy neu</MSG_PROXY01>")).toUtf8();
        const QByteArray installed =
            (version(installedVersion) + group("de", "German - Deutsch", "<MSG_PROXY01>Proxy alt</MSG_PROXY01>"))
                .toUtf8();
        bundleTexts::setStandIn(QStringLiteral("Localization.txt"), ownProgram);
        bundleTexts::setStandIn(QStringLiteral("LocalizationGlobal.txt"), ownShared);
        writeProgramFile("LocalizationGlobal.xml", installed);

        // ListLangs with no argument is the start-up listing. It is the call that replaces an
        // older installed shared file.
        QCOMPARE(ListLangs(), QStringList{"German - Deutsch"});
        // After a replacement the installed bytes equal the own text exactly. Otherwise they are
        // untouched.
        QCOMPARE(programFileBytes("LocalizationGlobal.xml"), replaced ? ownShared : installed);
        LoadLang("German - Deutsch");
        QCOMPARE(getCaption("MSG_PROXY01"), QString(replaced ? "Proxy neu" : "Proxy alt"));

        // The next start finds nothing to do.
        QCOMPARE(ListLangs(), QStringList{"German - Deutsch"});
        // A second start-up listing finds the file as current as the own text and leaves it as it
        // is.
        QCOMPARE(programFileBytes("LocalizationGlobal.xml"), replaced ? ownShared : installed);
    }

    // An installed shared file older than the program's own copy that cannot
    // give way to it (a full or read-only disk, or a launch that ends before
    // the start would replace it, as a second copy's does) stays as it is, but
    // is not read: the program's own texts serve, its new texts among them.
    // So does its own program file where the installed one is older and could
    // not be rewritten.
    void olderFilesNotReplacedStillGiveWay_data()
    {
        // "full" leaves the small disk writable, "read-only" turns it read-only after the
        // installed files are written, and "" runs no start-up listing at all.
        QTest::addColumn<QString>("disk"); // "full", "read-only", or "" when no start ran
        QTest::addColumn<bool>("olderProgramFile");
        QTest::newRow("full disk") << "full" << false;
        QTest::newRow("read-only disk") << "read-only" << false;
        QTest::newRow("read-only disk, older program file too") << "read-only" << true;
        QTest::newRow("launch ended before the start") << "" << false;
        QTest::newRow("launch ended before the start, older program file too") << "" << true;
    }

    // Ends with the old installed files untouched. Even so, each caption, the shared version and
    // the code must come from the program's own newer texts.
    void olderFilesNotReplacedStillGiveWay()
    {
        QFETCH(QString, disk);
        QFETCH(bool, olderProgramFile);
        const QString folder = modUsefulFunctions::getProgramFolder();
        const QString older = "<LOCALIZATION_FILE_VERSION>1.0</LOCALIZATION_FILE_VERSION>\n";
        const QString newer = "<LOCALIZATION_FILE_VERSION>2.0</LOCALIZATION_FILE_VERSION>\n";
        const QByteArray installedShared =
            (older + group("de", "German - Deutsch", "<MSG_PROXY01>Proxy alt</MSG_PROXY01>")).toUtf8();
        // Entries of about 64 to 70 characters are appended until the total reaches 64 K
        // characters, about a thousand of them. This makes the own shared text too large for the
        // 24k disk.
        QString filler; // more than the full disk has room for
        for (int n = 0; filler.size() < 64 * 1024; ++n)
            filler += QStringLiteral("<MSG_FILLER%1>Text, der nicht auf die Platte passt</MSG_FILLER%1>\n").arg(n);
        const QByteArray ownShared =
            (newer + group("de", "German - Deutsch",
                           "<MSG_PROXY01>Proxy neu</MSG_PROXY01>\n"
                           "<MSG_PREFSPLACE>Die Einstellungsdatenbank liegt hier:</MSG_PREFSPLACE>\n" + filler))
                .toUtf8();
        const QByteArray ownProgram = (newer + group("de", "German - Deutsch", "<MSG_USER>Benutzer</MSG_USER>")).toUtf8();
        // Either an older program file with its own "Benutzer alt" text, or a copy identical to
        // the program's own, which needs no rewrite.
        const QByteArray installedProgram =
            olderProgramFile ? (older + group("de", "German - Deutsch", "<MSG_USER>Benutzer alt</MSG_USER>")).toUtf8()
                             : ownProgram;
        bundleTexts::setStandIn(QStringLiteral("Localization.txt"), ownProgram);
        bundleTexts::setStandIn(QStringLiteral("LocalizationGlobal.txt"), ownShared);

        // The small disk is mounted over the data folder. The test is skipped where mounting is
        // not possible, since the checks depend on a real full or read-only disk.
        std::optional<pnTest::SmallDisk> small;
        if (!disk.isEmpty()) {
            small.emplace(folder, QStringLiteral("24k"));
            if (!small->isMounted())
                QSKIP("A small disk needs root and mount");
        }
        // Written after mounting, so the installed files live on the small disk.
        writeProgramFile("Localization.xml", installedProgram);
        writeProgramFile("LocalizationGlobal.xml", installedShared);
        if (disk == "read-only")
            QVERIFY(small->makeReadOnly());
        // Only rows that model a start run the listing that tries, and fails, to replace the older
        // files.
        if (!disk.isEmpty())
            QCOMPARE(ListLangs(), QStringList{"German - Deutsch"});

        LoadLang("German - Deutsch");
        // The new entries exist only in the own shared text, so these captions show that the older
        // installed file was passed over.
        QCOMPARE(getCaption("MSG_PROXY01"), QString("Proxy neu"));
        QCOMPARE(getCaption("MSG_PREFSPLACE"), QString("Die Einstellungsdatenbank liegt hier:"));
        QCOMPARE(getCaption("MSG_USER"), QString("Benutzer"));
        QCOMPARE(langVersionGlobal, QString("2.0"));
        QCOMPARE(getLangShort("German - Deutsch"), QString("de"));
        // The failed replacement leaves both installed files byte for byte as they were written.
        QCOMPARE(programFileBytes("LocalizationGlobal.xml"), installedShared);
        QCOMPARE(programFileBytes("Localization.xml"), installedProgram);
        // No other file, hidden ones included, may be left in the folder by the failed writes.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"Localization.xml", "LocalizationGlobal.xml"}));
    }
};

// Creates a QCoreApplication main without a GUI. The moc include is needed because the Q_OBJECT
// test class is declared in this .cpp file.
QTEST_GUILESS_MAIN(LanguageFilesTest)
#include "tst_languagefiles.moc"
