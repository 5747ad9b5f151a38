#include "core/ProxySettings.h"

#include "core/ProxyPassword.h"
#include "core/Settings.h"
#include "core/modUsefulFunctions.h"

namespace settings {

Proxy readProxy()
{
    Proxy proxy;
    proxy.mode = text(Key::iProxy);
    proxy.user = text(Key::sProxyUser);
    if (proxy.mode == QLatin1String("3")) {
        proxy.useProxy = true;
        proxy.server = text(Key::sProxyServer);
        proxy.port = number(Key::iProxyPort);
        proxy.auth = flag(Key::bProxyAuth);
        // The keyring is asked only when a proxy is in use, so that fetches
        // without one never wake it (or its unlock prompt).
        proxy.password = modUsefulFunctions::readProxyPassword();
    } else {
        proxy.auth = flagTrueOnly(Key::bProxyAuth);
    }
    return proxy;
}

std::optional<Proxy> tryReadProxy()
{
    const std::optional<QString> mode = tryText(Key::iProxy);
    const std::optional<QString> user = tryText(Key::sProxyUser);
    const std::optional<QString> auth = tryText(Key::bProxyAuth);
    if (!mode || !user || !auth)
        return std::nullopt;
    Proxy proxy;
    proxy.mode = *mode;
    proxy.user = *user;
    if (proxy.mode == QLatin1String("3")) {
        const std::optional<QString> server = tryText(Key::sProxyServer);
        const std::optional<QString> port = tryText(Key::iProxyPort);
        if (!server || !port)
            return std::nullopt;
        proxy.useProxy = true;
        proxy.server = *server;
        proxy.port = modUsefulFunctions::cInt(*port);
        proxy.auth = isOn(*auth);
        proxy.password = modUsefulFunctions::readProxyPassword();
    } else {
        proxy.auth = isTrueText(*auth);
    }
    return proxy;
}

void saveManualProxy(const QString &server, const QString &port, bool auth, const QString &user,
                     const QString &password)
{
    save(Key::sProxyServer, server);
    save(Key::iProxyPort, port);
    saveFlag(Key::bProxyAuth, auth);
    save(Key::sProxyUser, user);
    modUsefulFunctions::storeProxyPassword(password);
}

} // namespace settings
