// Installing the language files from the bundle and downloading them from the
// translation-file service (the loopback fixture).

#include "core/BundleTexts.h"
#include "core/HttpFetch.h"
#include "core/modDoLivery.h"
#include "core/modLivery.h"
#include "core/modPrefsStore.h"
#include "localization/LanguageDownload.h"
#include "localization/LanguageFileText.h"
#include "localization/modLanguages.h"
#include "support/ActionClock.h"
#include "support/HttpFixture.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/StoreHold.h"
#include "support/TempDataHome.h"

#include <QFile>
#include <QMap>
#include <QStringEncoder>
#include <QTest>

using pnTest::HttpReply;

Q_DECLARE_METATYPE(pnTest::HttpReply)

namespace {

const QString kShared = QStringLiteral("LocalizationGlobal.xml");
const QString kLocal = QStringLiteral("Localization.xml");
const QString kHelp = QStringLiteral("Help.xml");

// Replies of the service in the layout of the language files.
const QByteArray kLanguageReply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<LOCALIZATION_FILE_VERSION>1.1</LOCALIZATION_FILE_VERSION>\n"
                                  "<LANGUAGE_GROUP xml:lang=\"de\">\n<LANGUAGE_NAME>German - Deutsch</LANGUAGE_NAME>\n"
                                  "<TRANSLATION_ITEMS>\n<MSG_USER>Benutzer</MSG_USER>\n</TRANSLATION_ITEMS>\n"
                                  "</LANGUAGE_GROUP>";
const QByteArray kHelpReply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<LANGUAGE_GROUP xml:lang=\"de\">\n<LANGUAGE_NAME>German - Deutsch</LANGUAGE_NAME>\n"
                              "<TRANSLATION_ITEMS>\nWillkommen<h1>Erste Schritte</h1>Text\n</TRANSLATION_ITEMS>\n"
                              "</LANGUAGE_GROUP>";

QString notUpdated(const QString &name, const QString &why)
{
    return QStringLiteral("\"%1\" was not updated (%2); the previous file was kept.").arg(name, why);
}

QString notDownloaded(const QString &name, const QString &why)
{
    return QStringLiteral("\"%1\" was not downloaded (%2).").arg(name, why);
}

// A program language file with a group for each of the given languages.
QByteArray languageFile(const QStringList &languages, const QByteArray &version = "1.1")
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LOCALIZATION_FILE_VERSION>" + version
        + "</LOCALIZATION_FILE_VERSION>\n";
    for (const QString &language : languages)
        text += "<LANGUAGE_GROUP>\n<LANGUAGE_NAME>" + language.toUtf8() + "</LANGUAGE_NAME>\n"
            + "<TRANSLATION_ITEMS>\n<MSG_USER>" + language.toUtf8() + "</MSG_USER>\n</TRANSLATION_ITEMS>\n"
            + "</LANGUAGE_GROUP>\n";
    return text;
}

// A help file whose German group holds the given number of sections.
QByteArray helpFile(int sections)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LANGUAGE_GROUP xml:lang=\"de\">\n"
                      "<LANGUAGE_NAME>German - Deutsch</LANGUAGE_NAME>\n<TRANSLATION_ITEMS>\n<APP_HELP_HTML>\n";
    for (int i = 1; i <= sections; ++i)
        text += "<h1>Abschnitt " + QByteArray::number(i) + "</h1><p>Text des Abschnitts.</p>\n";
    return text + "</APP_HELP_HTML>\n</TRANSLATION_ITEMS>\n</LANGUAGE_GROUP>\n";
}

} // namespace

class TestLanguageDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstInstallCopiesBundle();
    void sameVersionWithAllFilesChangesNothing();
    void heldStoreKeepsTheInstalledFiles();
    void missingHelpRewritesFromBundleEveryTime();
    void downloadRoute_data();
    void downloadRoute();
    void downloadAcceptsOnlyFilesOfItsKind_data();
    void downloadAcceptsOnlyFilesOfItsKind();
    void storedAsTheBytesReceived_data();
    void storedAsTheBytesReceived();
    void cutReplyKeepsStoredFile_data();
    void cutReplyKeepsStoredFile();
    void versionChangeKeepsFilesUntilSuccessorsVerified_data();
    void versionChangeKeepsFilesUntilSuccessorsVerified();
    void keptFileToldInLoadedLanguage_data();
    void keptFileToldInLoadedLanguage();
    void shippedFilesPassTheChecks();
    void documentNumberZeroWritesPlaceholder();
    void downloadLanguageFilesSkipsPresentHelp();
    void queryValuesAreEncoded();
    void googleLangString_data();
    void googleLangString();

private:
    QString path(const QString &name) const { return m_home.programFile(name); }
    QString read(const QString &name) const;
    void write(const QString &name, const QString &text);
    void serve(int docId, const QString &version, const HttpReply &reply);

    pnTest::TempDataHome m_home;
    pnTest::HttpFixture m_service;
    std::unique_ptr<pnTest::SeamRecorder> m_seams;
    QString m_bundleProgram;
    QString m_bundleShared;
};

void TestLanguageDownload::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_service.isListening());
    modDoLivery::doLivery();
    modLanguages::setMessages();
    modLanguages::setTranslationHost(QStringLiteral("127.0.0.1:%1").arg(m_service.port()));
    modLanguages::setBundleTranslations([this] { return m_bundleProgram; },
                                        [this] { return m_bundleShared; });
    // A silent service gives up at once instead of after 30 s.
    modUsefulFunctions::setTimeoutOverride(1000);
}

void TestLanguageDownload::init()
{
    m_seams = std::make_unique<pnTest::SeamRecorder>();
    pnTest::freshSettingsStore();
    for (const QString &name : {kShared, kLocal, kHelp})
        QFile::remove(path(name));
    m_bundleProgram = QStringLiteral("<?xml version=\"1.0\"?>\n<program/>\n");
    m_bundleShared = QStringLiteral("<?xml version=\"1.0\"?>\n<shared/>\n");
    m_service.clearRoutes();
    m_service.clearRequests();
    modLanguages::strLang = QStringLiteral("German - Deutsch");
    modLanguages::langVersion = QStringLiteral("0");
    modLanguages::langVersionGlobal = QStringLiteral("0");
    modLanguages::helpVersion = QStringLiteral("1");
    modProgramSpecific::lvLanguageID = 108;
    modProgramSpecific::lvLanguageHelpID = 109;
}

void TestLanguageDownload::cleanup()
{
    m_seams.reset();
}

QString TestLanguageDownload::read(const QString &name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

void TestLanguageDownload::write(const QString &name, const QString &text)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

void TestLanguageDownload::serve(int docId, const QString &version, const HttpReply &reply)
{
    m_service.setRoute(QStringLiteral("*"), QStringLiteral("/view.asp?doc_id=%1&version=%2").arg(docId).arg(version),
                       reply);
}

void TestLanguageDownload::firstInstallCopiesBundle()
{
    write(kLocal, QStringLiteral("stale program file"));
    write(kHelp, QStringLiteral("stale help"));
    modLanguages::createLanguageFiles();
    QCOMPARE(read(kLocal), m_bundleProgram);
    QCOMPARE(read(kShared), m_bundleShared);
    QCOMPARE(read(kHelp), QStringLiteral("<missing>"));
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("LangVersion")), modLanguages::appVersionText());
    QCOMPARE(modLanguages::appVersionText(),
             QString::number(PEBBLENOOK_VERSION_MAJOR) + QString::number(PEBBLENOOK_VERSION_MINOR));
    QVERIFY(m_seams->messages.isEmpty() && m_seams->questions.isEmpty());
    QCOMPARE(m_service.requestCount(), 0);
}

void TestLanguageDownload::sameVersionWithAllFilesChangesNothing()
{
    modPrefsStore::savePrefsData(QStringLiteral("LangVersion"), modLanguages::appVersionText());
    for (const QString &name : {kShared, kLocal, kHelp})
        write(name, QStringLiteral("kept ") + name);
    m_bundleShared.clear(); // would ask to download if anything were missing
    modLanguages::createLanguageFiles();
    for (const QString &name : {kShared, kLocal, kHelp})
        QCOMPARE(read(name), QStringLiteral("kept ") + name);
    QVERIFY(m_seams->messages.isEmpty() && m_seams->questions.isEmpty());
    QCOMPARE(m_service.requestCount(), 0);
}

void TestLanguageDownload::heldStoreKeepsTheInstalledFiles()
{
    // Another program holds the store past any wait at the start: the version
    // installed is the one in the program's settings, so nothing is deleted or
    // written again, and nothing waits on the file.
    modPrefsStore::savePrefsData(QStringLiteral("LangVersion"), modLanguages::appVersionText());
    for (const QString &name : {kShared, kLocal, kHelp})
        write(name, QStringLiteral("kept ") + name);
    pnTest::ActionClock timed;
    {
        pnTest::StoreHold hold(modPrefsStore::DBPrefs);
        QVERIFY(hold.isHeld());
        timed([] { modLanguages::createLanguageFiles(); });
    }
    for (const QString &name : {kShared, kLocal, kHelp})
        QCOMPARE(read(name), QStringLiteral("kept ") + name);
    QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
    QVERIFY(m_seams->messages.isEmpty() && m_seams->questions.isEmpty());
}

void TestLanguageDownload::missingHelpRewritesFromBundleEveryTime()
{
    modPrefsStore::savePrefsData(QStringLiteral("LangVersion"), modLanguages::appVersionText());
    write(kShared, QStringLiteral("edited"));
    write(kLocal, QStringLiteral("edited"));
    modLanguages::createLanguageFiles();
    QCOMPARE(read(kShared), m_bundleShared);
    QCOMPARE(read(kLocal), m_bundleProgram);
    QCOMPARE(m_service.requestCount(), 0);
}

void TestLanguageDownload::downloadRoute_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("programFileServed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("strLang");
    const QString please = QStringLiteral("Please connect to the internet, then press OK to download languages.");
    QTest::newRow("offline") << false << true << true << QStringList{please} << 0 << "German - Deutsch";
    QTest::newRow("cancelled") << true << false << true << QStringList() << 0 << "German - Deutsch";
    QTest::newRow("downloaded") << true << true << true << QStringList() << 3 << "German - Deutsch";
    QTest::newRow("one download fails")
        << true << true << false
        << QStringList{notUpdated(kLocal, QStringLiteral("the reply is not a language file"))} << 3
        << "English - English";
}

void TestLanguageDownload::downloadRoute()
{
    QFETCH(bool, connected);
    QFETCH(bool, answer);
    QFETCH(bool, programFileServed);
    // The version changed; a build without shared texts downloads. The files
    // of the old version stay until a verified successor replaces them.
    for (const QString &name : {kShared, kLocal, kHelp})
        write(name, QStringLiteral("old"));
    m_bundleShared.clear();
    m_seams->setConnected(connected);
    m_seams->answerNext(answer);
    serve(100, QStringLiteral("0"), HttpReply::html(kLanguageReply));
    if (programFileServed)
        serve(108, QStringLiteral("0"), HttpReply::html("\r\n  " + kLanguageReply + "\n"));
    serve(109, QStringLiteral("1"), HttpReply::html(kHelpReply));

    modLanguages::createLanguageFiles();
    QTEST(m_seams->messages, "messages");
    QCOMPARE(m_seams->questions.size(), connected ? 1 : 0);
    if (connected)
        QCOMPARE(m_seams->questions.constFirst(),
                 QStringLiteral("Additional languages will now be downloaded.  Please be patient."));
    QTEST(m_service.requestCount(), "requests");
    QTEST(modLanguages::strLang, "strLang");
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("LangVersion"), QStringLiteral("absent")),
             QStringLiteral("absent"));
    if (connected && answer) {
        QCOMPARE(read(kShared), QString::fromUtf8(kLanguageReply));
        QCOMPARE(read(kLocal), programFileServed ? QString::fromUtf8(kLanguageReply) : QStringLiteral("old"));
        QCOMPARE(read(kHelp), QString::fromUtf8(kHelpReply));
    } else {
        for (const QString &name : {kShared, kLocal, kHelp})
            QCOMPARE(read(name), QStringLiteral("old"));
    }
}

void TestLanguageDownload::downloadAcceptsOnlyFilesOfItsKind_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("failure"); // "" when the reply is taken
    const QString notHelp = QStringLiteral("the reply is not a help file");
    const QString notLanguage = QStringLiteral("the reply is not a language file");
    QTest::newRow("help, after white space, declaration in capitals") << kHelp << "help" << "";
    QTest::newRow("help, text before the declaration") << kHelp << "text first" << notHelp;
    QTest::newRow("help, no declaration") << kHelp << "help undeclared" << notHelp;
    QTest::newRow("help, an XML error document") << kHelp << "xml error" << notHelp;
    QTest::newRow("help, a language file without sections") << kHelp << "language" << notHelp;
    QTest::newRow("help, an error page") << kHelp << "404" << notHelp;
    QTest::newRow("help, no answer") << kHelp << "silent" << "Connection Error";
    QTest::newRow("help, service unreachable") << kHelp << "closed" << "Connection Error";
    QTest::newRow("program file") << kLocal << "language" << "";
    QTest::newRow("program file, a page naming <?xml") << kLocal << "page" << notLanguage;
    QTest::newRow("program file, no declaration") << kLocal << "undeclared" << notLanguage;
    QTest::newRow("program file, groups without a version") << kLocal << "no version" << notLanguage;
    QTest::newRow("program file, a version without a group") << kLocal << "no group" << notLanguage;
    QTest::newRow("program file, only stray closing tags") << kLocal << "stray" << notLanguage;
    QTest::newRow("program file, a page beginning like an error text") << kLocal << "error-like" << notLanguage;
    QTest::newRow("shared file") << kShared << "language" << "";
    QTest::newRow("shared file, past the size limit") << kShared << "huge" << "Connection Error - Reply too large";
}

void TestLanguageDownload::downloadAcceptsOnlyFilesOfItsKind()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, failure);
    const QByteArray version = "<?xml version=\"1.0\"?><LOCALIZATION_FILE_VERSION>1.1</LOCALIZATION_FILE_VERSION>";
    const QByteArray group = "<LANGUAGE_GROUP xml:lang=\"de\"><LANGUAGE_NAME>German - Deutsch</LANGUAGE_NAME>"
                             "<TRANSLATION_ITEMS>\n<MSG_USER>Benutzer</MSG_USER>\n</TRANSLATION_ITEMS></LANGUAGE_GROUP>";
    const QMap<QString, QByteArray> bodies = {
        {"help", " \n\t" + QByteArray(kHelpReply).replace("<?xml", "<?XML") + "\r\n"},
        {"text first", "text before " + QByteArray(kHelpReply)},
        {"help undeclared", QByteArray(kHelpReply).mid(QByteArray(kHelpReply).indexOf('\n') + 1)},
        {"undeclared", QByteArray(kLanguageReply).mid(QByteArray(kLanguageReply).indexOf('\n') + 1)},
        {"xml error", "<?xml version=\"1.0\"?><error>Service unavailable</error>"},
        {"language", kLanguageReply},
        {"page", "<html><body>Expected a document beginning with &lt;?xml, found <?xml nothing</body></html>"},
        {"no version", "<?xml version=\"1.0\"?>" + group},
        {"no group", version},
        {"stray", version + "</LANGUAGE_GROUP></LANGUAGE_GROUP>"},
        {"error-like", "Connection Error <b>made up by the page</b>"},
        {"huge", kLanguageReply + QByteArray(modUsefulFunctions::kTextFetchLimit, ' ')},
    };
    const int docId = file == kHelp ? 109 : file == kLocal ? 108 : 100;
    const QString sentVersion = file == kHelp ? QStringLiteral("1") : QStringLiteral("0");
    if (kind == QLatin1String("404"))
        serve(docId, sentVersion, HttpReply::error(404));
    else if (kind == QLatin1String("silent"))
        serve(docId, sentVersion, HttpReply::silence());
    else if (kind == QLatin1String("closed"))
        modLanguages::setTranslationHost(QStringLiteral("127.0.0.1:1"));
    else
        serve(docId, sentVersion, HttpReply::html(bodies.value(kind)));
    write(file, QStringLiteral("previous"));
    modLanguages::takeDownloadFailures();

    const bool written = file == kHelp    ? modLanguages::DownloadLanguageHelp()
                         : file == kLocal ? modLanguages::DownloadLanguageLocal()
                                          : modLanguages::downloadLanguageShared();
    modLanguages::setTranslationHost(QStringLiteral("127.0.0.1:%1").arg(m_service.port()));
    QCOMPARE(written, failure.isEmpty());
    if (failure.isEmpty()) {
        QCOMPARE(read(file), QString::fromUtf8(bodies.value(kind)).trimmed());
        QCOMPARE(modLanguages::takeDownloadFailures(), QString());
    } else {
        QCOMPARE(read(file), QStringLiteral("previous"));
        QCOMPARE(modLanguages::takeDownloadFailures(), notUpdated(file, failure));
        QCOMPARE(modLanguages::takeDownloadFailures(), QString()); // taken once
    }
}

// A file is stored as its bytes came, whatever charset the reply's header
// names, and judged as it will be read: bytes that are not UTF-8 are refused.
void TestLanguageDownload::storedAsTheBytesReceived_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("failure"); // "" when taken
    const QString notLanguage = QStringLiteral("the reply is not a language file");
    const QString notHelp = QStringLiteral("the reply is not a help file");
    const QByteArray spanish = languageFile({"English - English", "Spanish - Espa\xc3\xb1ol"});
    const QByteArray help = QByteArray(kHelpReply).replace("Text", "Text f\xc3\xbcr Kinder");
    QStringEncoder toUtf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray utf16 = toUtf16.encode(QString::fromUtf8(spanish));
    QTest::newRow("program file labelled iso-8859-1") << kLocal << QByteArray("text/xml; charset=iso-8859-1")
                                                      << "\n " + spanish << true << "";
    QTest::newRow("help labelled iso-8859-1") << kHelp << QByteArray("text/html; charset=ISO-8859-1") << help << true
                                              << "";
    QTest::newRow("program file in UTF-16, as its header says") << kLocal << QByteArray("text/xml; charset=utf-16")
                                                                << utf16 << false << notLanguage;
    // Bytes that are no UTF-8 would be read as replacement characters: the
    // language could not be loaded by its name.
    const QByteArray latin1 = QByteArray(spanish).replace("\xc3\xb1", "\xf1");
    QTest::newRow("program file in Latin-1, as its header says")
        << kLocal << QByteArray("text/xml; charset=iso-8859-1") << latin1 << false << notLanguage;
    QTest::newRow("shared file in Latin-1, unlabelled") << kShared << QByteArray("text/xml") << latin1 << false
                                                         << notLanguage;
    QTest::newRow("help in Latin-1, as its header says")
        << kHelp << QByteArray("text/html; charset=iso-8859-1") << QByteArray(kHelpReply).replace("Text", "Text f\xfcr Kinder")
        << false << notHelp;
    QTest::newRow("program file, one stray byte at its end")
        << kLocal << QByteArray("text/xml") << spanish + "<!-- \xff -->" << false << notLanguage;
    QTest::newRow("program file, UTF-8 cut inside a character")
        << kLocal << QByteArray("text/xml") << spanish + "<!-- \xc3 -->" << false << notLanguage;
    QTest::newRow("program file ending inside a character")
        << kLocal << QByteArray("text/xml") << spanish + "\xc3" << false << notLanguage;
    // A byte-order mark in front is taken as the stored files are read: the
    // file is kept as it came and begins with its declaration once read.
    const QByteArray bom = "\xEF\xBB\xBF";
    QTest::newRow("program file after a byte-order mark")
        << kLocal << QByteArray("text/xml") << bom + spanish << true << "";
    QTest::newRow("shared file after a byte-order mark")
        << kShared << QByteArray("text/xml; charset=utf-8") << bom + languageFile({"German - Deutsch"}) << true << "";
    QTest::newRow("help after a byte-order mark") << kHelp << QByteArray("text/html") << bom + help << true << "";
    QTest::newRow("a byte-order mark alone") << kLocal << QByteArray("text/xml") << bom << false << notLanguage;
}

void TestLanguageDownload::storedAsTheBytesReceived()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(bool, taken);
    QFETCH(QString, failure);
    write(file, QStringLiteral("previous"));
    serve(file == kHelp ? 109 : file == kLocal ? 108 : 100, file == kHelp ? QStringLiteral("1") : QStringLiteral("0"),
          HttpReply::data(body, contentType));
    modLanguages::takeDownloadFailures();

    const bool written = file == kHelp    ? modLanguages::DownloadLanguageHelp()
                         : file == kLocal ? modLanguages::DownloadLanguageLocal()
                                          : modLanguages::downloadLanguageShared();
    QCOMPARE(written, taken);
    QFile stored(path(file));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), taken ? body.trimmed() : QByteArray("previous"));
    QCOMPARE(modLanguages::takeDownloadFailures(), taken ? QString() : notUpdated(file, failure));
    if (file == kLocal && taken)
        QVERIFY(modLanguages::langFile::findGroup(modLanguages::langFile::readFile(path(file)),
                                                  QStringLiteral("Spanish - Espa\u00f1ol")));
}

// A reply whose connection ends before its body is whole (the length its
// headers announced, or the last chunk, never came) replaces nothing, even
// when the part that came would pass for a file of its kind.
void TestLanguageDownload::cutReplyKeepsStoredFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<HttpReply>("reply");
    QTest::addColumn<bool>("stored"); // a file of that name is in place
    const QByteArray threeLanguages =
        languageFile({"English - English", "German - Deutsch", "Spanish - Español"}, "2.0");
    const qsizetype twoLanguages = threeLanguages.lastIndexOf("<LANGUAGE_GROUP>");
    const QByteArray fifteenSections = helpFile(15);
    const qsizetype fiveSections = fifteenSections.indexOf("<h1>Abschnitt 6<");
    QTest::newRow("program file, length announced, cut after two languages")
        << kLocal << HttpReply::html(threeLanguages).cutAfter(twoLanguages) << true;
    QTest::newRow("program file, chunked, last chunk missing")
        << kLocal << HttpReply::chunked(threeLanguages, "text/xml", 200).withoutLastChunk() << true;
    QTest::newRow("program file, chunked, cut after two languages")
        << kLocal << HttpReply::chunked(threeLanguages.left(twoLanguages), "text/xml").withoutLastChunk() << true;
    QTest::newRow("shared file, length announced, cut") << kShared << HttpReply::html(threeLanguages).cutAfter(94)
                                                        << true;
    QTest::newRow("help, length announced, cut after five sections")
        << kHelp << HttpReply::html(fifteenSections).cutAfter(fiveSections) << true;
    QTest::newRow("help, chunked, cut after five sections")
        << kHelp << HttpReply::chunked(fifteenSections.left(fiveSections), "text/xml").withoutLastChunk() << true;
    QTest::newRow("help, none stored, cut after five sections")
        << kHelp << HttpReply::html(fifteenSections).cutAfter(fiveSections) << false;
}

void TestLanguageDownload::cutReplyKeepsStoredFile()
{
    QFETCH(QString, file);
    QFETCH(HttpReply, reply);
    QFETCH(bool, stored);
    const QString previous = QString::fromUtf8(
        file == kHelp ? helpFile(15) : languageFile({"English - English", "German - Deutsch", "Spanish - Español"}));
    if (stored)
        write(file, previous);
    serve(file == kHelp ? 109 : file == kLocal ? 108 : 100, file == kHelp ? QStringLiteral("1") : QStringLiteral("0"),
          reply);
    modLanguages::takeDownloadFailures();

    const bool written = file == kHelp    ? modLanguages::DownloadLanguageHelp()
                         : file == kLocal ? modLanguages::DownloadLanguageLocal()
                                          : modLanguages::downloadLanguageShared();
    QVERIFY(!written);
    QCOMPARE(m_service.requestCount(), 1);
    QCOMPARE(read(file), stored ? previous : QStringLiteral("<missing>"));
    QCOMPARE(modLanguages::takeDownloadFailures(), stored ? notUpdated(file, QStringLiteral("Connection Error"))
                                                          : notDownloaded(file, QStringLiteral("Connection Error")));
}

// After the program's version changed, a build without translations fetches
// all three files again; each file of the old version stays until a verified
// new one takes its place, and the user reads which were kept.
void TestLanguageDownload::versionChangeKeepsFilesUntilSuccessorsVerified_data()
{
    QTest::addColumn<bool>("stored"); // files of the old version are in place
    QTest::newRow("files of the old version") << true;
    QTest::newRow("no files") << false;
}

void TestLanguageDownload::versionChangeKeepsFilesUntilSuccessorsVerified()
{
    QFETCH(bool, stored);
    modPrefsStore::savePrefsData(QStringLiteral("LangVersion"), QStringLiteral("09"));
    const QString oldLocal = QString::fromUtf8(languageFile({"English - English", "German - Deutsch"}, "0.9"));
    const QString oldHelp = QString::fromUtf8(helpFile(15));
    if (stored) {
        write(kShared, QStringLiteral("old shared"));
        write(kLocal, oldLocal);
        write(kHelp, oldHelp);
    }
    m_bundleShared.clear();
    m_seams->answerNext(true);
    serve(100, QStringLiteral("0"), HttpReply::html(kLanguageReply));
    serve(108, QStringLiteral("0"), HttpReply::html(languageFile({"English - English"})).cutAfter(120));
    serve(109, QStringLiteral("1"), HttpReply::html("<html><body>Busy</body></html>", 503));

    modLanguages::createLanguageFiles();
    QCOMPARE(m_service.requestCount(), 3);
    QCOMPARE(read(kShared), QString::fromUtf8(kLanguageReply));
    QCOMPARE(read(kLocal), stored ? oldLocal : QStringLiteral("<missing>"));
    QCOMPARE(read(kHelp), stored ? oldHelp : QStringLiteral("<missing>"));
    const QString cutShort = QStringLiteral("Connection Error");
    const QString notHelp = QStringLiteral("the reply is not a help file");
    const QString told = stored ? notUpdated(kLocal, cutShort) + u'\n' + notUpdated(kHelp, notHelp)
                                : notDownloaded(kLocal, cutShort) + u'\n' + notDownloaded(kHelp, notHelp);
    QCOMPARE(m_seams->messages, QStringList{told});
    QCOMPARE(modLanguages::strLang, QStringLiteral("English - English"));
}

// With the shipped German texts loaded, the user reads why a file was kept in German.
void TestLanguageDownload::keptFileToldInLoadedLanguage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("told");
    QTest::newRow("help, not a help file")
        << kHelp << QByteArray("<html><body>Not found</body></html>")
        << "\"Help.xml\" wurde nicht aktualisiert (die Antwort ist keine Hilfedatei); die bisherige Datei wurde "
           "behalten.";
    QTest::newRow("shared file, past the size limit")
        << kShared << kLanguageReply + QByteArray(modUsefulFunctions::kTextFetchLimit, ' ')
        << "\"LocalizationGlobal.xml\" wurde nicht aktualisiert (Verbindungsfehler - Antwort zu groß); die bisherige "
           "Datei wurde behalten.";
}

void TestLanguageDownload::keptFileToldInLoadedLanguage()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, body);
    QFETCH(QString, told);
    write(kLocal, QString::fromUtf8(Localization()));
    write(kShared, QString::fromUtf8(LocalizationGlobal()));
    modLanguages::LoadLang(QStringLiteral("German - Deutsch"));
    const auto english = qScopeGuard([] {
        modLanguages::aLangData.clear();
        modLanguages::strLangShort = QStringLiteral("en");
    });
    QCOMPARE(modLanguages::strLangShort, QStringLiteral("de"));

    // Loading the language took the versions of its files: the request sends them.
    serve(file == kHelp ? 109 : 100, file == kHelp ? modLanguages::helpVersion : modLanguages::langVersionGlobal,
          HttpReply::html(body));
    write(file, QStringLiteral("previous"));
    modLanguages::takeDownloadFailures();
    QVERIFY(!(file == kHelp ? modLanguages::DownloadLanguageHelp() : modLanguages::downloadLanguageShared()));
    QCOMPARE(read(file), QStringLiteral("previous"));
    QCOMPARE(modLanguages::takeDownloadFailures(), told);
}

void TestLanguageDownload::shippedFilesPassTheChecks()
{
    // The files the program ships are what the service sends: each must pass its check.
    using namespace modLanguages::langFile;
    QVERIFY(isLanguageFile(QString::fromUtf8(Localization())));
    QVERIFY(isLanguageFile(QString::fromUtf8(LocalizationGlobal())));
    QVERIFY(isHelpFile(QString::fromUtf8(HelpEN())));
    QVERIFY(!isHelpFile(QString::fromUtf8(LocalizationGlobal())));
}

void TestLanguageDownload::documentNumberZeroWritesPlaceholder()
{
    modProgramSpecific::lvLanguageID = 0;
    modProgramSpecific::lvLanguageHelpID = 0;
    write(kLocal, QStringLiteral("replaced"));
    QVERIFY(modLanguages::DownloadLanguageLocal());
    QVERIFY(modLanguages::DownloadLanguageHelp());
    QCOMPARE(read(kLocal), QStringLiteral(" "));
    QCOMPARE(read(kHelp), QStringLiteral(" "));
    QCOMPARE(m_service.requestCount(), 0);
}

void TestLanguageDownload::downloadLanguageFilesSkipsPresentHelp()
{
    write(kHelp, QStringLiteral("present"));
    serve(100, QStringLiteral("0"), HttpReply::html(kLanguageReply));
    serve(108, QStringLiteral("0"), HttpReply::html(kLanguageReply));
    QVERIFY(modLanguages::downloadLanguageFiles());
    QCOMPARE(m_service.requestCount(), 2);
    QCOMPARE(read(kHelp), QStringLiteral("present"));

    // A failed download makes the whole false, but the others still run.
    m_service.clearRequests();
    m_service.removeRoute(QStringLiteral("*"), QStringLiteral("/view.asp?doc_id=108&version=0"));
    QVERIFY(!modLanguages::downloadLanguageFiles());
    QCOMPARE(m_service.requestCount(), 2);
}

void TestLanguageDownload::queryValuesAreEncoded()
{
    modLanguages::langVersion = QStringLiteral("1.0 beta&doc_id=1#x");
    modLanguages::DownloadLanguageLocal();
    QCOMPARE(m_service.requestCount(), 1);
    QCOMPARE(m_service.requests().constFirst().pathAndQuery(),
             QStringLiteral("/view.asp?doc_id=108&version=1.0%20beta%26doc_id%3D1%23x"));
}

void TestLanguageDownload::googleLangString_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("website");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("English in capitals") << "EN" << "https://www.LarkhawSoftware.example/" << "";
    QTest::newRow("no code") << "" << "https://www.larkhawsoftware.example/" << "";
    QTest::newRow("German, maker's site") << "de" << "https://www.LARKHAWSOFTWARE.example/" << "#googtrans/en/de";
    QTest::newRow("German, other maker's word") << "de" << "http://pebblenookbrowser.example/" << "#googtrans/en/de";
    QTest::newRow("German, built-in branding") << "de" << QString() << "";
}

void TestLanguageDownload::googleLangString()
{
    QFETCH(QString, code);
    QFETCH(QString, website);
    modDoLivery::doLivery();
    if (!website.isEmpty())
        modLivery::lvWebsiteURL = website;
    modLanguages::strLangShort = code;
    QTEST(modLanguages::googleLangString(), "fragment");
    modDoLivery::doLivery();
}

QTEST_GUILESS_MAIN(TestLanguageDownload)
#include "tst_languagedownload.moc"
