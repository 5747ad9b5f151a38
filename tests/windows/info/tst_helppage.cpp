// The help page builders: sections, contents, placeholders, link targets, the
// three sources and what each leaves alone.

#include "support/LanguageSource.h"
#include "support/TempDataHome.h"

#include "support/LanguageSource.h"
#include "support/TempDataHome.h"

#include "core/modDoLivery.h"
#include "core/modUsefulFunctions.h"
#include "localization/HelpPage.h"
#include "localization/LanguageDownload.h"
#include "localization/LanguageFileText.h"
#include "localization/TranslatorTools.h"
#include "localization/modLanguages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QtTest>

using namespace modLanguages;
using helpPage::Source;

namespace {

const QString kHead = QStringLiteral("<HTML><HEAD><meta Content-Type: text/html; charset=utf-8></HEAD><BODY>");
const QString kTail = QStringLiteral("</BODY></HTML>");
const QString kContents = QStringLiteral("<H1>Table of Contents</H1>");

QString wrapped(const QString &contents)
{
    return QStringLiteral("<font face='Helvetica'><h3>") + contents + QStringLiteral("</h3></font>");
}

QString english(const QString &help)
{
    return pnTest::languageSource({{QStringLiteral("English - English"), QStringLiteral("<APP_HELP_HTML>") + help
                                                              + QStringLiteral("</APP_HELP_HTML>")}});
}

void writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

} // namespace

class TestHelpPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        modDoLivery::doLivery();
        setMessages();
    }

    void init()
    {
        home.emplace();
        aLangData.clear();
        strHelpFile = QStringLiteral("previous page");
        helpVersion = QStringLiteral("1");
    }

    void pages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("page");

        const int file = int(Source::HelpFile);
        const int local = int(Source::LocalEnglish);
        const int languageFile = int(Source::LanguageFile);
        const QString en = QStringLiteral("English - English");

        QTest::newRow("no heading: contents heading alone, body the whole help")
            << english(QStringLiteral("Just text.")) << en << file
            << kHead + wrapped(kContents) + QStringLiteral("Just text.") + kTail;
        QTest::newRow("lead-in, two sections, headings in capitals")
            << english(QStringLiteral("Lead<H1>One</H1>first<h1>Two</H1>second")) << en << file
            << kHead
                   + wrapped(kContents + QStringLiteral("<a href='#One'>One</a><BR><a href='#Two'>Two</a><BR>"))
                   + QStringLiteral("Lead<a name='One'></a><h1>One</H1>first<a name='Two'></a><h1>Two</H1>second")
                   + kTail;
        QTest::newRow("local English builder leaves the contents unwrapped")
            << english(QStringLiteral("<h1>A</h1>x")) << en << local
            << kHead + kContents + QStringLiteral("<a href='#A'>A</a><BR><a name='A'></a><h1>A</h1>x") + kTail;
        QTest::newRow("section without a closing heading has an empty title")
            << english(QStringLiteral("<h1>untitled text")) << en << file
            << kHead + wrapped(kContents + QStringLiteral("<a href='#'></a><BR>"))
                   + QStringLiteral("<a name=''></a><h1>untitled text") + kTail;
        QTest::newRow("placeholders in any case, every occurrence; company stands for the program")
            << english(QStringLiteral("[programname] [ProgramName] [COMPANYNAME] [website] [WebsiteURL]")) << en
            << local
            << kHead + kContents
                   + QStringLiteral("Pebblenook Pebblenook Pebblenook Visit Larkhaw Online "
                                    "https://www.larkhaw.example/pebblenook/")
                   + kTail;
        QTest::newRow("titles are escaped where they become link targets")
            << english(QStringLiteral("<h1>Tom's <b>tips</b> & more</h1>t")) << en << local
            << kHead + kContents
                   + QStringLiteral("<a href='#Tom%27s%20%3Cb%3Etips%3C%2Fb%3E%20%26%20more'>Tom's <b>tips</b> & more"
                                    "</a><BR><a name='Tom&#39;s &lt;b&gt;tips&lt;/b&gt; &amp; more'></a>"
                                    "<h1>Tom's <b>tips</b> & more</h1>t")
                   + kTail;
        QTest::newRow("name with a star and in other letter case; the first of two groups counts")
            << pnTest::languageSource({{QStringLiteral("german - deutsch"), QStringLiteral("erste")},
                       {QStringLiteral("German - Deutsch"), QStringLiteral("zweite")}})
            << QStringLiteral("*German - Deutsch") << file << kHead + wrapped(kContents) + QStringLiteral("erste") + kTail;
        QTest::newRow("no group of the language: empty page")
            << english(QStringLiteral("x")) << QStringLiteral("German - Deutsch") << file << QString();
        QTest::newRow("language file: only the help item, groups without one passed over")
            << pnTest::languageSource({{QStringLiteral("Spanish - Español"), QStringLiteral("<MSG_USER>Usuario</MSG_USER>")},
                       {QStringLiteral("Spanish - Español"),
                        QStringLiteral("<MSG_USER>U</MSG_USER><APP_HELP_HTML><h1>Ayuda</h1>sí</APP_HELP_HTML>")}})
            << QStringLiteral("Spanish - Español") << languageFile
            << kHead + kContents
                   + QStringLiteral("<a href='#Ayuda'>Ayuda</a><BR><a name='Ayuda'></a><h1>Ayuda</h1>sí") + kTail;
        QTest::newRow("help file: every item is help, the help tags removed")
            << pnTest::languageSource({{en, QStringLiteral("<MSG_X>x</MSG_X><app_help_html>y</APP_HELP_HTML>")}}) << en << local
            << kHead + kContents + QStringLiteral("<MSG_X>x</MSG_X>y") + kTail;
    }

    void pages()
    {
        QFETCH(QString, text);
        QFETCH(QString, language);
        QFETCH(int, kind);
        QFETCH(QString, page);
        QCOMPARE(helpPage::build(text, language, Source(kind)), page);
    }

    void versionIsReadEvenWithoutTheLanguage()
    {
        QString version = QStringLiteral("1");
        helpPage::build(english(QStringLiteral("x")) .replace(QStringLiteral("1.00"), QStringLiteral("2.50")),
                        QStringLiteral("Nowhere"), Source::HelpFile, &version);
        QCOMPARE(version, QStringLiteral("2.50"));
    }

    // Broken sources end in time proportional to their size, whatever is unclosed.
    void unclosedTagsEndInBoundedTime_data()
    {
        QTest::addColumn<QString>("text");
        const QString many = QStringLiteral("<h1>").repeated(20000);
        QTest::newRow("group never closed")
            << QStringLiteral("<LANGUAGE_GROUP><LANGUAGE_NAME>English - English</LANGUAGE_NAME><TRANSLATION_ITEMS>")
                   + many;
        QTest::newRow("many groups never closed") << QStringLiteral("<LANGUAGE_GROUP><LANGUAGE_NAME>x").repeated(20000);
        QTest::newRow("name, items and version never closed")
            << QStringLiteral("<LOCALIZATION_FILE_VERSION>3<LANGUAGE_GROUP><LANGUAGE_NAME>English - English"
                              "<TRANSLATION_ITEMS>")
                   + many;
        QTest::newRow("headings never closed") << english(many);
    }

    void unclosedTagsEndInBoundedTime()
    {
        QFETCH(QString, text);
        QElapsedTimer clock;
        clock.start();
        for (Source kind : {Source::HelpFile, Source::LocalEnglish, Source::LanguageFile})
            helpPage::build(text, QStringLiteral("English - English"), kind);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    void loadHelpReadsHelpXmlAndKeepsThePageWhenItIsMissing()
    {
        LoadHelp(QStringLiteral("English - English"));
        QCOMPARE(strHelpFile, QStringLiteral("previous page"));
        QCOMPARE(helpVersion, QStringLiteral("1"));
        QVERIFY(QDir(home->programFolder()).exists());

        writeFile(home->programFile(QStringLiteral("Help.xml")),
                  english(QStringLiteral("<h1>Über</h1>ä")).replace(QStringLiteral("1.00"), QStringLiteral("1.7")));
        LoadHelp(QStringLiteral("English - English"));
        QVERIFY2(strHelpFile.contains(QStringLiteral("<a name='Über'></a><h1>Über</h1>ä")), qPrintable(strHelpFile));
        QVERIFY(strHelpFile.contains(QStringLiteral("<font face='Helvetica'>")));
        QCOMPARE(helpVersion, QStringLiteral("1.7"));

        LoadHelp(QStringLiteral("German - Deutsch"));
        QCOMPARE(strHelpFile, QString());
    }

    void loadHelpLocalPrefersTheDefaultFolderFile()
    {
        QTemporaryDir folder;
        setDefaultFolder(folder.path());
        LoadHelpLocal();
        // The shipped English help: one contents entry per section.
        QCOMPARE(strHelpFile.count(QStringLiteral("<a href='#")), 15);
        QVERIFY(!strHelpFile.contains(QStringLiteral("Helvetica")));

        writeFile(QDir(folder.path()).filePath(QStringLiteral("HelpEN.xml")), english(QStringLiteral("local copy")));
        LoadHelpLocal();
        QCOMPARE(strHelpFile, kHead + kContents + QStringLiteral("local copy") + kTail);

        writeFile(QDir(folder.path()).filePath(QStringLiteral("HelpEN.xml")), QString());
        LoadHelpLocal();
        QCOMPARE(strHelpFile, kHead + kContents + QStringLiteral("local copy") + kTail);
        setDefaultFolder(QString());
    }

    void loadHelpLocalNewTakesTheShippedLanguageFile()
    {
        writeFile(home->programFile(QStringLiteral("Localization.xml")), QStringLiteral("stale"));
        LoadHelpLocalNew(QStringLiteral("German - Deutsch"));
        QCOMPARE(langFile::readFile(home->programFile(QStringLiteral("Localization.xml"))).left(5),
                 QStringLiteral("<?xml"));
        QVERIFY(strHelpFile.startsWith(kHead + kContents + QStringLiteral("<a href='#")));
        QVERIFY(!strHelpFile.contains(QStringLiteral("APP_HELP_HTML")));
        QVERIFY(!strHelpFile.contains(QStringLiteral("[ProgramName]"), Qt::CaseInsensitive));
        QCOMPARE(strHelpFile.count(QStringLiteral("<a href='#")), strHelpFile.count(QStringLiteral("<a name='")));
    }

    // The contents heading is in the loaded language, whichever source the
    // help comes from.
    void contentsHeadingIsInTheLoadedLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("heading");
        QTest::newRow("English") << QStringLiteral("English - English") << QStringLiteral("Table of Contents");
        QTest::newRow("German") << QStringLiteral("German - Deutsch") << QStringLiteral("Inhaltsverzeichnis");
        QTest::newRow("Spanish") << QStringLiteral("Spanish - Español") << QStringLiteral("Índice");
    }

    void contentsHeadingIsInTheLoadedLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, heading);
        createLanguageFiles();
        LoadLang(language);
        const QString contents = QStringLiteral("<H1>") + heading + QStringLiteral("</H1>");

        LoadHelpLocalNew(language);
        QVERIFY2(strHelpFile.startsWith(kHead + contents + QStringLiteral("<a href='#")),
                 qPrintable(strHelpFile.left(200)));

        writeFile(home->programFile(QStringLiteral("Help.xml")), pnTest::languageSource({{language, QStringLiteral("<h1>A</h1>a")}}));
        LoadHelp(language);
        QCOMPARE(strHelpFile,
                 kHead + wrapped(contents + QStringLiteral("<a href='#A'>A</a><BR>"))
                     + QStringLiteral("<a name='A'></a><h1>A</h1>a") + kTail);
        aLangData.clear();
    }

private:
    std::optional<pnTest::TempDataHome> home;
};

QTEST_GUILESS_MAIN(TestHelpPage)
#include "tst_helppage.moc"
