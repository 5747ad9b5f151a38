// The about box, the language chooser and the help window, offscreen, with the
// shipped language files.

#include "support/BlockedFile.h"
#include "support/EventLoopWait.h"
#include "support/LanguageSource.h"
#include "support/PageScript.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/TempDataHome.h"
#include "support/WebEngineTestMain.h"

#include "core/BundleTexts.h"
#include "core/modLivery.h"
#include "core/modPrefsStore.h"
#include "localization/HelpPage.h"
#include "localization/LanguageDownload.h"
#include "localization/LanguageFileText.h"
#include "localization/modLanguages.h"
#include "windows/LocalPageView.h"
#include "windows/browser/ProgramCommands.h"
#include "windows/info/frmAbout.h"
#include "windows/info/frmHelp.h"
#include "windows/info/frmLangs.h"
#include "windows/startup/AppOpen.h"
#include "windows/startup/frmAgreement.h"
#include "windows/startup/frmStartup.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

using namespace modLanguages;

namespace {

// A window the chooser can be asked to translate again.
class CallerForm : public QWidget, public TranslatableForm {
public:
    explicit CallerForm(const QString &buttonName)
    {
        button = new QPushButton(QStringLiteral("designed"), this);
        registerControl(buttonName, button);
    }
    QPushButton *button;
};

const QString kEnglish = QStringLiteral("English - English");
const QString kGerman = QStringLiteral("German - Deutsch");

void pick(frmLangs *chooser, const QString &name)
{
    QComboBox *box = chooser->cmbLang();
    const int row = box->findText(name);
    QVERIFY2(row >= 0, qPrintable(name));
    box->setCurrentIndex(row);
    emit box->activated(row);
}

QString pageText(LocalPageView *view)
{
    return pnTest::pageText(view->page()).value_or(QString());
}

// A language that no file of the program knows, as a setting may hold one.
const QString kUnknown = QStringLiteral("Klingon - tlhIngan Hol");

// The program started anew with this language saved: nothing of a language
// loaded before, as at a launch.
void startWithSavedLanguage(const QString &saved)
{
    QVERIFY(modPrefsStore::savePrefsData(QStringLiteral("Language"), saved));
    strLang.clear();
    strLangLoaded.clear();
    aLangData.clear();
    strHelpFile.clear();
    modLivery::eventAppOpen();
    QCOMPARE(strLang, saved);
}

} // namespace

class TestInfoWindows : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        home.emplace();
        seams.emplace();
        pnTest::prepareProgram();
        aLangList = ListLangs();
        strLang = kEnglish;
        LoadLang(strLang);
        frmCallingName.clear();
        frmCalling = nullptr;
    }

    void cleanup()
    {
        bundleTexts::setStandIn(QStringLiteral("Localization.txt"), std::nullopt);
        bundleTexts::setStandIn(QStringLiteral("HelpEN.txt"), std::nullopt);
        setTranslationHost(QString());
        for (QWidget *w : {static_cast<QWidget *>(frmAbout::existing()), static_cast<QWidget *>(frmLangs::existing()),
                           static_cast<QWidget *>(frmHelp::existing()),
                           static_cast<QWidget *>(frmAgreement::existing())})
            delete w;
        seams.reset();
        home.reset();
    }

    void aboutShowsNameVersionOwnerAndOpensTheWebsite()
    {
        frmAbout *about = frmAbout::instance();
        QCOMPARE(frmAbout::instance(), about);
        // The program file is installed, the shared one not: the program's own
        // shared texts give the title.
        QCOMPARE(about->windowTitle(), QStringLiteral("About Pebblenook"));
        QCOMPARE(about->txtProgramName()->text(), QStringLiteral("Pebblenook"));
        QCOMPARE(about->txtVersion()->text(),
                 QStringLiteral("%1.%2").arg(PEBBLENOOK_VERSION_MAJOR).arg(PEBBLENOOK_VERSION_MINOR));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$")).match(about->txtVersion()->text()).hasMatch());
        QCOMPARE(about->txtOwner()->text(), QStringLiteral("Larkhaw Technologies"));
        QCOMPARE(about->txtWebsite()->text(), QStringLiteral("Visit Larkhaw Online"));
        QCOMPARE(about->lblVersion()->text(), QStringLiteral("Version:"));
        QVERIFY(!about->Canvas1()->pixmap().isNull());

        about->show();
        QTest::mouseClick(about->txtWebsite(), Qt::LeftButton);
        QCOMPARE(seams->openedUrls, QList<QUrl>{QUrl(modLivery::lvWebsiteURL)});
        QVERIFY(about->isVisible());
    }

    void chooserOpensOnTheCurrentLanguage()
    {
        aLangList = {kEnglish, kGerman, QStringLiteral("Spanish - Español")};
        langTransSource = QStringLiteral("computer");
        frmLangs *chooser = frmLangs::instance();
        QCOMPARE(chooser->cmbLang()->count(), 3);
        QCOMPARE(chooser->cmbLang()->currentText(), kEnglish);
        QCOMPARE(chooser->lblSource()->text(), QStringLiteral("Translation Source: Computer"));
        QCOMPARE(chooser->txtProgramName()->text(), QStringLiteral("Pebblenook"));
        QVERIFY(!chooser->cmdUpdates()->isVisibleTo(chooser));
        QVERIFY(!chooser->PushButton1()->isVisibleTo(chooser));
        langTransSource = QStringLiteral("Human");
    }

    // From the main window's menu: a pick translates the chooser and its caller
    // only; OK stores the choice and runs no start-up step.
    void pickTranslatesChooserAndCallerOnly()
    {
        CallerForm caller(QStringLiteral("cmdSearch"));
        CallerForm bystander(QStringLiteral("cmdSearch"));
        caller.show(); // the main window stays on screen, so closing the chooser ends nothing
        frmCalling = &caller;
        frmCallingName = QStringLiteral("FRMMAIN");
        frmLangs *chooser = frmLangs::instance();
        chooser->show();

        pick(chooser, kGerman);
        QCOMPARE(chooser->lblLanguage()->text(), QStringLiteral("Sprache:"));
        QVERIFY(chooser->lblSource()->text().startsWith(getCaption(QStringLiteral("MSG_TRANSSOURCE"))));
        QVERIFY(caller.button->text() != QStringLiteral("designed"));
        QCOMPARE(bystander.button->text(), QStringLiteral("designed"));
        QCOMPARE(strLang, kEnglish); // a pick stores nothing
        QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("Language")), QString());

        QTest::mouseClick(chooser->cmdOK(), Qt::LeftButton);
        QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("Language")), kGerman);
        QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("ChoseLang")), QStringLiteral("True"));
        QCOMPARE(strLang, kGerman);
        QVERIFY(frmCallingName.isEmpty());
        QVERIFY(!frmAgreement::existing());
        QTRY_VERIFY(!frmLangs::existing());
    }

    void closeBoxStoresNothing()
    {
        CallerForm caller(QStringLiteral("cmdSearch"));
        caller.show();
        frmCalling = &caller;
        frmCallingName = QStringLiteral("FRMMAIN");
        frmLangs *chooser = frmLangs::instance();
        chooser->show();
        pick(chooser, kGerman);
        chooser->close();
        QVERIFY(frmCallingName.isEmpty());
        QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("Language")), QString());
        QCOMPARE(strLang, kEnglish);
    }

    void helpShowsTheLanguagePageAndRemovesItsFileOnClose()
    {
        strLang = kGerman;
        createLanguageFiles();
        LoadLang(strLang);
        frmHelp *help = frmHelp::instance();
        QSignalSpy loaded(help->HTMLViewer1(), &QWebEngineView::loadFinished);
        help->show();
        QCOMPARE(help->windowTitle(), QStringLiteral("Hilfe"));
        QVERIFY(loaded.wait(20000));
        const QString path = help->fTempHelp();
        QCOMPARE(path, home->programFile(QStringLiteral("temphelp.html")));
        QVERIFY(QFile::exists(path));
        const QString text = pageText(help->HTMLViewer1());
        // The contents heading is the loaded language's too.
        QVERIFY2(text.startsWith(QStringLiteral("Inhaltsverzeichnis")), qPrintable(text.left(200)));
        // Written as UTF-8 and read as such.
        QVERIFY(text.contains(QStringLiteral("ü")));

        help->close();
        QVERIFY(!QFile::exists(path));
        QTRY_VERIFY(!frmHelp::existing());
        frmHelp::instance();
        QVERIFY(QFile::exists(path));
    }

    // The help follows the language the parent picks in the chooser: a help
    // window open meanwhile, or one opened after the pick (before OK), shows
    // the help of the language picked under that language's title, and the page
    // file holds it.
    void helpFollowsTheLanguagePicked_data()
    {
        QTest::addColumn<bool>("openBefore"); // the help window is open while the parent picks
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("contents"); // how the page begins: its contents heading and first section
        const QString german = QStringLiteral("Inhaltsverzeichnis\nErste Schritte\n");
        const QString english = QStringLiteral("Table of Contents\nGetting started\n");
        QTest::newRow("open through the pick") << true << QStringList{kGerman} << "Hilfe" << german;
        QTest::newRow("opened after the pick") << false << QStringList{kGerman} << "Hilfe" << german;
        QTest::newRow("open there and back") << true << QStringList{kGerman, kEnglish} << "Help" << english;
        QTest::newRow("opened after there and back") << false << QStringList{kGerman, kEnglish} << "Help" << english;
    }

    void helpFollowsTheLanguagePicked()
    {
        QFETCH(bool, openBefore);
        QFETCH(QStringList, picks);
        QFETCH(QString, title);
        QFETCH(QString, contents);
        frmLangs *chooser = frmLangs::instance();
        chooser->show();
        frmHelp *help = nullptr;
        if (openBefore) {
            help = frmHelp::instance();
            help->show();
            QVERIFY(pnTest::waitUntil(
                [&] { return pageText(help->HTMLViewer1()).startsWith(QStringLiteral("Table of Contents")); }));
        }
        for (const QString &language : picks)
            pick(chooser, language);
        if (!help) {
            help = frmHelp::instance();
            help->show();
        }
        QCOMPARE(help->windowTitle(), title);
        QString shown;
        QVERIFY2(pnTest::waitUntil([&] { return (shown = pageText(help->HTMLViewer1())).startsWith(contents); }),
                 qPrintable(shown.left(200)));
        QFile page(help->fTempHelp());
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(page.readAll());
        for (const QString &text : contents.split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(written.contains(text), qPrintable(text));
        QCOMPARE(strLang, kEnglish); // a pick stores nothing
    }

    void helpRunsNoScript()
    {
        frmHelp *help = frmHelp::instance();
        QSignalSpy opened(help->HTMLViewer1(), &QWebEngineView::loadFinished);
        QVERIFY(opened.wait(20000));
        strHelpFile = QStringLiteral("<html><head><title>quiet</title></head><body>x"
                                     "<script>document.title='script ran'</script></body></html>");
        QSignalSpy loaded(help->HTMLViewer1(), &QWebEngineView::loadFinished);
        help->openHelpFile();
        QVERIFY(loaded.wait(20000));
        pnTest::settle(200);
        QCOMPARE(help->HTMLViewer1()->title(), QStringLiteral("quiet"));
    }

    // Escaped link targets still lead to their sections.
    void contentsLinksReachTheirSections()
    {
        const QString title = QStringLiteral("Tom's <b>tips</b> & Über \"more\"");
        const QString source = QStringLiteral("<LANGUAGE_GROUP><LANGUAGE_NAME>English - English</LANGUAGE_NAME>"
                                              "<TRANSLATION_ITEMS>")
                               + QStringLiteral("<p>lead-in</p>").repeated(400) + QStringLiteral("<h1>") + title
                               + QStringLiteral("</h1>the section<p>tail</p>")
                               + QStringLiteral("</TRANSLATION_ITEMS></LANGUAGE_GROUP>");
        frmHelp *help = frmHelp::instance();
        QSignalSpy opened(help->HTMLViewer1(), &QWebEngineView::loadFinished);
        help->show();
        QVERIFY(opened.wait(20000));
        strHelpFile = helpPage::build(source, kEnglish, helpPage::Source::LocalEnglish);
        QSignalSpy loaded(help->HTMLViewer1(), &QWebEngineView::loadFinished);
        help->openHelpFile();
        QVERIFY(loaded.wait(20000));

        // Page scripts are off; the test's own script world still reaches the page.
        auto run = [&](const QString &script) {
            return pnTest::runScript(help->HTMLViewer1()->page(), script, 5000, QWebEngineScript::ApplicationWorld)
                .value_or(QVariant());
        };
        QCOMPARE(run(QStringLiteral("window.scrollY")).toInt(), 0);
        run(QStringLiteral("document.querySelector('a[href]').click()"));
        QVERIFY(pnTest::waitUntil([&] { return run(QStringLiteral("window.scrollY")).toInt() > 1000; }));
        QCOMPARE(help->HTMLViewer1()->url().adjusted(QUrl::RemoveFragment), QUrl::fromLocalFile(help->fTempHelp()));
    }

    // A build that ships no translations: the help comes from a downloaded
    // "Help.xml", from a download the parent agrees to, or, in English, from
    // the built-in English help.
    void helpFromItsOtherSources_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("helpFile"); // "Help.xml" already in the program folder; "" for none
        QTest::addColumn<int>("answer");       // to the download question: -1 not asked, 0 Cancel, 1 OK
        QTest::addColumn<QString>("reply");    // the service's answer to the download
        QTest::addColumn<int>("cutAfter");     // when not negative: the connection closes after this many bytes
        QTest::addColumn<QString>("page");     // a text of the page shown; "" for no page
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");  // the message shown, "" for none

        const QString germanHelp = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<LANGUAGE_GROUP><LANGUAGE_NAME>German - Deutsch</LANGUAGE_NAME><TRANSLATION_ITEMS>"
            "<h1>Willkommen</h1>Heruntergeladene Hilfe<h1>Mehr</h1>Weitere Hilfe</TRANSLATION_ITEMS></LANGUAGE_GROUP>");
        const QString notHelp = QStringLiteral("\"Help.xml\" wurde nicht heruntergeladen (die Antwort ist keine "
                                               "Hilfedatei).");
        QTest::newRow("downloaded Help.xml") << kGerman << germanHelp << -1 << "" << -1 << "Heruntergeladene Hilfe"
                                             << "Hilfe" << "";
        QTest::newRow("English, built in") << kEnglish << "" << -1 << "" << -1 << "Table of Contents" << "Help" << "";
        QTest::newRow("download declined") << kGerman << "" << 0 << "" << -1 << "" << "Help" << "";
        QTest::newRow("download accepted") << kGerman << "" << 1 << germanHelp << -1 << "Heruntergeladene Hilfe"
                                           << "Hilfe" << "";
        QTest::newRow("download is no help file")
            << kGerman << "" << 1 << "<html><body>Service closed</body></html>" << -1 << "" << "Help" << notHelp;
        QTest::newRow("download without the XML declaration")
            << kGerman << "" << 1 << germanHelp.mid(germanHelp.indexOf(u'\n') + 1) << -1 << "" << "Help" << notHelp;
        // The part that came before the connection closed would pass for a help file.
        QTest::newRow("download cut short")
            << kGerman << "" << 1 << germanHelp << int(germanHelp.indexOf(QStringLiteral("<h1>Mehr"))) << "" << "Help"
            << "\"Help.xml\" wurde nicht heruntergeladen (Connection Error).";
    }

    void helpFromItsOtherSources()
    {
        QFETCH(QString, language);
        QFETCH(QString, helpFile);
        QFETCH(int, answer);
        QFETCH(QString, reply);
        QFETCH(int, cutAfter);
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QString, message);
        strLang = language;
        createLanguageFiles();
        LoadLang(strLang);
        bundleTexts::setStandIn(QStringLiteral("Localization.txt"), QByteArray());
        const QString helpPath = home->programFile(QStringLiteral("Help.xml"));
        QFile::remove(helpPath);
        if (!helpFile.isEmpty()) {
            QFile file(helpPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(helpFile.toUtf8());
        }
        pnTest::HttpFixture *service = pnTest::webFixture();
        service->clearRoutes();
        service->clearRequests();
        pnTest::HttpReply answerOfService = pnTest::HttpReply::html(reply.toUtf8());
        if (cutAfter >= 0)
            answerOfService.cutAfter(cutAfter);
        service->setRoute(QStringLiteral("*"), QStringLiteral("/view.asp"), answerOfService);
        setTranslationHost(QStringLiteral("127.0.0.1:%1").arg(service->port()));
        if (answer >= 0)
            seams->answerNext(answer == 1);

        frmHelp *help = frmHelp::instance();
        QSignalSpy loaded(help->HTMLViewer1(), &QWebEngineView::loadFinished);
        help->show();
        QCOMPARE(seams->questions.size(), answer >= 0 ? 1 : 0);
        if (answer >= 0)
            QCOMPARE(seams->questions.first(), getCaption(QStringLiteral("MSG_HELPDL")));
        QCOMPARE(service->requestsTo(QStringLiteral("127.0.0.1"), QStringLiteral("/view.asp")).size(),
                 answer == 1 ? 1 : 0);
        QCOMPARE(help->windowTitle(), title);
        QCOMPARE(seams->messages, message.isEmpty() ? QStringList() : QStringList{message});
        if (page.isEmpty()) {
            QVERIFY(help->fTempHelp().isEmpty());
            QCOMPARE(QFile::exists(helpPath), !helpFile.isEmpty());
            return;
        }
        QVERIFY(loaded.wait(20000));
        const QString text = pageText(help->HTMLViewer1());
        QVERIFY2(text.contains(page), qPrintable(text.left(300)));
        QVERIFY(QFile::exists(helpPath) || answer < 0);
    }

    // The help window shows the help of the language its texts are shown in,
    // however the program came to show them: a saved language that no
    // language file knows (the texts are then the built-in English ones), a
    // language with no help of its own (its help is then the English one,
    // under its own title), or, when no help can be found at all, a page that
    // says so; never an empty page, and no question to download the help of a
    // language the texts are not in.
    void helpIsOfTheLanguageTheTextsAreShownIn_data()
    {
        QTest::addColumn<QString>("programFile"); // the bundle's program translations: "shipped", "none",
                                                  // or "with a language without help"
        QTest::addColumn<QString>("installed");   // what the data folder holds before the start: "" nothing
                                                  // more, "language files", "a file that knew it" (the
                                                  // saved language, in a file the start replaces)
        QTest::addColumn<QString>("helpFile");    // "Help.xml" in the data folder; "" for none
        QTest::addColumn<bool>("englishHelp");    // the program's own English help ("HelpEN.txt") is there
        QTest::addColumn<QString>("saved");       // the language setting
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("contents"); // how the page begins

        const QString englishPage = QStringLiteral("Table of Contents\nGetting started\n");
        const QString germanPage = QStringLiteral("Inhaltsverzeichnis\nErste Schritte\n");
        const QString bothHelps =
            pnTest::languageSource({{kGerman, QStringLiteral("<h1>Willkommen</h1>Heruntergeladene Hilfe")},
                                    {kEnglish, QStringLiteral("<h1>Welcome</h1>Downloaded help")}});
        const QString englishHelpOnly =
            pnTest::languageSource({{kEnglish, QStringLiteral("<h1>Welcome</h1>Downloaded help")}});
        const QString downloadedEnglish = QStringLiteral("Table of Contents\nWelcome\n\nWelcome\nDownloaded help");
        const QString noHelp =
            QStringLiteral("No help was found: the help files of Pebblenook are missing or hold no help.");
        const QString partial = QStringLiteral("Partial - Teilweise");

        QTest::newRow("saved language that no file knows")
            << "shipped" << "" << "" << true << kUnknown << "Help" << englishPage;
        QTest::newRow("saved language of a file the start replaced")
            << "shipped" << "a file that knew it" << "" << true << kUnknown << "Help" << englishPage;
        QTest::newRow("saved language that no file knows, downloaded help")
            << "none" << "language files" << bothHelps << true << kUnknown << "Help" << downloadedEnglish;
        QTest::newRow("saved language that no file knows, no help file")
            << "none" << "language files" << "" << true << kUnknown << "Help" << englishPage;
        QTest::newRow("saved language whose language files are gone, downloaded help")
            << "none" << "" << bothHelps << true << kGerman << "Help" << downloadedEnglish;
        QTest::newRow("language without help in the language file")
            << "with a language without help" << "" << "" << true << partial << "Help" << englishPage;
        QTest::newRow("language without help in the downloaded help")
            << "none" << "language files" << englishHelpOnly << true << kGerman << "Hilfe"
            << QStringLiteral("Inhaltsverzeichnis\nWelcome\n\nWelcome\nDownloaded help");
        QTest::newRow("no help anywhere") << "none" << "language files" << "" << false << kEnglish << "Help" << noHelp;
        // Controls: a language with its help, from each source.
        QTest::newRow("German, shipped") << "shipped" << "" << "" << true << kGerman << "Hilfe" << germanPage;
        QTest::newRow("English, shipped") << "shipped" << "" << "" << true << kEnglish << "Help" << englishPage;
        QTest::newRow("German, downloaded help")
            << "none" << "language files" << bothHelps << true << kGerman << "Hilfe"
            << QStringLiteral("Inhaltsverzeichnis\nWillkommen\n\nWillkommen\nHeruntergeladene Hilfe");
        QTest::newRow("English, built-in help")
            << "none" << "language files" << "" << true << kEnglish << "Help" << englishPage;
    }

    void helpIsOfTheLanguageTheTextsAreShownIn()
    {
        QFETCH(QString, programFile);
        QFETCH(QString, installed);
        QFETCH(QString, helpFile);
        QFETCH(bool, englishHelp);
        QFETCH(QString, saved);
        QFETCH(QString, title);
        QFETCH(QString, contents);

        const QByteArray shipped = Localization();
        const QByteArray withoutHelp =
            "\n<LANGUAGE_GROUP xml:lang=\"xx\">\n<LANGUAGE_NAME>Partial - Teilweise"
            "</LANGUAGE_NAME>\n<TRANSLATION_ITEMS>\n<FRMSITES_CMDOK>Anwenden</FRMSITES_CMDOK>\n"
            "</TRANSLATION_ITEMS>\n</LANGUAGE_GROUP>\n";
        const QByteArray knewIt = "\n<LANGUAGE_GROUP xml:lang=\"tlh\">\n<LANGUAGE_NAME>" + kUnknown.toUtf8()
            + "</LANGUAGE_NAME>\n<TRANSLATION_ITEMS>\n<FRMHELP_CAPTION>QaH</FRMHELP_CAPTION>\n"
              "<APP_HELP_HTML><h1>QaH</h1>tlhIngan</APP_HELP_HTML>\n</TRANSLATION_ITEMS>\n"
              "</LANGUAGE_GROUP>\n";
        for (const QString &file :
             {QStringLiteral("Localization.xml"), QStringLiteral("LocalizationGlobal.xml"), QStringLiteral("Help.xml")})
            QFile::remove(home->programFile(file));
        if (installed == QLatin1String("language files")) {
            QVERIFY(langFile::writeFile(home->programFile(QStringLiteral("Localization.xml")), shipped));
            QVERIFY(
                langFile::writeFile(home->programFile(QStringLiteral("LocalizationGlobal.xml")), LocalizationGlobal()));
        } else if (installed == QLatin1String("a file that knew it")) {
            QVERIFY(langFile::writeFile(home->programFile(QStringLiteral("Localization.xml")), shipped + knewIt));
        }
        if (!helpFile.isEmpty())
            QVERIFY(langFile::writeFile(home->programFile(QStringLiteral("Help.xml")), helpFile.toUtf8()));
        if (programFile == QLatin1String("none"))
            bundleTexts::setStandIn(QStringLiteral("Localization.txt"), QByteArray());
        else if (programFile == QLatin1String("with a language without help"))
            bundleTexts::setStandIn(QStringLiteral("Localization.txt"), shipped + withoutHelp);
        if (!englishHelp)
            bundleTexts::setStandIn(QStringLiteral("HelpEN.txt"), QByteArray());
        startWithSavedLanguage(saved);

        frmHelp *help = frmHelp::instance();
        help->show();
        QCOMPARE(seams->questions, QStringList());
        QCOMPARE(seams->messages, QStringList());
        QCOMPARE(help->windowTitle(), title);
        QString shown;
        QVERIFY2(pnTest::waitUntil([&] { return (shown = pageText(help->HTMLViewer1())).startsWith(contents); }),
                 qPrintable(QStringLiteral("shows \"%1\"").arg(shown.left(200))));
        QFile page(help->fTempHelp());
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(page.readAll());
        for (const QString &text : contents.split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(written.contains(text.toHtmlEscaped()), qPrintable(text));
    }

    // A page file that cannot be written (a folder stands where it goes): the
    // help shows from its text, the parent hears why, and closing the window
    // removes nothing the program did not make.
    // A data folder that takes no language file (a full disk, a read-only
    // mount) and holds none: the list, the chosen language and its help come
    // from the program's own copy of the language files.
    void languageAndHelpFromTheProgramsOwnCopy()
    {
        pnTest::BlockedFile program(home->programFile(QStringLiteral("Localization.xml")));
        pnTest::BlockedFile shared(home->programFile(QStringLiteral("LocalizationGlobal.xml")));
        QVERIFY(program.isBlocked() && shared.isBlocked());
        QCOMPARE(ListLangs(), (QStringList{kEnglish, kGerman, QStringLiteral("Spanish - Español")}));
        strLang = kGerman;
        LoadLang(strLang);
        QCOMPARE(getCaption(QStringLiteral("MSG_USER")), QStringLiteral("Benutzer"));        // program file
        QCOMPARE(getCaption(QStringLiteral("MSG_PROXY01")), QStringLiteral("Proxy eingeschaltet")); // shared file
        QCOMPARE(strLangShort, QStringLiteral("de"));
        QCOMPARE(getLangShort(kGerman), QStringLiteral("de"));

        frmHelp *help = frmHelp::instance();
        help->show();
        QCOMPARE(help->windowTitle(), QStringLiteral("Hilfe"));
        QVERIFY2(strHelpFile.contains(QStringLiteral("Inhaltsverzeichnis")), qPrintable(strHelpFile.left(300)));
        QVERIFY(pnTest::waitUntil(
            [&] { return pageText(help->HTMLViewer1()).startsWith(QStringLiteral("Inhaltsverzeichnis")); }));
        QVERIFY(QFileInfo(home->programFile(QStringLiteral("Localization.xml")) + QStringLiteral("/blocker")).isDir());
    }

    void helpPageThatCannotBeWrittenIsShownAndSaidSo()
    {
        const QString path = frmHelp::helpPagePath();
        pnTest::BlockedFile blocked(path);
        QVERIFY(blocked.isBlocked());
        frmHelp *help = frmHelp::instance();
        help->show();
        QCOMPARE(seams->messages.size(), 1);
        QVERIFY2(seams->messages.first().contains(QDir::toNativeSeparators(path)), qPrintable(seams->messages.first()));
        QVERIFY(pnTest::waitUntil(
            [&] { return pageText(help->HTMLViewer1()).startsWith(QStringLiteral("Table of Contents")); }));
        QVERIFY(help->fTempHelp().isEmpty());
        help->close();
        QVERIFY(QFileInfo(path + QStringLiteral("/blocker")).isDir());
    }

    // The program's quit (the main window's close) with the help window open
    // leaves no page file behind. Last: the quit ends the application's loop.
    void helpPageFileGoesWhenTheProgramQuits()
    {
        frmHelp *help = frmHelp::instance();
        help->show();
        const QString path = help->fTempHelp();
        QVERIFY(QFile::exists(path));
        QTimer::singleShot(0, [] { modProgramSpecific::eventFormUnload(); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(frmHelp::existing()); // a quit closes no window
        QVERIFY(!QFile::exists(path));
    }

private:
    std::optional<pnTest::TempDataHome> home;
    std::optional<pnTest::SeamRecorder> seams;
};

PN_WEBENGINE_TEST_MAIN(TestInfoWindows)
#include "tst_infowindows.moc"
