#pragma once
// The proxy password lives in the system keyring. Where no keyring answers it
// falls back to the setting "sProxyPass" of the settings database (whose folder
// and file only their owner may read).

#include <QString>
#include <functional>
#include <optional>

class QObject;

namespace modUsefulFunctions {

// The stored proxy password, the newest one: a value the fallback setting took
// while no keyring answered wins over the keyring's older entry, and moves into
// the keyring (clearing the fallback) once one answers; otherwise the keyring's
// entry, else the fallback setting.
QString readProxyPassword();

// The same without waiting: done receives the password on this thread, from
// the event loop, once the keyring has answered (or counts as absent); never
// once context is destroyed. A copy the fallback setting holds as the newest
// comes at once, and stays there until a read that waits moves it.
void readProxyPasswordLater(QObject *context, std::function<void(const QString &password)> done);

// Stores the proxy password in the keyring and clears the fallback setting;
// without a keyring, stores it in the fallback setting, marked as the newest
// ("sProxyPassNewer").
void storeProxyPassword(const QString &password);

// The keyring behind the two calls above; tests install a double.
struct Keyring {
    // Reads the secret stored under key without waiting: done receives it on
    // this thread (nothing when there is none or no keyring answers), once,
    // at once or later from the event loop.
    std::function<void(const QString &key, std::function<void(std::optional<QString>)> done)> read;
    // Stores the secret under key; false when no keyring took it.
    std::function<bool(const QString &key, const QString &secret)> write;
};

// The keyring in force (the system keyring through QtKeychain by default).
Keyring &keyring();
// Puts the system keyring back.
void resetKeyring();

} // namespace modUsefulFunctions
