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
    // instance (each pop-up is made anew), so the tool makes one of its own, never
    // shown, which goes with the other windows the tool opened.
    modProgramSpecific::TranslatorWindow main = window<frmMain>("FRMMAIN");
    // Closing the main window ends the program: one made for the file is only deleted.
    main.end = [](QWidget *opened) { delete opened; };
    return {
        main,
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
