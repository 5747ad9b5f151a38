#include "windows/startup/App.h"

#include "core/modPrefsStore.h"
#include "localization/modLanguages.h"
#include "windows/startup/AppOpen.h"
#include "windows/startup/StartupWarmUp.h"
#include "windows/startup/frmStartup.h"

namespace App {

bool Event_Open()
{
    startupWarmUp::start();
    modLivery::eventAppOpen();
    if (!modLivery::settingsStoreReady()) {
        // Without a store no choice could be kept, and every launch would stop
        // at the agreement; a store that failed to be created has shown its
        // message already.
        if (modPrefsStore::DBPrefs.isEmpty())
            modLanguages::myMsgBox(QStringLiteral("TOLLGATE04"));
        return false;
    }
    frmStartup *startup = frmStartup::instance();
    startup->doOpen();
    return true;
}

} // namespace App
