#include "windows/startup/SecondLaunch.h"

#include "core/ProgramLock.h"
#include "core/Settings.h"
#include "core/modDoLivery.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"
#include "windows/browser/frmBrowser.h"
#include "windows/browser/frmMain.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <cstdio>

namespace secondLaunch {

namespace {

// How long a later launch waits for the running copy to come forward.
constexpr int kAnswerWaitMs = 5000;

QPointer<QWidget> &lastActive()
{
    static QPointer<QWidget> window;
    return window;
}

// The language the parent chose, read from the settings file without
// changing it: a connection that only reads, never makes a file, never waits
// for a lock, and goes at once. The running copy owns the file; when it holds
// it locked this launch speaks English.
QString chosenLanguage()
{
    const QString path = modUsefulFunctions::programFile(QStringLiteral("prefs.rsd"));
    QString language;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return language;
    const QString connection = QStringLiteral("secondLaunch-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        QUrl uri = QUrl::fromLocalFile(path);
        uri.setQuery(QStringLiteral("mode=ro"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"));
        if (db.open()) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (query.prepare(QStringLiteral("select Value from prefs where Name = ? order by rowid limit 1"))) {
                query.addBindValue(settings::name(settings::Key::language));
                if (query.exec() && query.next())
                    language = query.value(0).toString();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return language;
}

// The running copy did not answer: the user hears it, in the chosen language.
void tellAlreadyRunning()
{
    modLanguages::setMessages();
    modLanguages::strLang = chosenLanguage();
    if (modLanguages::strLang.isEmpty())
        modLanguages::strLang = settings::defaultValue(settings::Key::language);
    modLanguages::LoadLang(modLanguages::strLang);
    const QString text = modLanguages::getCaption(QStringLiteral("MSG_ALREADYRUNNING"));
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    seams::services().messageBox(text);
}

bool isOnScreen(const QWidget *window)
{
    return window && window->isVisible() && window->isWindow() && window->windowType() != Qt::Popup
        && window->windowType() != Qt::ToolTip;
}

} // namespace

std::optional<int> handOver()
{
    // The data folder is named after the program.
    modDoLivery::doLivery();
    const QString folder = modUsefulFunctions::getProgramFolder();
    switch (programLock::claim(folder)) {
    case programLock::Claim::held:
        answerLaterLaunches();
        return std::nullopt;
    case programLock::Claim::unavailable:
        // A folder that takes no lock takes no settings either: the store tells the parent.
        return std::nullopt;
    case programLock::Claim::heldElsewhere:
        break;
    }
    if (programLock::askToComeForward(folder, kAnswerWaitMs))
        return 0;
    tellAlreadyRunning();
    return 1;
}

void answerLaterLaunches()
{
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
        if (now)
            lastActive() = now->window();
    });
    programLock::setForwardHandler(bringForward);
}

QWidget *frontWindow()
{
    // The child's window only: the parent's stay hidden while kid mode is on.
    if (modPebblenook::bKidsMode)
        return frmBrowser::existing();
    if (isOnScreen(lastActive()))
        return lastActive();
    if (QWidget *modal = QApplication::activeModalWidget(); isOnScreen(modal))
        return modal;
    if (frmMain *main = frmMain::existing(); isOnScreen(main))
        return main;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (isOnScreen(window))
            return window;
    }
    return nullptr;
}

void bringForward()
{
    QWidget *window = frontWindow();
    if (!window)
        return;
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace secondLaunch
