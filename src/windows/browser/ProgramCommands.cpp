#include "windows/browser/ProgramCommands.h"

#include "filter/KidMode.h"
#include "filter/modPebblenook.h"
#include "windows/browser/HTMLViewer.h"
#include "windows/browser/frmMain.h"

#include <QCoreApplication>

namespace modProgramSpecific {

void handleTbMainClick(const QString &name)
{
    auto is = [&name](const char *literal) { return name.compare(QLatin1String(literal), Qt::CaseInsensitive) == 0; };
    if (is("tiFullscreen"))
        frmMain::instance()->enterKidMode();
    else if (is("tiBack"))
        modPebblenook::webBack(*frmMain::instance()->HTMLViewer1());
    else if (is("tiForward"))
        modPebblenook::webForward(*frmMain::instance()->HTMLViewer1());
    else if (is("tiRefresh"))
        modPebblenook::webRefresh(*frmMain::instance()->HTMLViewer1());
    else if (is("tiHome"))
        modPebblenook::webHome(*frmMain::instance()->HTMLViewer1());
    else if (is("tiExit"))
        modPebblenook::QueryFullscreenEnd();
    else if (is("tiAddWebsite"))
        frmMain::instance()->AddWebsiteClick();
    else if (is("tiAddPage"))
        frmMain::instance()->AddPage();
    else if (is("tiSettings"))
        frmMain::instance()->Settings();
    else if (is("tiSites"))
        frmMain::instance()->Sites();
}

void eventFormUnload()
{
    QCoreApplication::exit(0);
}

} // namespace modProgramSpecific
