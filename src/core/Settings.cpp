/*
 * Holds the one catalogue of settings, one row per Key at the Key's own position, and answers
 * every question about a key from it. The readers and writers turn a key into its store name
 * through storeKey and pass it to modPrefsStore, together with the key's default for reads. A
 * per-user key's store name depends on currentUser, which a held user overrides under a mutex.
 * Holding or releasing a user therefore moves every reader and writer called without a user onto
 * another user's settings.
 */
#include "core/Settings.h"

#include "core/UserNames.h"
#include "core/modDefaults.h"
#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"

#include <iterator>
#include <mutex>
#include <optional>

namespace settings {

namespace {

// One catalogue row; entry() finds it by position, never by search.
struct Entry {
    Key key;
    const char *name;
    Scope scope;
    Kind kind;
    const char *defaultValue; // nullptr: a default the program works out (defaultValue())
};

constexpr Scope G = Scope::global;
constexpr Scope U = Scope::perUser;

// In the order of Key.
constexpr Entry catalogue[] = {
    {Key::currUser, "currUser", G, Kind::text, nullptr},
    {Key::users, "Users", G, Kind::text, ""},
    {Key::language, "Language", G, Kind::text, "English - English"},
    {Key::choseLang, "ChoseLang", G, Kind::flag, ""},
    {Key::userAgreement2, "UserAgreement2", G, Kind::flag, ""},
    {Key::langVersion, "LangVersion", G, Kind::text, "0.0"},
    {Key::txtPassword, "txtPassword", G, Kind::text, ""},
    {Key::chkLogGood, "chkLogGood", G, Kind::flag, "False"},
    {Key::chkLogBad, "chkLogBad", G, Kind::flag, "False"},
    {Key::chkSound, "chkSound", G, Kind::flag, "True"},
    {Key::chkSound2, "chkSound2", G, Kind::flag, "False"},
    {Key::txtSearch, "txtSearch", G, Kind::text, nullptr},
    {Key::iProxy, "iProxy", G, Kind::number, "1"},
    {Key::sProxyServer, "sProxyServer", G, Kind::text, ""},
    {Key::iProxyPort, "iProxyPort", G, Kind::number, "80"},
    {Key::bProxyAuth, "bProxyAuth", G, Kind::flag, "False"},
    {Key::sProxyUser, "sProxyUser", G, Kind::text, ""},
    {Key::sProxyPass, "sProxyPass", G, Kind::text, ""},
    {Key::sProxyPassNewer, "sProxyPassNewer", G, Kind::flag, ""},
    {Key::siteList, "SiteList", U, Kind::text, nullptr},
    {Key::chkPassword, "chkPassword", U, Kind::flag, "False"},
    {Key::chkKiosk, "chkKiosk", U, Kind::flag, "True"},
    {Key::chkRunStart, "chkRunStart", U, Kind::flag, "False"},
    {Key::chkTimeout, "chkTimeout", U, Kind::flag, "False"},
    {Key::txtTimeout, "txtTimeout", U, Kind::number, "30"},
    {Key::txtThumbSize, "txtThumbSize", U, Kind::number, "200"},
    {Key::txtTextSize, "txtTextSize", U, Kind::number, "14"},
    {Key::chkStretch, "chkStretch", U, Kind::flag, "True"},
    {Key::bgtype, "bgtype", U, Kind::number, "3"},
    {Key::bkgImageName, "bkgImageName", U, Kind::text, ""},
    {Key::preSetBKG, "preSetBKG", U, Kind::number, "0"},
    {Key::r, "r", U, Kind::number, "0"},
    {Key::g, "g", U, Kind::number, "255"},
    {Key::b, "b", U, Kind::number, "0"},
    {Key::r2, "r2", U, Kind::number, "0"},
    {Key::g2, "g2", U, Kind::number, "0"},
    {Key::b2, "b2", U, Kind::number, "0"},
};

// Checked at compile time. Row i must carry Key i, and the row count must equal b2's value plus
// one: b2 is 36, so there are 37 rows. This matters because entry() indexes the array directly.
constexpr bool inKeyOrder()
{
    for (std::size_t i = 0; i < std::size(catalogue); ++i) {
        if (static_cast<std::size_t>(catalogue[i].key) != i)
            return false;
    }
    return static_cast<std::size_t>(Key::b2) + 1 == std::size(catalogue);
}
static_assert(inKeyOrder(), "the catalogue lists every key once, in the order of Key");

const Entry &entry(Key key)
{
    return catalogue[static_cast<std::size_t>(key)];
}

} // namespace

QString name(Key key)
{
    return QString::fromLatin1(entry(key).name);
}

Scope scope(Key key)
{
    return entry(key).scope;
}

Kind kind(Key key)
{
    return entry(key).kind;
}

// Only currUser, txtSearch and siteList have no default text in the catalogue. Each is answered
// here, the first from the default user's name and the other two from modDefaults, read at call
// time rather than fixed in the table.
QString defaultValue(Key key)
{
    switch (key) {
    case Key::currUser:
        return modUserNames::DefaultUser;
    case Key::txtSearch:
        return modDefaults::strDefaultSearch;
    case Key::siteList:
        return modDefaults::strDefaultWebsites; // assigned at start-up
    default:
        return QString::fromLatin1(entry(key).defaultValue);
    }
}

// cleanUserName joins each per-user name from here with a candidate user name and tests the result
// against the global names.
QStringList keyNames(Scope wanted)
{
    QStringList names;
    for (const Entry &e : catalogue) {
        if (e.scope == wanted)
            names.append(QString::fromLatin1(e.name));
    }
    return names;
}

namespace {

// The held user lives in a function-local static, created on first use; an empty optional means no
// user is held.
struct HeldUser {
    std::mutex mutex;
    std::optional<QString> user;
};

HeldUser &heldUser()
{
    static HeldUser held;
    return held;
}

} // namespace

// The guard's block closes before the store is read, so the mutex covers only the optional.
// currUser is global, so text() reaches its store name without calling back into this function.
QString currentUser()
{
    {
        HeldUser &held = heldUser();
        const std::lock_guard<std::mutex> guard(held.mutex);
        if (held.user)
            return *held.user;
    }
    return text(Key::currUser);
}

// The name is held as given; it is not checked or cleaned here.
void holdCurrentUser(const QString &user)
{
    HeldUser &held = heldUser();
    const std::lock_guard<std::mutex> guard(held.mutex);
    held.user = user;
}

void releaseCurrentUser()
{
    HeldUser &held = heldUser();
    const std::lock_guard<std::mutex> guard(held.mutex);
    held.user.reset();
}

// No separator: user "Kid" with key chkKiosk is stored as "KidchkKiosk". This is why modUserNames
// refuses names that would spell a global key.
QString userKeyName(const QString &user, const QString &name)
{
    return user + name;
}

QString storeKey(Key key)
{
    // Without a user, a per-user name follows currentUser at each call, so the same key read
    // before and after holdCurrentUser can land on different store names.
    return scope(key) == Scope::perUser ? storeKey(key, currentUser()) : name(key);
}

QString storeKey(Key key, const QString &user)
{
    return scope(key) == Scope::perUser ? userKeyName(user, name(key)) : name(key);
}

QString text(Key key)
{
    return modPrefsStore::getPrefsData(storeKey(key), defaultValue(key));
}

QString text(Key key, const QString &user)
{
    return modPrefsStore::getPrefsData(storeKey(key, user), defaultValue(key));
}

// The fallback replaces defaultValue entirely, even for the three keys whose default is worked
// out.
QString textOr(Key key, const QString &user, const QString &fallback)
{
    return modPrefsStore::getPrefsData(storeKey(key, user), fallback);
}

bool isOn(const QString &text)
{
    return modUsefulFunctions::cBool(text);
}

bool isTrueText(const QString &text)
{
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

bool flag(Key key)
{
    return isOn(text(key));
}

bool flag(Key key, const QString &user)
{
    return isOn(text(key, user));
}

bool flagTrueOnly(Key key)
{
    return isTrueText(text(key));
}

int number(Key key)
{
    return modUsefulFunctions::cInt(text(key));
}

int number(Key key, const QString &user)
{
    return modUsefulFunctions::cInt(text(key, user));
}

// isTrueText reads these back exactly, "True" as on and "False" as off.
QString flagText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

bool save(Key key, const QString &value)
{
    return modPrefsStore::savePrefsData(storeKey(key), value);
}

bool save(Key key, const QString &user, const QString &value)
{
    return modPrefsStore::savePrefsData(storeKey(key, user), value);
}

// Store names are resolved as in save; only the final store call differs.
bool storeBack(Key key, const QString &value)
{
    return modPrefsStore::saveUnlessHeld(storeKey(key), value);
}

bool storeBack(Key key, const QString &user, const QString &value)
{
    return modPrefsStore::saveUnlessHeld(storeKey(key, user), value);
}

bool saveFlag(Key key, bool on)
{
    return save(key, flagText(on));
}

// QString::number writes the value in decimal (30 becomes "30"), the form number() reads back
// through cInt.
bool saveNumber(Key key, int value)
{
    return save(key, QString::number(value));
}

bool saveNumber(Key key, const QString &user, int value)
{
    return save(key, user, QString::number(value));
}

} // namespace settings
