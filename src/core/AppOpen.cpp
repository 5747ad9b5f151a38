/*
 * Runs the launch set-up in order: branding and the program's own set-up, the built-in messages,
 * the settings store's paths and file, then the language list and the saved language with its
 * help.
 */
#include "core/AppOpen.h"

#include "core/ProgramInit.h"
#include "core/modDoLivery.h"
#include "core/modPrefsStore.h"
#include "core/StartupStages.h"
#include "localization/HelpPage.h"
#include "localization/modLanguages.h"

#include <QFileInfo>

namespace modLivery {

void eventAppOpen()
{
    modDoLivery::doLivery();
    modProgramSpecific::doInitProgram();
    // Loaded before the store, so that the store's own failure message has its text.
    modLanguages::setMessages();
    modPrefsStore::setDBPaths();
    // Only a missing file is created here; an existing store is left as it is.
    if (!QFileInfo::exists(modPrefsStore::DBPrefs))
        modPrefsStore::createDatabase();

    modLanguages::aLangList = modLanguages::ListLangs();
    const QString english = QStringLiteral("English - English");
    modLanguages::strLang = modPrefsStore::getPrefsData(QStringLiteral("Language"), english);
    // A saved but empty "Language" also falls back to English.
    if (modLanguages::strLang.isEmpty())
        modLanguages::strLang = english;
    modLanguages::LoadLang(modLanguages::strLang);
    modLanguages::LoadHelp(modLanguages::strLang);
    startupStages::mark("store and language");
}

bool settingsStoreReady()
{
    // False until setDBPaths has set a path.
    return !modPrefsStore::DBPrefs.isEmpty() && QFileInfo::exists(modPrefsStore::DBPrefs);
}

} // namespace modLivery
