#include "core/ProxySettings.h"

#include "core/ProxyPassword.h"
#include "core/Settings.h"
#include "core/modUsefulFunctions.h"

namespace settings {

Proxy readProxy()
{
    // A store that cannot be read reads as no connection settings at all.
    return tryReadProxy().value_or(Proxy());
}

std::optional<Proxy> tryReadProxy()
{
    // Each read that fails ends it at once: every further one would wait for the store again.
    const auto read = [](Key key, QString &into) {
        const std::optional<QString> value = tryText(key);
        if (value)
            into = *value;
        return value.has_value();
    };
    Proxy proxy;
    QString auth;
    if (!read(Key::iProxy, proxy.mode) || !read(Key::sProxyUser, proxy.user) || !read(Key::bProxyAuth, auth))
        return std::nullopt;
    if (proxy.mode == QLatin1String("3")) {
        QString port;
        if (!read(Key::sProxyServer, proxy.server) || !read(Key::iProxyPort, port))
            return std::nullopt;
        proxy.useProxy = true;
        proxy.port = modUsefulFunctions::cInt(port);
        proxy.auth = isOn(auth);
        proxy.password = modUsefulFunctions::readProxyPassword();
    } else {
        proxy.auth = isTrueText(auth);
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
