#pragma once
// A desktop wallet of the test's own on the session bus (SessionBus.h): it
// owns the name "org.kde.kwalletd5" and serves the calls of the wallet's
// interface ("org.kde.KWallet" at "/modules/kwalletd5") that the system
// keyring library makes to read, write and remove a password. It runs on a
// thread and a bus connection of its own, so it answers whatever the test's
// thread is doing, each call after the delay the test chooses, or never.
// QtKeychain speaks to it when the desktop is KDE: useKdeDesktop() says so,
// before the program's first keyring call.

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace pnTest {

class WalletStandIn {
public:
    // Serves on the session bus of DBUS_SESSION_BUS_ADDRESS.
    WalletStandIn();
    ~WalletStandIn();
    WalletStandIn(const WalletStandIn &) = delete;
    WalletStandIn &operator=(const WalletStandIn &) = delete;

    // Whether it owns the wallet's name on the bus.
    bool isServing() const;
    // Gives the name up (no wallet on the desktop: a call finds no one) or takes it again.
    void setServing(bool on);

    // Every call is answered this many milliseconds after it came; a
    // negative value: never (calls held so are dropped unanswered when the
    // stand-in goes, unless answerHeld() answers them).
    void setDelay(int milliseconds);
    // The same for the calls of one method only (over the delay of the others).
    void setDelay(const QString &method, int milliseconds);
    // Answers at once every call held unanswered so far.
    void answerHeld();

    // How the wallet answers a write (writePassword, removeEntry): it takes
    // it, or refuses it and keeps its entries as they were, answering with a
    // D-Bus error or with the failure code the desktop wallet gives (-1).
    enum class Writes { taken, refusedWithError, refusedWithCode };
    void setWrites(Writes answer);

    // The entries, by key (the folder is the program's name): set by the test
    // or written by the program.
    void setEntry(const QString &key, const QString &value);
    std::optional<QString> entry(const QString &key) const;
    // Forgets the entries, writes and calls, and puts back writes taken and
    // the one delay for every method.
    void clear();
    // Every value the program asked to write, taken or refused, in the order
    // the calls came (a removal: a null text).
    QStringList writes() const;
    // How many calls of this method came.
    int calls(const QString &method) const;

    // Points QtKeychain at the desktop wallet: a KDE Plasma 5 session.
    static void useKdeDesktop();

    struct State;

private:
    std::shared_ptr<State> m_state;
    struct Service;
    std::unique_ptr<Service> m_service;
};

} // namespace pnTest
