#include "core/ProxySettings.h"

#include "core/ProxyPassword.h"
#include "core/Settings.h"
#include "core/modUsefulFunctions.h"

namespace settings {

Proxy readProxy(PasswordRead password)
{
    Proxy proxy;
    proxy.mode = text(Key::iProxy);
    proxy.user = text(Key::sProxyUser);
    const QString auth = text(Key::bProxyAuth);
    if (proxy.mode == QLatin1String("3")) {
        proxy.useProxy = true;
        proxy.server = text(Key::sProxyServer);
        proxy.port = number(Key::iProxyPort);
        proxy.auth = isOn(auth);
        if (password == PasswordRead::manualMode || (password == PasswordRead::whenSent && proxy.auth))
            proxy.password = modUsefulFunctions::readProxyPassword();
    } else {
        proxy.auth = isTrueText(auth);
    }
    return proxy;
}

namespace {

// A field that shows what the settings read is no change: nothing is stored,
// also for a setting never stored that the field shows as its default.
void storeChange(Key key, const QString &value)
{
    if (text(key) != value)
        storeBack(key, value);
}

} // namespace

void saveManualProxy(const QString &server, const QString &port, bool auth, const QString &user,
                     const std::optional<QString> &password)
{
    // The fields usually show what is stored: nothing changed stores nothing,
    // so a test run with nothing changed never waits for the store.
    storeChange(Key::sProxyServer, server);
    storeChange(Key::iProxyPort, port);
    storeChange(Key::bProxyAuth, flagText(auth));
    storeChange(Key::sProxyUser, user);
    if (password)
        modUsefulFunctions::storeProxyPassword(*password);
}

} // namespace settings
