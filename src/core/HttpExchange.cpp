#include "core/HttpExchange.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <utility>

namespace httpExchange {

namespace {

constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

// Reads one reply from the bytes of a connection as they come.
class ReplyReader {
public:
    explicit ReplyReader(qint64 maxBytes) : m_limit(qMax<qint64>(0, maxBytes)) { }

    enum class State { headers, body, done, failed };

    // Takes in more bytes of the connection.
    void feed(const QByteArray &bytes)
    {
        m_buffer += bytes;
        bool progress = true;
        while (progress && (m_state == State::headers || m_state == State::body))
            progress = m_state == State::headers ? readHeaders() : readBody();
    }

    // The connection ended: only a reply that is delimited by its close ends well here.
    void endOfStream()
    {
        if (m_state == State::body && m_framing == Framing::close)
            m_state = State::done;
        else if (m_state != State::done)
            m_state = State::failed;
    }

    // The time is up: whatever came, the reply did not end.
    void abandon()
    {
        if (m_state != State::done)
            m_state = State::failed;
    }

    State state() const { return m_state; }
    const Reply &reply() const { return m_reply; }

private:
    enum class Framing { length, chunked, close };
    enum class Chunk { size, data, dataEnd, trailer };

    void fail() { m_state = State::failed; }

    void tooLarge()
    {
        m_reply.tooLarge = true;
        m_reply.body.clear();
        m_state = State::failed;
    }

    // One line ending in CR LF (or LF) from the buffer, without its end.
    bool takeLine(QByteArray *line)
    {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end < 0)
            return false;
        *line = m_buffer.left(end);
        if (line->endsWith('\r'))
            line->chop(1);
        m_buffer.remove(0, end + 1);
        return true;
    }

    bool readHeaders()
    {
        qsizetype end = m_buffer.indexOf("\r\n\r\n");
        qsizetype endLength = 4;
        if (end < 0) {
            end = m_buffer.indexOf("\n\n");
            endLength = 2;
        }
        if (end < 0) {
            if (m_buffer.size() > kMaxHeaderBytes)
                fail();
            return false;
        }
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        m_buffer.remove(0, end + endLength);

        const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
        bool ok = false;
        const int status = statusLine.value(1).toInt(&ok);
        if (!statusLine.first().startsWith("HTTP/") || !ok || status < 100 || status > 999) {
            fail();
            return false;
        }
        QByteArray transferEncoding;
        QByteArray contentLength;
        m_reply = Reply();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "location")
                m_reply.location = value;
            else if (name == "content-type")
                m_reply.contentType = value;
            else if (name == "transfer-encoding")
                transferEncoding = value.toLower();
            else if (name == "content-length")
                contentLength = value;
        }
        m_reply.status = status;
        if (status < 200) // an interim answer; the real one follows
            return true;

        m_state = State::body;
        if (status == 204 || status == 304) {
            m_state = State::done;
        } else if (transferEncoding.contains("chunked")) {
            m_framing = Framing::chunked;
        } else if (!contentLength.isEmpty()) {
            m_length = contentLength.toLongLong(&ok);
            if (!ok || m_length < 0)
                fail();
            else if (m_length > m_limit)
                tooLarge();
            else
                m_framing = Framing::length;
            if (m_state == State::body && m_length == 0)
                m_state = State::done;
        } else {
            m_framing = Framing::close;
        }
        return true;
    }

    bool append(const QByteArray &bytes)
    {
        if (m_reply.body.size() + bytes.size() > m_limit) {
            tooLarge();
            return false;
        }
        m_reply.body += bytes;
        return true;
    }

    bool readBody()
    {
        switch (m_framing) {
        case Framing::close: {
            const QByteArray bytes = std::exchange(m_buffer, QByteArray());
            append(bytes);
            return false;
        }
        case Framing::length: {
            const QByteArray bytes = m_buffer.left(m_length - m_reply.body.size());
            m_buffer.remove(0, bytes.size());
            if (append(bytes) && m_reply.body.size() == m_length)
                m_state = State::done;
            return false;
        }
        case Framing::chunked:
            return readChunk();
        }
        return false;
    }

    bool readChunk()
    {
        QByteArray line;
        switch (m_chunk) {
        case Chunk::size: {
            if (!takeLine(&line)) {
                if (m_buffer.size() > kMaxHeaderBytes)
                    fail();
                return false;
            }
            const qsizetype extension = line.indexOf(';');
            bool ok = false;
            m_chunkLeft = line.left(extension < 0 ? line.size() : extension).trimmed().toLongLong(&ok, 16);
            if (!ok || m_chunkLeft < 0) {
                fail();
                return false;
            }
            m_chunk = m_chunkLeft == 0 ? Chunk::trailer : Chunk::data;
            return true;
        }
        case Chunk::data: {
            if (m_buffer.isEmpty())
                return false;
            const QByteArray bytes = m_buffer.left(m_chunkLeft);
            m_buffer.remove(0, bytes.size());
            m_chunkLeft -= bytes.size();
            if (!append(bytes))
                return false;
            if (m_chunkLeft == 0)
                m_chunk = Chunk::dataEnd;
            return true;
        }
        case Chunk::dataEnd:
            if (!takeLine(&line))
                return false;
            if (!line.isEmpty()) {
                fail();
                return false;
            }
            m_chunk = Chunk::size;
            return true;
        case Chunk::trailer:
            if (!takeLine(&line))
                return false;
            if (line.isEmpty()) // the end of the last chunk
                m_state = State::done;
            return true;
        }
        return false;
    }

    const qint64 m_limit;
    State m_state = State::headers;
    Framing m_framing = Framing::close;
    Chunk m_chunk = Chunk::size;
    qint64 m_length = 0;
    qint64 m_chunkLeft = 0;
    QByteArray m_buffer;
    Reply m_reply;
};

QByteArray requestText(const QUrl &url, const Route &route, bool secure)
{
    QString host = url.host(QUrl::FullyEncoded);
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
        socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }

    ReplyReader reader(maxBytes);
    bool proxyAuthRequired = false;
    QEventLoop loop;
    const auto finishIfOver = [&] {
        if (reader.state() == ReplyReader::State::done || reader.state() == ReplyReader::State::failed)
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
    if (socket->state() != QAbstractSocket::UnconnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    else
        reader.endOfStream();
    timer.stop();
    reader.abandon(); // a loop left early (its owner ended) leaves no whole reply
    socket->disconnect(&loop);
    socket->abort();

    Reply reply;
    if (reader.state() == ReplyReader::State::done) {
        reply = reader.reply();
        reply.whole = true;
    } else {
        reply.tooLarge = reader.reply().tooLarge;
        reply.proxyAuthRequired = proxyAuthRequired;
    }
    return reply;
}

} // namespace httpExchange
