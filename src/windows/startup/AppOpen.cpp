#include "windows/startup/AppOpen.h"

#include "core/ProxyPassword.h"
#include "core/StartupStages.h"
#include "core/StoreLeftovers.h"
#include "core/modDoLivery.h"
#include "core/Settings.h"
#include "core/modPrefsStore.h"
#include "core/seams.h"
#include "localization/HelpPage.h"
#include "localization/modLanguages.h"
#include "windows/startup/ProgramInit.h"

#include <QDir>
#include <optional>

namespace modLivery {

namespace {

void tell(const QString &key, const QString &path)
{
    seams::services().messageBox(modLanguages::getCaption(key) + QLatin1Char('\n') + QDir::toNativeSeparators(path));
}

// Whether the store prepared at the last start can be used; decided once there.
std::optional<bool> storeReady;

// Opens the settings store and checks that its table can be read, and tells whether
// it can be used. A damaged file is moved aside (kept, never deleted) and a fresh
// store takes its place, so the first-run windows can run again; the parent is told
// once where the old file is. A store another program holds locked is given one busy
// wait and one message.
bool prepareStore()
{
    using modPrefsStore::StoreState;
    const StoreState state = modPrefsStore::checkStore();
    if (state == StoreState::Damaged) {
        const QString keptAs = modPrefsStore::moveDamagedStoreAside();
        if (keptAs.isEmpty()) {
            tell(QStringLiteral("MSG_PREFSUNREADABLE"), modPrefsStore::DBPrefs);
            return false;
        }
        modPrefsStore::createDatabase();
        tell(QStringLiteral("MSG_PREFSDAMAGED"), keptAs);
        return modPrefsStore::checkStore() == StoreState::Healthy;
    }
    if (state == StoreState::Missing) {
        modPrefsStore::createDatabase(); // tells the user itself when it cannot
        return modPrefsStore::checkStore() == StoreState::Healthy;
    }
    if (state == StoreState::Unreadable) {
        tell(QStringLiteral("MSG_PREFSUNREADABLE"), modPrefsStore::DBPrefs);
        return false;
    }
    return true;
}

} // namespace

void eventAppOpen()
{
    modDoLivery::doLivery();
    modProgramSpecific::doInitProgram();
    // Loaded before the store, so that the store's own failure message has its text.
    modLanguages::setMessages();
    modPrefsStore::setDBPaths();
    // This copy holds the data folder (secondLaunch::handOver): no other copy
    // can be making the settings file now, so what a crash left is only that.
    modPrefsStore::removeLeftovers();
    storeReady = prepareStore();
    // A proxy password the last end left in the settings goes to the keyring.
    if (*storeReady)
        modUsefulFunctions::moveProxyPasswordToKeyring();

    modLanguages::aLangList = modLanguages::ListLangs();
    // A store that cannot be used is not asked again: the launch ends after the messages.
    modLanguages::strLang = *storeReady ? settings::text(settings::Key::language) : QString();
    if (modLanguages::strLang.isEmpty())
        modLanguages::strLang = settings::defaultValue(settings::Key::language);
    modLanguages::LoadLang(modLanguages::strLang);
    modLanguages::LoadHelp(modLanguages::strLang);
    startupStages::mark("store and language");
}

bool settingsStoreReady()
{
    if (!storeReady)
        storeReady = modPrefsStore::checkStore() == modPrefsStore::StoreState::Healthy;
    return *storeReady;
}

} // namespace modLivery
