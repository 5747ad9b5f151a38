#pragma once
// The connection settings of the program's own fetches (never the web views'):
// read in one place, for the fetches and for the connection settings window.

#include <QString>
#include <optional>

namespace settings {

struct Proxy {
    QString mode;          // "iProxy": "0" no proxy, "1" automatic (no proxy either), "3" manual
    bool useProxy = false; // the manual mode
    QString server;        // the manual mode's; "" otherwise
    int port = 0;          // the manual mode's; 0 otherwise
    bool auth = false;
    QString user;
    QString password; // the manual mode's (from the keyring, ProxyPassword.h); "" otherwise
};

// When readProxy asks the keyring for the password (and waits for it, within
// the keyring's own bound): always in the manual mode; only when it is sent
// (the manual mode with authentication on: a fetch); or never (a window, or a
// fetch that must not wait, asks it itself, ProxyPassword.h).
enum class PasswordRead { manualMode, whenSent, never };

// The stored settings. Authorization reads "True" (any letter case) as on, and in
// the manual mode also "1" and "-1"; the keyring is asked only in the manual mode,
// so that fetches without a proxy never wake it (or its unlock prompt).
Proxy readProxy(PasswordRead password = PasswordRead::manualMode);

// Stores the manual proxy's fields as shown: the port as typed. A field that
// shows what the settings read (an absent setting reads as its default) stores
// nothing; no password (the field shows what the window put there, or the
// keyring has not told it yet) stores none.
void saveManualProxy(const QString &server, const QString &port, bool auth, const QString &user,
                     const std::optional<QString> &password);

} // namespace settings
