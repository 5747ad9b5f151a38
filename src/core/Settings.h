#pragma once
// The program's settings: every key the settings store holds, named once with
// its scope, kind and default, and typed readers and writers over the store
// (modPrefsStore). A global setting is stored under its key; a per-user one
// under the user's name and the key run together ("Default" + "chkKiosk").
// Readers without a user read the current user's setting.

#include <QString>
#include <QStringList>
#include <optional>

namespace settings {

enum class Scope { global, perUser };

// How the stored text is read: free text; a flag stored as "True" or "False";
// a whole number stored in decimal digits.
enum class Kind { text, flag, number };

enum class Key {
    // Global.
    currUser,       // the current user's name
    users,          // the child users, each followed by "|"
    language,       // the chosen language file's name
    choseLang,      // set once a language has been chosen
    userAgreement2, // set once the agreement has been accepted
    langVersion,    // version of the downloaded language files
    txtPassword,    // the exit password's verifier
    chkLogGood,
    chkLogBad,
    chkSound,
    chkSound2,
    txtSearch,
    iProxy, // "0" no proxy, "1" automatic (no proxy), "3" manual
    sProxyServer,
    iProxyPort,
    bProxyAuth,
    sProxyUser,
    sProxyPass,      // the proxy password where no keyring answers
    sProxyPassNewer, // the database copy is newer than the keyring's
    // Per user.
    siteList,
    chkPassword,
    chkKiosk,
    chkRunStart,
    chkTimeout,
    txtTimeout,
    txtThumbSize,
    txtTextSize,
    chkStretch,
    bgtype,
    bkgImageName,
    preSetBKG,
    r,
    g,
    b,
    r2,
    g2,
    b2,
};

// The key's stored name (without a user's name).
QString name(Key key);
Scope scope(Key key);
Kind kind(Key key);
// The value a reader gets when the store has none.
QString defaultValue(Key key);

// Every key of the scope, by stored name, in catalogue order.
QStringList keyNames(Scope scope);

// The current user's name: the global "currUser", "Default" when unset (the empty text
// when the store cannot be read: for showing only).
QString currentUser();
// As currentUser, but nothing when the store cannot be read: for every read that a
// write, a decision or the site filter is based on. An operation reads it once.
std::optional<QString> readCurrentUser();

// The store's name of a user's setting: the user's name and the setting's name run together.
QString userKeyName(const QString &user, const QString &name);
// The store's name of a setting: a per-user one for user (the current user when none is given).
QString storeKey(Key key);
QString storeKey(Key key, const QString &user);

// The stored text, the key's default when none is stored.
QString text(Key key);
QString text(Key key, const QString &user);
// As text, with the caller's own default in place of the key's.
QString textOr(Key key, const QString &user, const QString &fallback);
// As text, but nothing when the store cannot be read (the current user's name included):
// for the settings that must fail closed and for every read a write or decision is based on.
std::optional<QString> tryText(Key key);
std::optional<QString> tryText(Key key, const QString &user);

// Whether a flag's text reads as on: "True" in any letter case, or "1" or "-1".
bool isOn(const QString &text);
// Whether a flag's text is "True" in any letter case ("1" and "-1" read as off).
bool isTrueText(const QString &text);
// A flag read by isOn.
bool flag(Key key);
bool flag(Key key, const QString &user);
// A flag read by isTrueText.
bool flagTrueOnly(Key key);

// A number read as the program reads numbers (modUsefulFunctions::cInt).
int number(Key key);
int number(Key key, const QString &user);

// The stored text of a flag: "True" or "False".
QString flagText(bool on);

// Writers; each tells whether the value landed (modPrefsStore::savePrefsData). A per-user
// setting without a user is the current user's: when the current user's name cannot be
// read, nothing is written, and the user is told as of any save that did not land.
bool save(Key key, const QString &value);
bool save(Key key, const QString &user, const QString &value);
bool saveFlag(Key key, bool on);
bool saveNumber(Key key, int value);
bool saveNumber(Key key, const QString &user, int value);

// Tells the user that an operation saved nothing because what it is based on could not
// be read (modPrefsStore::reportUnsaved).
void reportUnreadable();

} // namespace settings
