// The translator's "Make File" on the program's real windows: the file holds
// every window's texts, and afterwards every window is as it was and nothing
// the tool opened is left behind.

#include "support/MainWindowFixture.h"
#include "support/WebEngineTestMain.h"

#include "localization/TranslatorTools.h"
#include "windows/browser/frmNewBrowser.h"
#include "windows/browser/modMainForm.h"
#include "windows/settings/frmPass.h"
#include "windows/sites/frmScreenshot.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>

using pnTest::MainWindowFixture;

namespace {

// What can be seen of the program's windows: each window without a parent,
// whether it shows and its state, and how many web views live in all of them.
struct WindowsSeen {
    QMap<QWidget *, QPair<bool, Qt::WindowStates>> windows;
    int webViews = 0;

    static WindowsSeen now()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowsSeen seen;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->parentWidget())
                continue;
            seen.windows.insert(window, {window->isVisible(), window->windowState()});
            seen.webViews += int(window->findChildren<QWebEngineView *>().size());
            if (qobject_cast<QWebEngineView *>(window))
                ++seen.webViews;
        }
        return seen;
    }
};

} // namespace

class TestTranslatorFile : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_program = std::make_unique<MainWindowFixture>();
        QVERIFY(m_folder.isValid());
        // "Files" lies two levels above the default folder.
        const QString base = m_folder.filePath(QStringLiteral("a/b"));
        QDir().mkpath(base);
        modLanguages::setDefaultFolder(base);
    }

    void cleanup()
    {
        modLanguages::setDefaultFolder(QString());
        m_program.reset();
    }

    void everyWindowIsAsItWasAfterwards_data()
    {
        QTest::addColumn<bool>("settingsOpen"); // the settings window open before the presses
        QTest::newRow("only the main window and the chooser") << false;
        QTest::newRow("settings window open too") << true;
    }

    void everyWindowIsAsItWasAfterwards()
    {
        QFETCH(bool, settingsOpen);
        frmMain *main = m_program->openMain();
        QVERIFY(main->isVisible());
        if (settingsOpen)
            main->Settings();
        QPointer<frmSettings> settings = frmSettings::existing();
        modMainForm::handleMenuGlobal(QStringLiteral("mnuChangeLanguages"));
        frmLangs *chooser = frmLangs::existing();
        QVERIFY(chooser && chooser->isVisible());
        pnTest::settle(200);
        const WindowsSeen before = WindowsSeen::now();
        // The main window's page is loaded and left alone: it loads nothing
        // anew because the tool hid the window for a moment.
        QVERIFY(!main->HTMLViewer1()->page()->isLoading());
        QSignalSpy mainLoads(main->HTMLViewer1(), &QWebEngineView::loadStarted);

        const QString path = m_folder.filePath(QStringLiteral("Files/Translation32.txt"));
        for (int press = 0; press < 2; ++press) {
            QFile::remove(path);
            chooser->PushButton1()->click();
            pnTest::settle(300);

            // The file holds the texts of every window of the list.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (const char *line : {"<FRMMAIN_CMDGO>Go</FRMMAIN_CMDGO>", "<FRMADD_CAPTION>", "<FRMBROWSER_",
                                     "<FRMPASS_", "<FRMSCREENSHOT_", "<FRMSETTINGS_", "<FRMSITES_"})
                QVERIFY2(text.contains(QLatin1String(line)), line);

            // Every window as it was: none added, none gone, each shown or
            // hidden and in its state as before; no web view left behind.
            const WindowsSeen after = WindowsSeen::now();
            QCOMPARE(after.windows.keys(), before.windows.keys());
            for (auto it = before.windows.cbegin(); it != before.windows.cend(); ++it) {
                QCOMPARE(after.windows.value(it.key()).first, it.value().first);
                QCOMPARE(after.windows.value(it.key()).second, it.value().second);
            }
            QCOMPARE(after.webViews, before.webViews);
            QVERIFY(!frmBrowser::existing());
            QVERIFY(!frmAdd::existing());
            QVERIFY(!frmPass::existing());
            QVERIFY(!frmScreenshot::existing());
            QVERIFY(!frmSites::existing());
            QCOMPARE(frmSettings::existing(), settings.data());
            QVERIFY(main->isVisible());
            QVERIFY(chooser->isVisible());
            QVERIFY(!modPebblenook::bKidsMode);
            QVERIFY(!modGlobals::bLoadingHomePage);

            // Nothing was left waiting either: well past the time a window
            // takes to settle, the page is the one it was and the pass is off.
            pnTest::settle(700);
            QCOMPARE(mainLoads.count(), 0);
            QVERIFY(!modGlobals::bLoadingHomePage);
        }
        chooser->close();
    }

private:
    std::unique_ptr<MainWindowFixture> m_program;
    QTemporaryDir m_folder;
};

PN_WEBENGINE_TEST_MAIN(TestTranslatorFile)
#include "tst_translatorfile.moc"
