#pragma once
// The proxy password lives in the system keyring. Where no keyring answers it
// falls back to the setting "sProxyPass" of the settings database (whose folder
// and file only their owner may read).
//
// A password the parent is typing serves the program's fetches at once, but
// is kept (handed to the keyring) only once the text is whole: at Go, when
// the connection window closes, and at the program's end. So whenever the
// program ends, even killed, the stored password is the one before the parent
// began to type, or the newest whole one, never a part of it.
//
// Nothing here keeps a key the parent types waiting: a password kept is
// written to the keyring in the background, one write at a time and in order,
// the newest one waiting for the write on its way (so the last one wins). A
// keyring that has not answered yet holds an unknown password, never an empty
// one: nothing is stored in its place, and an answer that comes late still
// serves (the window shows it; later reads use it should the keyring be slow
// again).

#include <QString>
#include <functional>
#include <optional>

class QObject;

namespace modUsefulFunctions {

// How long a read that someone waits for (a fetch's) and a write give the
// keyring before they count it as not answering. A wallet asking its own
// unlock question can take that long.
inline constexpr int kKeyringWaitMs = 10000;

// The stored proxy password, the newest one: a value typed or stored in this
// run that is not kept yet or whose write has not ended yet; a value the fallback setting took while no keyring
// answered (it wins over the keyring's older entry, and moves into the keyring
// once one answers); otherwise the keyring's entry, else the fallback setting.
// Waits for the keyring (BusyWait.h) at most kKeyringWaitMs; a keyring that has
// not answered by then gives the last password it or the parent gave in this
// run, else the fallback setting.
QString readProxyPassword();

// The same without waiting: done receives the password on this thread, from
// the event loop, once the keyring has answered or kKeyringWaitMs have passed;
// never once context is destroyed.
void readProxyPasswordLater(QObject *context, std::function<void(const QString &password)> done);

// For a window that shows the password: the password when it is known at once;
// otherwise nothing, and late receives it once the keyring answers, however
// late (never once context is destroyed).
std::optional<QString> askProxyPassword(QObject *context, std::function<void(const QString &password)> late);

// Stores the proxy password without waiting: in the keyring, in the
// background, then the fallback setting's copy is cleared; where the keyring
// refuses it, or does not answer within kKeyringWaitMs, the fallback setting
// keeps the newest value kept, marked as the newest ("sProxyPassNewer"). A
// write counts as taken only once a read of the keyring gives the value back.
void storeProxyPassword(const QString &password);

// The text the parent is typing into the password field: the program's
// fetches use it from now on, but it is kept (as storeProxyPassword does) only
// by keepTypedProxyPassword() or the program's end.
void typeProxyPassword(const QString &password);
// The typed text is whole (Go, Return, the window closes): keeps it, when one
// was typed since the last was kept.
void keepTypedProxyPassword();

// At the start, once the settings are read: a password they keep as the
// newest (left there by an end whose keyring did not answer, or by an older
// version of the program) moves into the keyring without waiting, and leaves
// the settings as soon as the keyring has taken it; where the keyring refuses
// it, or does not answer, the settings keep it.
void moveProxyPasswordToKeyring();

// How long the program's end gives a keyring write on its way to land.
inline constexpr int kKeyringEndGraceMs = 5000;

// At the program's end, after its event loop has returned: keeps the typed
// text, and lets the writes on their way land within graceMs (cut short when
// the event loop is told to quit again, by a second signal); what has not
// landed then stays in the fallback setting, marked as the newest, and moves
// into the keyring at the next start. Takes no input meanwhile. With graceMs 0
// no event loop runs (an end whose display has gone).
void finishProxyPassword(int graceMs = kKeyringEndGraceMs);

// The keyring behind the calls above; tests install a double.
struct Keyring {
    // Reads the secret stored under key without waiting: done receives it on
    // this thread (nothing when there is none or no keyring is there), once,
    // when the keyring has answered, at once or later from the event loop.
    std::function<void(const QString &key, std::function<void(std::optional<QString>)> done)> read;
    // Stores the secret under key without waiting: done receives, once, at
    // once or later from the event loop, whether the keyring took it (the
    // system keyring's: whether a read of it then gives the secret back;
    // nothing while that read has no answer).
    std::function<void(const QString &key, const QString &secret, std::function<void(bool stored)> done)> write;
};

// The keyring in force (the system keyring through QtKeychain by default).
Keyring &keyring();
// Puts the system keyring back, and forgets what the program knew of the password.
void resetKeyring();

} // namespace modUsefulFunctions
