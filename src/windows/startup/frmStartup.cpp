#include "windows/startup/frmStartup.h"

#include "core/Settings.h"
#include "localization/modLanguages.h"
#include "windows/MenuBarEmpty.h"
#include "windows/WindowPlacement.h"
#include "windows/info/frmLangs.h"
#include "windows/startup/LaunchFull.h"
#include "windows/startup/frmAgreement.h"

frmStartup::frmStartup()
{
    setObjectName(QStringLiteral("frmStartup"));
    setWindowTitle(QStringLiteral("Untitled"));
    resize(600, 400);
    m_menuBar = new MenuBarEmpty(this);
}

void frmStartup::Event_Open()
{
    setVisible(false);
    doOpen();
}

void frmStartup::doOpen()
{
    if (settings::text(settings::Key::userAgreement2).isEmpty()) {
        windowPlacement::showInFront(frmAgreement::instance());
        return;
    }
    if (settings::text(settings::Key::choseLang).isEmpty()) {
        modLanguages::frmCallingName = QStringLiteral("Startup");
        windowPlacement::showInFront(frmLangs::instance());
        return;
    }
    continueLoad();
}

void frmStartup::continueLoad()
{
    modDoLivery::launchFull();
}
