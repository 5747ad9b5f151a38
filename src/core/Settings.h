#pragma once
// The program's settings: every key the settings store holds, named once with
// its scope, kind and default, and typed readers and writers over the store
// (modPrefsStore). A global setting is stored under its key; a per-user one
// under the user's name and the key run together ("Default" + "chkKiosk").
// Readers without a user read the current user's setting. Reads answer from
// the settings in memory at once and never fail; any thread may read.

#include <QString>
#include <QStringList>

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

// The current user's name: the user held by holdCurrentUser while one is held,
// otherwise the global "currUser" ("Default" when unset).
QString currentUser();
// Keeps the program on one user's settings whatever "currUser" holds meanwhile
// (another program may change it): kid mode keeps the child it began with.
void holdCurrentUser(const QString &user);
// Lets go of the held user: "currUser" decides again.
void releaseCurrentUser();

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

// Writers (modPrefsStore::savePrefsData): the value holds in the program at once and
// goes to the file, waiting there for a store another program holds. A per-user
// setting without a user is the current user's. False only for a value the store
// refuses (the parent is told).
bool save(Key key, const QString &value);
bool save(Key key, const QString &user, const QString &value);
bool saveFlag(Key key, bool on);
bool saveNumber(Key key, int value);
bool saveNumber(Key key, const QString &user, int value);
// A value just shown, stored back (modPrefsStore::saveUnlessHeld): nothing when
// the settings hold exactly that text already.
bool storeBack(Key key, const QString &value);
bool storeBack(Key key, const QString &user, const QString &value);

} // namespace settings
