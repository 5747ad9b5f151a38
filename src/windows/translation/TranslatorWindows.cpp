#include "windows/translation/TranslatorWindows.h"

#include "windows/browser/frmBrowser.h"
#include "windows/browser/frmMain.h"
#include "windows/browser/frmNewBrowser.h"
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
    // In the order of translatorWindowPrefixes(). Pop-up windows have no implicit
    // instance (each pop-up is made anew), so the tool makes one of its own; it is
    // never shown and goes when its page timer or the program ends it.
    return {
        window<frmMain>("FRMMAIN"),
        window<frmAdd>("FRMADD"),
        window<frmBrowser>("FRMBROWSER"),
        {QStringLiteral("FRMNEWBROWSER"),
         [] {
             auto *popup = new frmNewBrowser();
             popup->setAttribute(Qt::WA_DeleteOnClose);
             return static_cast<QWidget *>(popup);
         }},
        window<frmPass>("FRMPASS"),
        window<frmScreenshot>("FRMSCREENSHOT"),
        window<frmSettings>("FRMSETTINGS"),
        window<frmSites>("FRMSITES"),
    };
}
