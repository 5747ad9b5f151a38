#include "ProgramData.h"

#include "core/Settings.h"
#include "core/modDoLivery.h"
#include "core/modPrefsStore.h"
#include "localization/modLanguages.h"

#include <QFile>

namespace pnTest {

void prepareProgram()
{
    settings::releaseCurrentUser();
    modDoLivery::doLivery();
    modLanguages::setMessages();
    modPrefsStore::setDBPaths();
    modPrefsStore::createDatabase();
}

void freshSettingsStore()
{
    // No kid mode of an earlier test keeps its child over the new store.
    settings::releaseCurrentUser();
    modPrefsStore::setDBPaths();
    QFile::remove(modPrefsStore::DBPrefs);
    modPrefsStore::createDatabase();
}

} // namespace pnTest
