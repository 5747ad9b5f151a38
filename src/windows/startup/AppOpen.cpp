#include "windows/startup/AppOpen.h"

#include "core/StartupStages.h"
#include "core/modDoLivery.h"
#include "core/Settings.h"
#include "core/modPrefsStore.h"
#include "core/seams.h"
#include "localization/HelpPage.h"
#include "localization/modLanguages.h"
#include "windows/startup/ProgramInit.h"

#include <QDir>

namespace modLivery {

namespace {

void tell(const QString &key, const QString &path)
{
    seams::services().messageBox(modLanguages::getCaption(key) + QLatin1Char('\n') + QDir::toNativeSeparators(path));
}

// Opens the settings store and checks that its table can be read. A damaged file
// is moved aside (kept, never deleted) and a fresh store takes its place, so the
// first-run windows can run again; the parent is told once where the old file is.
void prepareStore()
{
    using modPrefsStore::StoreState;
    const StoreState state = modPrefsStore::checkStore();
    if (state == StoreState::Damaged) {
        const QString keptAs = modPrefsStore::moveDamagedStoreAside();
        if (keptAs.isEmpty()) {
            tell(QStringLiteral("MSG_PREFSUNREADABLE"), modPrefsStore::DBPrefs);
            return;
        }
        modPrefsStore::createDatabase();
        tell(QStringLiteral("MSG_PREFSDAMAGED"), keptAs);
        return;
    }
    if (state == StoreState::Missing)
        modPrefsStore::createDatabase(); // tells the user itself when it cannot
    else if (state == StoreState::Unreadable)
        tell(QStringLiteral("MSG_PREFSUNREADABLE"), modPrefsStore::DBPrefs);
}

} // namespace

void eventAppOpen()
{
    modDoLivery::doLivery();
    modProgramSpecific::doInitProgram();
    // Loaded before the store, so that the store's own failure message has its text.
    modLanguages::setMessages();
    modPrefsStore::setDBPaths();
    prepareStore();

    modLanguages::aLangList = modLanguages::ListLangs();
    modLanguages::strLang = settings::text(settings::Key::language);
    if (modLanguages::strLang.isEmpty())
        modLanguages::strLang = settings::defaultValue(settings::Key::language);
    modLanguages::LoadLang(modLanguages::strLang);
    modLanguages::LoadHelp(modLanguages::strLang);
    startupStages::mark("store and language");
}

bool settingsStoreReady()
{
    return modPrefsStore::checkStore() == modPrefsStore::StoreState::Healthy;
}

} // namespace modLivery
