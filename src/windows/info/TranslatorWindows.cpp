#include "windows/info/TranslatorWindows.h"

#include "windows/settings/frmPass.h"
#include "windows/settings/frmSettings.h"

QList<modProgramSpecific::TranslatorWindow> translatorWindows()
{
    // In the order of translatorWindowPrefixes(); the browser and website
    // windows join as they are built.
    return {
        {QStringLiteral("FRMPASS"), [] { return static_cast<QWidget *>(frmPass::instance()); }},
        {QStringLiteral("FRMSETTINGS"), [] { return static_cast<QWidget *>(frmSettings::instance()); }},
    };
}
