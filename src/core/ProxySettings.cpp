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
        if (password == PasswordRead::manualMode)
            proxy.password = modUsefulFunctions::readProxyPassword();
    } else {
        proxy.auth = isTrueText(auth);
    }
    return proxy;
}

void saveManualProxy(const QString &server, const QString &port, bool auth, const QString &user,
                     const QString &password)
{
    // The fields usually show what is stored: a value held already stores
    // nothing, so a test run with nothing changed never waits for the store.
    storeBack(Key::sProxyServer, server);
    storeBack(Key::iProxyPort, port);
    storeBack(Key::bProxyAuth, flagText(auth));
    storeBack(Key::sProxyUser, user);
    modUsefulFunctions::storeProxyPassword(password);
}

} // namespace settings
