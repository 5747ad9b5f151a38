#include "windows/info/TranslatorWindows.h"

#include "windows/browser/frmBrowser.h"
#include "windows/browser/frmMain.h"
#include "windows/settings/frmPass.h"
#include "windows/settings/frmSettings.h"
#include "windows/sites/frmAdd.h"
#include "windows/sites/frmScreenshot.h"
#include "windows/sites/frmSites.h"

namespace {

template <class W>
modProgramSpecific::TranslatorWindow window(const char *prefix)
{
    return {QString::fromLatin1(prefix), [] { return static_cast<QWidget *>(W::instance()); }};
}

} // namespace

QList<modProgramSpecific::TranslatorWindow> translatorWindows()
{
    // In the order of translatorWindowPrefixes(); the pop-up window joins
    // when it has an accessor of its own.
    return {
        window<frmMain>("FRMMAIN"),
        window<frmAdd>("FRMADD"),
        window<frmBrowser>("FRMBROWSER"),
        window<frmPass>("FRMPASS"),
        window<frmScreenshot>("FRMSCREENSHOT"),
        window<frmSettings>("FRMSETTINGS"),
        window<frmSites>("FRMSITES"),
    };
}
