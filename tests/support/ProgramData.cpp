#include "ProgramData.h"

#include "core/modDoLivery.h"
#include "core/modPrefsStore.h"
#include "localization/modLanguages.h"

#include <QFile>

namespace pnTest {

void prepareProgram()
{
    modDoLivery::doLivery();
    modLanguages::setMessages();
    modPrefsStore::setDBPaths();
    modPrefsStore::createDatabase();
}

void freshSettingsStore()
{
    modPrefsStore::setDBPaths();
    QFile::remove(modPrefsStore::DBPrefs);
    modPrefsStore::createDatabase();
}

} // namespace pnTest
