#include "core/QuitSignals.h"
#include "core/seams.h"
#include "platform/X11KioskBackend.h"
#include "platform/widgetSeams.h"
#include "windows/browser/BrowserWindowsLink.h"
#include "windows/browser/frmBrowser.h"
#include "windows/settings/frmProxy.h"
#include "windows/startup/App.h"
#include "windows/startup/ProgramEnd.h"
#include "windows/startup/SecondLaunch.h"

#include <QApplication>
#include <QTimer>
#include <optional>

int main(int argc, char **argv)
{
    // A logout, a shutdown or Ctrl+C in a terminal never ends the program by
    // the signal's own action, from the very start: it ends it as a quit does.
    // A signal the program was started to ignore (nohup, a shell's background
    // job) stays ignored.
    quitSignals::catchSignals();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pebblenook"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2").arg(PEBBLENOOK_VERSION_MAJOR).arg(PEBBLENOOK_VERSION_MINOR));
    // The program ends where it says so (the main window's close, or a first-run
    // window closed with nothing else on screen), never because the splash hid.
    QApplication::setQuitOnLastWindowClosed(false);
    seams::installWidgetSeams();
    // A logout, a shutdown or Ctrl+C in a terminal is a quit: the event loop
    // ends (with every loop inside it, a box's too) and the program ends as
    // after Ctrl+Q, keeping what the parent stored, with no box left to wait
    // for an answer nobody may be there to give. A signal during the end's
    // own waits cuts them short.
    QObject::connect(quitSignals::install(), &quitSignals::Notice::arrived, &app, [] {
        seams::setUnattended();
        QCoreApplication::exit(0);
    });
    // One copy of the program per data folder: a later launch brings the
    // running copy forward and ends here, before the settings are touched (a
    // launch told to quit meanwhile too).
    if (const std::optional<int> code = secondLaunch::handOver())
        return *code;
    // A proxy that asks for credentials brings up the connection settings.
    installConnectionSettingsOpener();
    browserWindows::install();
    // Kid mode's presentation mode locks the desktop to the kid-mode window.
    installX11KioskBackend([] { return static_cast<QWidget *>(frmBrowser::existing()); });
    // A display that goes away under the program ends it, keeping what waits.
    programEnd::watchDisplay();
    const bool opened = App::Event_Open();
    // A signal told while the start-up waited (before the event loop ran)
    // ends the event loop as soon as it runs.
    if (opened && quitSignals::received() > 0)
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    const int code = opened ? app.exec() : 1;
    return programEnd::finish(code);
}
