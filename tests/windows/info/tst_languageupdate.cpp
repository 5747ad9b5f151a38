// The language chooser's hidden buttons: the update check against the
// translation-file service (the loopback fixture) and the translator tools.

#include "core/FileWrite.h"
#include "core/HttpFetch.h"
#include "windows/translation/FormControls.h"
#include "localization/LanguageDownload.h"
#include "localization/ProgramMessages.h"
#include "localization/TranslatorTools.h"
#include "localization/modLanguages.h"
#include "windows/translation/WindowTranslation.h"
#include "support/HttpFixture.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/TempDataHome.h"
#include "windows/info/LanguageUpdate.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using pnTest::HttpReply;

namespace {

// A window as the translation file sees it: a title and one registered label.
class SampleWindow : public QWidget, public TranslatableForm {
public:
    // The label is created as a child of the window, so it is destroyed with it; registering it
    // under "lblText" is what makes it show up later as an FRMMAIN_LBLTEXT or FRMADD_LBLTEXT entry
    // in the translation file.
    SampleWindow(const QString &title, const QString &text)
    {
        setWindowTitle(title);
        registerControl(QStringLiteral("lblText"), new QLabel(text, this));
    }
};

// An unreadable file yields "<missing>" rather than an empty string, so a file that was never
// written cannot pass a comparison against expected empty text, such as the "none" row of
// listLangsWritesAndOpens.
QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

// A whole program language file at version 2.10 that holds one German caption. It is served as
// both the program file and the shared file; updateDownloadsAndReloads expects langVersion to
// become 2.10 and MSG_USER to read "Benutzer" after loading it.
const char kNewProgramFile[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<XML_DIZ_INFO>\n<LOCALIZATION_FILE_INFO>\n"
                               "<LOCALIZATION_FILE_VERSION>2.10</LOCALIZATION_FILE_VERSION>\n"
                               "</LOCALIZATION_FILE_INFO>\n</XML_DIZ_INFO>\n"
                               "<LANGUAGE_GROUP xml:lang=\"de\">\n<LANGUAGE_NAME>German - Deutsch</LANGUAGE_NAME>\n"
                               "<TRANSLATION_ITEMS>\n<MSG_USER>Benutzer</MSG_USER>\n</TRANSLATION_ITEMS>\n"
                               "</LANGUAGE_GROUP>\n";

} // namespace

// Drives the language chooser's update and translator actions against the loopback service. The
// seam recorder captures messages and opened URLs instead of showing or opening them.
class TestLanguageUpdate : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once before all tests, init before each test and cleanup after each test,
    // so every test starts with fresh routes, requests, files and versions.
    void initTestCase();
    void init();
    void cleanup();

    void isNewerVersion_data();
    void isNewerVersion();
    void versionCheckAsksTheService_data();
    void versionCheckAsksTheService();
    void updateDownloadsAndReloads();
    void failedDownloadIsShown();
    void cutRepliesChangeNothing_data();
    void cutRepliesChangeNothing();
    void addTranslationOpensServicePage();
    void listLangsWritesAndOpens_data();
    void listLangsWritesAndOpens();
    void templateHasNineGroups();
    void translationFileHoldsWindowsAndMessages();

private:
    // Answers only the version-check query built from langVersion "2.9", which init sets before
    // every test.
    void serveCheck(const QByteArray &reply);

    // Data folder whose programFile() paths are where Localization.xml, LocalizationGlobal.xml and
    // Help.xml are stored and checked.
    pnTest::TempDataHome m_home;
    // Loopback HTTP server whose routes, fallback reply and recorded requests each test sets up
    // and inspects.
    pnTest::HttpFixture m_service;
    // Holds app/bin, which is the default folder, and Files, the translator folder.
    QTemporaryDir m_work;
    // Recreated for every test, so its messages and openedUrls hold only what the current test
    // caused.
    std::unique_ptr<pnTest::SeamRecorder> m_seams;
    QString m_files; // the translator folder: two levels above the default folder
};

// Points the translation host at the fixture's port, so every check, download and page URL in
// these tests goes to the loopback server. The default folder is work/app/bin, and m_files is
// work/Files. The timeout override stays in force for all tests, including the row that gets no
// answer.
void TestLanguageUpdate::initTestCase()
{
    QVERIFY(m_home.isValid() && m_work.isValid());
    pnTest::prepareProgram();
    modLanguages::setTranslationHost(QStringLiteral("127.0.0.1:%1").arg(m_service.port()));
    const QString base = m_work.filePath(QStringLiteral("app/bin"));
    QVERIFY(QDir().mkpath(base));
    modLanguages::setDefaultFolder(base);
    m_files = m_work.filePath(QStringLiteral("Files"));
    modUsefulFunctions::setTimeoutOverride(2000);
}

// Clearing the recorded requests keeps requests().constFirst() and requestCount() limited to this
// test. Removing the three stored files means a test only finds what it writes itself. The
// versions set here feed the query strings: langVersion 2.9 gives "vers=2.9" and
// "doc_id=108&version=2.9", langVersionGlobal 0 gives "doc_id=100&version=0", and helpVersion 1
// gives "doc_id=109&version=1".
void TestLanguageUpdate::init()
{
    m_seams = std::make_unique<pnTest::SeamRecorder>();
    m_service.clearRoutes();
    m_service.clearRequests();
    for (const char *name : {"Localization.xml", "LocalizationGlobal.xml", "Help.xml"})
        QFile::remove(m_home.programFile(QString::fromLatin1(name)));
    modLanguages::strLang = QStringLiteral("German - Deutsch");
    modLanguages::langVersion = QStringLiteral("2.9");
    modLanguages::langVersionGlobal = QStringLiteral("0");
    modLanguages::helpVersion = QStringLiteral("1");
}

// Dropping the recorder after each test keeps its captures from leaking into the next one.
void TestLanguageUpdate::cleanup()
{
    m_seams.reset();
}

void TestLanguageUpdate::serveCheck(const QByteArray &reply)
{
    m_service.setRoute(QStringLiteral("*"), QStringLiteral("/checkvers.asp?doc_id=108&vers=2.9"),
                       HttpReply::data(reply, "text/plain"));
}

// The rows show the comparison is numeric per part, not textual: "2.10" beats "2.9" because 10 >
// 9. A local "0", an offer without a dot and a non-numeric part all count as not newer. A
// three-part offer is still accepted.
void TestLanguageUpdate::isNewerVersion_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("local");
    QTest::addColumn<bool>("newer");
    QTest::newRow("1.5 over 1.4") << "1.5" << "1.4" << true;
    QTest::newRow("1.5 over 1.5") << "1.5" << "1.5" << false;
    QTest::newRow("1.5 over 2.0") << "1.5" << "2.0" << false;
    QTest::newRow("2.0 over 1.9") << "2.0" << "1.9" << true;
    QTest::newRow("10.0 over 9.5") << "10.0" << "9.5" << true;
    QTest::newRow("2.10 over 2.9") << "2.10" << "2.9" << true;
    QTest::newRow("2.9 over 2.10") << "2.9" << "2.10" << false;
    QTest::newRow("local without version") << "5.0" << "0" << false;
    QTest::newRow("offered without dot") << "3" << "1.0" << false;
    QTest::newRow("offered not numeric") << "1.x" << "1.0" << false;
    QTest::newRow("further parts ignored") << "1.5.9" << "1.4" << true;
}

// QTEST compares the returned bool with the row's "newer" column.
void TestLanguageUpdate::isNewerVersion()
{
    QFETCH(QString, offered);
    QFETCH(QString, local);
    QTEST(languageUpdate::isNewerVersion(offered, local), "newer");
}

// The check reply has the form "version|notes". "2.10" without the bar is not taken as newer,
// although 2.10 would be. An HTML body before the bar and an empty reply are also not newer.
void TestLanguageUpdate::versionCheckAsksTheService_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("newer");
    QTest::newRow("newer, numerically") << QByteArray("2.10|notes") << true;
    QTest::newRow("the same") << QByteArray("2.9|") << false;
    QTest::newRow("no bar") << QByteArray("2.10") << false;
    QTest::newRow("not a version") << QByteArray("<html>busy</html>|") << false;
    QTest::newRow("no answer") << QByteArray() << false;
}

// An empty row means the server accepts the request but stays silent, rather than serving an empty
// body. Either way the first request must be the version query for 2.9. Only rows that got an
// answer go on to press the update button.
void TestLanguageUpdate::versionCheckAsksTheService()
{
    QFETCH(QByteArray, reply);
    if (!reply.isEmpty())
        serveCheck(reply);
    else
        m_service.setFallback(HttpReply::silence());
    QTEST(languageUpdate::newLangVersion(), "newer");
    QCOMPARE(m_service.requests().constFirst().pathAndQuery(),
             QStringLiteral("/checkvers.asp?doc_id=108&vers=2.9"));

    if (reply.isEmpty())
        return;
    // Without a newer file the button says so.
    if (!languageUpdate::newLangVersion()) {
        // An empty callback is passed because no help file can be loaded when nothing is newer;
        // the button must show exactly one message.
        languageUpdate::cmdUpdates_Action({});
        QCOMPARE(m_seams->messages, QStringList{QStringLiteral("No updates available.")});
    }
}

// The check offers 2.10, and the three downloads are routed by the local versions set in init.
// Four requests means one check plus the help, program and shared files. The help callback gets
// the language name once. langVersion is taken from the downloaded file's
// LOCALIZATION_FILE_VERSION, and its caption is loaded as well.
void TestLanguageUpdate::updateDownloadsAndReloads()
{
    serveCheck("2.10|");
    m_service.setRoute(QStringLiteral("*"), QStringLiteral("/view.asp?doc_id=109&version=1"),
                       HttpReply::data("<?xml version=\"1.0\"?><LANGUAGE_GROUP xml:lang=\"de\"><LANGUAGE_NAME>"
                                       "German - Deutsch</LANGUAGE_NAME><TRANSLATION_ITEMS><h1>Hilfe</h1>"
                                       "</TRANSLATION_ITEMS></LANGUAGE_GROUP>",
                                       "text/xml"));
    m_service.setRoute(QStringLiteral("*"), QStringLiteral("/view.asp?doc_id=108&version=2.9"),
                       HttpReply::data(kNewProgramFile, "text/xml"));
    m_service.setRoute(QStringLiteral("*"), QStringLiteral("/view.asp?doc_id=100&version=0"),
                       HttpReply::data(kNewProgramFile, "text/xml"));
    QStringList helpLoaded;
    languageUpdate::cmdUpdates_Action([&helpLoaded](const QString &name) { helpLoaded << name; });

    QCOMPARE(m_service.requestCount(), 4);
    QCOMPARE(helpLoaded, QStringList{QStringLiteral("German - Deutsch")});
    QCOMPARE(modLanguages::langVersion, QStringLiteral("2.10"));
    QCOMPARE(modLanguages::getCaption(QStringLiteral("MSG_USER")), QStringLiteral("Benutzer"));
    QCOMPARE(m_seams->messages,
             QStringList{QStringLiteral("The language file has been updated with version 2.10.")});
}

// Both stored files are written first so the test can prove they survive. After the 3.0 check,
// every download gets a 500. All failures go into one message with one line per file: Help.xml had
// no earlier copy, so it is "not downloaded", while the two language files are "not updated" and
// "kept". Nothing is reloaded, the version stays 2.9, both files keep their bytes, and Help.xml is
// never created.
void TestLanguageUpdate::failedDownloadIsShown()
{
    const QString local = m_home.programFile(QStringLiteral("Localization.xml"));
    const QString shared = m_home.programFile(QStringLiteral("LocalizationGlobal.xml"));
    QVERIFY(writeFileAtomically(local, kNewProgramFile));
    QVERIFY(writeFileAtomically(shared, kNewProgramFile));
    serveCheck("3.0|");
    m_service.setFallback(HttpReply::error(500));
    bool helpLoaded = false;
    languageUpdate::cmdUpdates_Action([&helpLoaded](const QString &) { helpLoaded = true; });
    // One message naming each file that was not replaced, and whether one was kept.
    const QString kept = QStringLiteral("; the previous file was kept.");
    QCOMPARE(m_seams->messages,
             QStringList{QStringLiteral("\"Help.xml\" was not downloaded (the reply is not a help file).\n")
                         + QStringLiteral("\"Localization.xml\" was not updated (the reply is not a language file)")
                         + kept + u'\n'
                         + QStringLiteral("\"LocalizationGlobal.xml\" was not updated (the reply is not a language "
                                          "file)")
                         + kept});
    QVERIFY(!helpLoaded);
    QCOMPARE(modLanguages::langVersion, QStringLiteral("2.9"));
    QCOMPARE(readFile(local), QString::fromUtf8(kNewProgramFile));
    QCOMPARE(readFile(shared), QString::fromUtf8(kNewProgramFile));
    QVERIFY(!QFile::exists(m_home.programFile(QStringLiteral("Help.xml"))));
}

// An answer whose connection closes before its body is whole is no answer:
// the check finds no update, and an update keeps the stored files and says so.
void TestLanguageUpdate::cutRepliesChangeNothing_data()
{
    QTest::addColumn<QString>("cut");       // the reply that is cut short
    QTest::addColumn<bool>("chunked");      // sent in chunks, the last one missing; else a length announced
    QTest::addColumn<QStringList>("told");  // the lines of the message shown
    // The message texts expected for each kind of cut, reused by the rows below.
    const QString noUpdates = QStringLiteral("No updates available.");
    const QString programKept =
        QStringLiteral("\"Localization.xml\" was not updated (Connection Error); the previous file was kept.");
    const QString helpNotGot = QStringLiteral("\"Help.xml\" was not downloaded (Connection Error).");
    // Each cut target is run twice, once with a too-short body under an announced length and once
    // with a chunked body whose closing chunk never arrives.
    QTest::newRow("version check, length announced") << "check" << false << QStringList{noUpdates};
    QTest::newRow("version check, chunked") << "check" << true << QStringList{noUpdates};
    QTest::newRow("program file, length announced") << "program" << false << QStringList{programKept};
    QTest::newRow("program file, chunked") << "program" << true << QStringList{programKept};
    QTest::newRow("help file, length announced") << "help" << false << QStringList{helpNotGot};
    QTest::newRow("help file, chunked") << "help" << true << QStringList{helpNotGot};
}

// The stored program file is at version 2.9 and lists three languages; only the row that cuts the
// program download checks that it survives byte for byte.
void TestLanguageUpdate::cutRepliesChangeNothing()
{
    QFETCH(QString, cut);
    QFETCH(bool, chunked);
    QFETCH(QStringList, told);
    const QByteArray stored = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<LOCALIZATION_FILE_VERSION>2.9</LOCALIZATION_FILE_VERSION>\n"
                              "<LANGUAGE_GROUP><LANGUAGE_NAME>English - English</LANGUAGE_NAME></LANGUAGE_GROUP>\n"
                              "<LANGUAGE_GROUP><LANGUAGE_NAME>German - Deutsch</LANGUAGE_NAME></LANGUAGE_GROUP>\n"
                              "<LANGUAGE_GROUP><LANGUAGE_NAME>Spanish - Español</LANGUAGE_NAME></LANGUAGE_GROUP>\n";
    const QString local = m_home.programFile(QStringLiteral("Localization.xml"));
    QVERIFY(writeFileAtomically(local, stored));
    const QByteArray help = "<?xml version=\"1.0\"?><LANGUAGE_GROUP xml:lang=\"de\"><LANGUAGE_NAME>"
                            "German - Deutsch</LANGUAGE_NAME><TRANSLATION_ITEMS><h1>Hilfe</h1>Erster Teil."
                            "<h1>Mehr</h1>Zweiter Teil.</TRANSLATION_ITEMS></LANGUAGE_GROUP>";
    // Only the route named by the row's "cut" is damaged. With chunked, the first keep bytes are
    // sent as chunks without the final empty chunk; otherwise the full length is announced but the
    // connection closes after keep bytes.
    const auto serve = [&](const QString &name, const QString &path, const QByteArray &body, qsizetype keep) {
        HttpReply reply = HttpReply::data(body, "text/xml");
        if (name == cut)
            reply = chunked ? HttpReply::chunked(body.left(keep), "text/xml").withoutLastChunk()
                            : HttpReply::data(body, "text/xml").cutAfter(keep);
        m_service.setRoute(QStringLiteral("*"), path, reply);
    };
    // Each cut leaves a part that would pass for the whole.
    const QByteArray check = "2.10|Notes on the new version";
    // Keeping 5 bytes leaves "2.10|", a well-formed check reply that would otherwise read as a
    // newer version.
    serve(QStringLiteral("check"), QStringLiteral("/checkvers.asp?doc_id=108&vers=2.9"), check, 5);
    // The cut falls just before the second section, so the help file still has one complete
    // "<h1>Hilfe</h1>" section.
    serve(QStringLiteral("help"), QStringLiteral("/view.asp?doc_id=109&version=1"), help, help.indexOf("<h1>Mehr"));
    // sizeof counts the terminating NUL, so keeping sizeof - 30 bytes drops the last 29 characters
    // of the XML.
    serve(QStringLiteral("program"), QStringLiteral("/view.asp?doc_id=108&version=2.9"), kNewProgramFile,
          qsizetype(sizeof(kNewProgramFile)) - 30);
    // No row names "shared", so this file is always served whole and the 0 is never used.
    serve(QStringLiteral("shared"), QStringLiteral("/view.asp?doc_id=100&version=0"), kNewProgramFile, 0);

    bool helpLoaded = false;
    languageUpdate::cmdUpdates_Action([&helpLoaded](const QString &) { helpLoaded = true; });
    // The recorder holds a single message whose lines are the row's "told" entries joined by
    // newlines.
    QCOMPARE(m_seams->messages, QStringList{told.join(u'\n')});
    QVERIFY(!helpLoaded);
    QCOMPARE(modLanguages::langVersion, QStringLiteral("2.9"));
    if (cut != QLatin1String("program"))
        return;
    QCOMPARE(readFile(local), QString::fromUtf8(stored));
}

// The add-translation button only opens the service's addtrans page for doc_id 108 on the
// configured host; the zero request count shows it sends nothing to the service itself.
void TestLanguageUpdate::addTranslationOpensServicePage()
{
    languageUpdate::cmdTrans_Action();
    QCOMPARE(m_seams->openedUrls,
             QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:%1/addtrans.asp?doc_id=108").arg(m_service.port()))});
    QCOMPARE(m_service.requestCount(), 0);
}

// Each name is written on its own line, ending with a newline. An empty list still writes the
// file, and readFile returning "" rather than "<missing>" proves it.
void TestLanguageUpdate::listLangsWritesAndOpens_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("text");
    QTest::newRow("two languages") << QStringList{"English - English", "German - Deutsch"}
                                   << "English - English\nGerman - Deutsch\n";
    QTest::newRow("none") << QStringList() << "";
}

// langs.txt goes into the default folder, app/bin, and is then opened as a local file.
void TestLanguageUpdate::listLangsWritesAndOpens()
{
    QFETCH(QStringList, names);
    modLanguages::aLangList = names;
    const QString path = QDir(modLanguages::defaultFolder()).filePath(QStringLiteral("langs.txt"));
    languageUpdate::PushButton2_Action();
    QTEST(readFile(path), "text");
    QCOMPARE(m_seams->openedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});
}

// The program file written here gives codes only for English and German. The older template is
// written first to prove makeTransTemplate replaces Localization.txt rather than appending to it.
// The expected text is built here: a fixed header at version 1.00, then one group for each of the
// nine ListLangsShort names, in that order. Each group has an empty code for names the program
// file lacks, and "Human" only for exactly "English - English", "Computer" for all others.
void TestLanguageUpdate::templateHasNineGroups()
{
    // Codes come from the program file of the data folder; names it lacks get "".
    QFile program(m_home.programFile(QStringLiteral("Localization.xml")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("<?xml version=\"1.0\"?>\n"
                  "<LANGUAGE_GROUP xml:lang=\"en\">\n<LANGUAGE_NAME>English - English</LANGUAGE_NAME>\n</LANGUAGE_GROUP>\n"
                  "<LANGUAGE_GROUP xml:lang=\"de\">\n<LANGUAGE_NAME>German - Deutsch</LANGUAGE_NAME>\n</LANGUAGE_GROUP>\n");
    program.close();
    const QString path = m_files + QStringLiteral("/Localization.txt");
    // The translator folder may not exist yet in a fresh work directory.
    QDir().mkpath(m_files);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older template that must not survive\n");
    old.close();

    modLanguages::makeTransTemplate();

    QString expected = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<XML_DIZ_INFO>\n"
        "<LOCALIZATION_FILE_INFO>\n"
        "<LOCALIZATION_FILE_VERSION>1.00</LOCALIZATION_FILE_VERSION>\n"
        "</LOCALIZATION_FILE_INFO>\n"
        "<DESCRIPTION>This file contains translations for Pebblenook software</DESCRIPTION>\n"
        "<VARIABLES>Items in brackets like [ProgramName] are variable and should not be translated</VARIABLES>\n"
        "</XML_DIZ_INFO>\n"
        "<VERSION_NOTES>1.0 Added English</VERSION_NOTES>\n");
    const QStringList names = modLanguages::ListLangsShort();
    QCOMPARE(names.size(), 9);
    QCOMPARE(names.at(1), QStringLiteral("Chinese (Simplified) - 中文（简体）"));
    for (const QString &name : names) {
        const QString code = name.startsWith(QLatin1String("English")) ? QStringLiteral("en")
                           : name.startsWith(QLatin1String("German"))  ? QStringLiteral("de")
                                                                       : QString();
        expected += QStringLiteral("<LANGUAGE_GROUP xml:lang=\"%1\">\n<LANGUAGE_NAME>%2</LANGUAGE_NAME>\n"
                                   "<TRANSLATION_SOURCE>%3</TRANSLATION_SOURCE>\n<TRANSLATION_ITEMS>\n\n"
                                   "</TRANSLATION_ITEMS>\n</LANGUAGE_GROUP>\n")
                        .arg(code, name, name == QLatin1String("English - English") ? "Human" : "Computer");
    }
    QCOMPARE(readFile(path), expected);
    QCOMPARE(m_seams->openedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});
}

// "first" is already shown before the tool runs, and "second" does not exist until the tool asks
// for it. The file is then compared with a header followed by each window's getLangXML section and
// the local messages.
void TestLanguageUpdate::translationFileHoldsWindowsAndMessages()
{
    // The first window is open and on screen already; the tool opens the second.
    QPointer<SampleWindow> first = new SampleWindow(QStringLiteral("Main"), QStringLiteral("Hello"));
    first->show();
    QPointer<SampleWindow> second;
    // Each accessor creates its window on demand when the QPointer is null and stores it through
    // the captured reference, so the test can see what the tool opened. The title and text are
    // string literals and outlive the lambdas.
    auto accessor = [](QPointer<SampleWindow> &window, const char *title, const char *text) {
        return [&window, title, text]() -> QWidget * {
            if (!window)
                window = new SampleWindow(QString::fromUtf8(title), QString::fromUtf8(text));
            return window.data();
        };
    };
    // The assertions below expect tags that join the window name to the upper-cased control name,
    // for example FRMMAIN_LBLTEXT.
    const QList<modProgramSpecific::TranslatorWindow> windows = {
        {QStringLiteral("FRMMAIN"), accessor(first, "Main", "Hello")},
        {QStringLiteral("FRMADD"), accessor(second, "Add", "Name:")},
    };
    const QString path = m_files + QStringLiteral("/Translation32.txt");
    QDir().mkpath(m_files);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("stale\n");
    old.close();

    languageUpdate::PushButton1_Action(windows);

    // The window that was open stays as it was; the one opened for the file is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first && first->isVisible());
    QVERIFY(!second);
    const QString header = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<XML_DIZ_INFO>\n"
        "<LOCALIZATION_FILE_INFO>\n"
        "<LOCALIZATION_FILE_VERSION>1.0</LOCALIZATION_FILE_VERSION>\n"
        "</LOCALIZATION_FILE_INFO>\n"
        "<DESCRIPTION>This files containts translations for program components that are shared by all of our "
        "programs.</DESCRIPTION>\n"
        "<VARIABLES>Items in brackets like [ProgramName] are variable and should not be translated</VARIABLES>\n"
        "<VERSION_NOTES>1.0 Added English</VERSION_NOTES>\n"
        "<LANGUAGE_GROUP xml:lang=\"en\">\n"
        "<LANGUAGE_NAME>English</LANGUAGE_NAME>\n"
        "<TRANSLATION_ITEMS>\n");
    // "second" is gone by now, so a fresh window with the same title and text reproduces the
    // FRMADD section the file should contain.
    SampleWindow sameAsSecond(QStringLiteral("Add"), QStringLiteral("Name:"));
    const QString expected = header + modLanguages::getLangXML(first, QStringLiteral("FRMMAIN"))
                           + modLanguages::getLangXML(&sameAsSecond, QStringLiteral("FRMADD"))
                           + modProgramSpecific::setMessagesLocal()
                           + QStringLiteral("</TRANSLATION_ITEMS>\n</LANGUAGE_GROUP>\n");
    const QString text = readFile(path);
    QCOMPARE(text, expected);
    QVERIFY(text.contains(QStringLiteral("<FRMMAIN_LBLTEXT>Hello</FRMMAIN_LBLTEXT>")));
    QVERIFY(text.contains(QStringLiteral("<FRMADD_LBLTEXT>Name:</FRMADD_LBLTEXT>")));

    // The file, the template, then the machine-translation website.
    QCOMPARE(m_seams->openedUrls.size(), 3);
    QCOMPARE(m_seams->openedUrls.at(0), QUrl::fromLocalFile(path));
    QCOMPARE(m_seams->openedUrls.at(1), QUrl::fromLocalFile(m_files + QStringLiteral("/Localization.txt")));
    QCOMPARE(m_seams->openedUrls.at(2).scheme(), QStringLiteral("https"));
    // Deletes the window the test created; the QPointer then becomes null, and "second" was
    // already destroyed by the tool.
    delete first;
}

// Creates the application object the widget tests need and runs every slot. The moc include is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLanguageUpdate)
#include "tst_languageupdate.moc"
