/*
 * Performs one GET over a raw Qt socket driven by a local event loop. requestText builds the
 * request, and get() connects directly, to a proxy, or through a CONNECT tunnel. It sends once the
 * connection or TLS handshake is up and feeds every arriving byte to a ReplyReader. The loop ends
 * when the reader reports the reply over, the connection closes or fails, or the timer fires. Only
 * a reader in its done state yields a whole reply; anything else keeps just the too-large and
 * proxy-credential flags.
 */
#include "core/HttpExchange.h"

#include "core/HttpReplyReader.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace httpExchange {

namespace {

QByteArray requestText(const QUrl &url, const Route &route, bool secure)
{
    QString host = url.host(QUrl::FullyEncoded);
    // An IPv6 literal contains colons, so it is bracketed for the Host header and proxy target,
    // e.g. ::1 becomes [::1].
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const int defaultPort = secure ? 443 : 80;
    if (url.port(defaultPort) != defaultPort)
        host += QLatin1Char(':') + QString::number(url.port());

    QByteArray pathAndQuery = url.path(QUrl::FullyEncoded).toUtf8();
    if (!pathAndQuery.startsWith('/'))
        pathAndQuery.prepend('/');
    if (url.hasQuery())
        pathAndQuery += '?' + url.query(QUrl::FullyEncoded).toUtf8();

    // Only plain http through a proxy uses the absolute-form target; https through a proxy sends
    // origin form inside the tunnel.
    const bool proxyForm = route.viaProxy && !secure;
    const QByteArray target =
        proxyForm ? url.scheme().toLower().toUtf8() + "://" + host.toUtf8() + pathAndQuery : pathAndQuery;
    QByteArray text = "GET " + target + " HTTP/1.1\r\n";
    text += "Host: " + host.toUtf8() + "\r\n";
    text += "User-Agent: Pebblenook/1.0\r\n";
    text += "Accept-Encoding: identity\r\n";
    text += "Connection: close\r\n";
    if (proxyForm && route.proxyAuth) {
        // One line, whatever the length of the credentials.
        const QByteArray credentials = (route.proxyUser + QLatin1Char(':') + route.proxyPassword).toUtf8();
        text += "Proxy-Authorization: Basic " + credentials.toBase64() + "\r\n";
    }
    return text + "\r\n";
}

} // namespace

Reply get(const QUrl &url, const Route &route, int timeoutMs, qint64 maxBytes)
{
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    std::unique_ptr<QTcpSocket> socket;
    QSslSocket *sslSocket = nullptr;
    if (secure) {
        // Without a TLS backend no https request is attempted, and the empty Reply (whole false)
        // is returned.
        if (!QSslSocket::supportsSsl())
            return Reply();
        sslSocket = new QSslSocket;
        socket.reset(sslSocket);
    } else {
        socket = std::make_unique<QTcpSocket>();
    }
    if (secure && route.viaProxy) {
        // A secure address goes through a tunnel: the proxy's credentials go to
        // the proxy with the CONNECT request, never inside the tunnel.
        QNetworkProxy proxy(QNetworkProxy::HttpProxy, route.proxyHost, route.proxyPort);
        if (route.proxyAuth) {
            proxy.setUser(route.proxyUser);
            proxy.setPassword(route.proxyPassword);
        }
        socket->setProxy(proxy);
    } else {
        // An explicit NoProxy keeps any application-wide Qt proxy from applying; plain http to a
        // proxy connects to it directly and sends the proxy-form request itself.
        socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }

    ReplyReader reader(maxBytes);
    bool proxyAuthRequired = false;
    QEventLoop loop;
    const auto finishIfOver = [&] {
        if (reader.isOver())
            loop.quit();
    };
    const QByteArray request = requestText(url, route, secure);
    const auto send = [&] { socket->write(request); };
    const auto take = [&] {
        reader.feed(socket->readAll());
        finishIfOver();
    };
    const auto ended = [&] {
        reader.feed(socket->readAll());
        reader.endOfStream();
        loop.quit();
    };
    QObject::connect(socket.get(), &QIODevice::readyRead, &loop, take);
    QObject::connect(socket.get(), &QAbstractSocket::disconnected, &loop, ended);
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::ProxyAuthenticationRequiredError)
            proxyAuthRequired = true;
        ended();
    });
    // The request is written only once the socket is connected, and for https only after the
    // handshake.
    if (secure)
        QObject::connect(sslSocket, &QSslSocket::encrypted, &loop, send);
    else
        QObject::connect(socket.get(), &QAbstractSocket::connected, &loop, send);

    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        reader.abandon();
        loop.quit();
    });
    timer.start(timeoutMs);

    const QString host = url.host(QUrl::FullyEncoded);
    const quint16 port = quint16(url.port(secure ? 443 : 80));
    if (secure)
        sslSocket->connectToHostEncrypted(host, port);
    else if (route.viaProxy)
        socket->connectToHost(route.proxyHost, route.proxyPort);
    else
        socket->connectToHost(host, port);
    // A connect that fails at once leaves the socket unconnected; then no loop runs and the reader
    // is simply ended.
    if (socket->state() != QAbstractSocket::UnconnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    else
        reader.endOfStream();
    timer.stop();
    reader.abandon(); // a loop left early (its owner ended) leaves no whole reply
    // Disconnecting from the loop before abort() keeps the abort's own signals from calling
    // ended() on a reader already finished.
    socket->disconnect(&loop);
    socket->abort();

    Reply reply;
    if (reader.state() == ReplyReader::State::done) {
        reply = reader.reply();
        reply.whole = true;
    } else {
        // A reply that did not come whole keeps only tooLarge and proxyAuthRequired, so a refused
        // tunnel is reported without a status.
        reply.tooLarge = reader.reply().tooLarge;
        reply.proxyAuthRequired = proxyAuthRequired;
    }
    return reply;
}

} // namespace httpExchange
