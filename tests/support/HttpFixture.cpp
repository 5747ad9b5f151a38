#include "HttpFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pnTest {

// ---------------------------------------------------------------- requests and replies

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

QString HttpRequest::pathAndQuery() const
{
    return query.isEmpty() ? path : path + QLatin1Char('?') + query;
}

HttpReply HttpReply::html(const QByteArray &body, int status)
{
    return data(body, "text/html; charset=utf-8", status);
}

HttpReply HttpReply::page(const QString &title, const QString &bodyHtml)
{
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                        "<body>%2</body></html>")
                             .arg(title.toHtmlEscaped(), bodyHtml);
    return HttpReply::html(html.toUtf8());
}

HttpReply HttpReply::data(const QByteArray &body, const QByteArray &contentType, int status)
{
    HttpReply r;
    r.status = status;
    r.body = body;
    r.headers.append({"Content-Type", contentType});
    return r;
}

HttpReply HttpReply::redirect(const QByteArray &location, int status)
{
    HttpReply r = html("<html><body>Moved</body></html>", status);
    r.headers.append({"Location", location});
    return r;
}

HttpReply HttpReply::error(int status)
{
    return html("<html><head><title>Error " + QByteArray::number(status) + "</title></head><body></body></html>", status);
}

HttpReply HttpReply::silence()
{
    HttpReply r;
    r.action = Action::Silence;
    return r;
}

HttpReply HttpReply::close()
{
    HttpReply r;
    r.action = Action::Close;
    return r;
}

HttpReply HttpReply::raw(const QByteArray &bytes)
{
    HttpReply r;
    r.action = Action::Raw;
    r.body = bytes;
    return r;
}

HttpReply HttpReply::chunked(const QByteArray &body, const QByteArray &contentType, int chunkSize)
{
    QByteArray encoded;
    const qsizetype step = qMax(1, chunkSize);
    for (qsizetype at = 0; at < body.size(); at += step) {
        const QByteArray slice = body.mid(at, step);
        encoded += QByteArray::number(slice.size(), 16) + "\r\n" + slice + "\r\n";
    }
    encoded += "0\r\n\r\n";
    return data(encoded, contentType).withHeader("Transfer-Encoding", "chunked");
}

HttpReply &HttpReply::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

HttpReply &HttpReply::withDelay(int ms)
{
    delayMs = ms;
    return *this;
}

HttpReply &HttpReply::cutAfter(qsizetype bytes)
{
    cutAt = qMax<qsizetype>(0, bytes);
    return *this;
}

HttpReply &HttpReply::withoutLastChunk()
{
    static const QByteArray lastChunk = "0\r\n\r\n";
    return cutAfter(body.endsWith(lastChunk) ? body.size() - lastChunk.size() : body.size());
}

HttpReply &HttpReply::thenEndless(const QByteArray &piece)
{
    endless = piece;
    return *this;
}

// ---------------------------------------------------------------- state shared by both threads

struct HttpFixture::Shared {
    mutable QMutex mutex;
    struct Route {
        HttpReply reply;
        Responder responder; // when set, decides instead of reply
    };
    QHash<QString, Route> routes; // key: host + ' ' + path[?query]
    HttpReply fallback = HttpReply::error(404);
    HttpReply connectReply = refusedTunnel();
    QList<HttpRequest> requests;
    TlsScope tlsScope = TlsScope::none;
    QSslCertificate certificate;
    QSslKey privateKey;

    static HttpReply refusedTunnel() { return HttpReply::error(502).withHeader("Connection", "close"); }

    // Starts TLS on a connection, as the server.
    void startTls(QSslSocket *socket) const
    {
        QSslConfiguration configuration = socket->sslConfiguration();
        {
            QMutexLocker lock(&mutex);
            configuration.setLocalCertificate(certificate);
            configuration.setPrivateKey(privateKey);
        }
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket->setSslConfiguration(configuration);
        socket->startServerEncryption();
    }

    TlsScope tls() const
    {
        QMutexLocker lock(&mutex);
        return tlsScope;
    }

    static QString key(const QString &host, const QString &pathAndQuery)
    {
        return host.toLower() + QLatin1Char(' ') + pathAndQuery;
    }

    HttpReply replyFor(const HttpRequest &request) const
    {
        Route route = findRoute(request);
        // Outside the lock: the responder may call back into the fixture.
        return route.responder ? route.responder(request) : route.reply;
    }

    Route findRoute(const HttpRequest &request) const
    {
        QMutexLocker lock(&mutex);
        const QString full = request.pathAndQuery();
        for (const QString &host : {request.host, QStringLiteral("*")}) {
            for (const QString &path : {full, request.path}) {
                const auto it = routes.constFind(key(host, path));
                if (it != routes.constEnd())
                    return *it;
            }
        }
        return {fallback, {}};
    }
};

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

// Splits "host[:port]" (IPv6 in brackets) into a lower-case host and a port.
void splitAuthority(QByteArray authority, QString *host, int *port)
{
    const int at = authority.lastIndexOf('@');
    if (at >= 0)
        authority = authority.mid(at + 1);
    *port = -1;
    const int colon = authority.lastIndexOf(':');
    const int bracket = authority.lastIndexOf(']');
    if (colon > bracket) {
        bool ok = false;
        const int p = authority.mid(colon + 1).toInt(&ok);
        if (ok)
            *port = p;
        authority.truncate(colon);
    }
    if (authority.startsWith('[') && authority.endsWith(']'))
        authority = authority.mid(1, authority.size() - 2);
    *host = QString::fromLatin1(authority).toLower();
}

// Fills host, port, path and query from the request target and the Host header.
void interpretTarget(HttpRequest &r)
{
    QByteArray rest = r.target;
    if (r.method == "CONNECT") {
        r.proxyForm = true;
        splitAuthority(rest, &r.host, &r.port);
        return;
    }
    const int scheme = rest.indexOf("://");
    if (scheme > 0 && !rest.startsWith('/')) {
        r.proxyForm = true;
        rest = rest.mid(scheme + 3);
        int end = rest.size();
        for (char c : {'/', '?', '#'}) {
            const int i = rest.indexOf(c);
            if (i >= 0 && i < end)
                end = i;
        }
        splitAuthority(rest.left(end), &r.host, &r.port);
        rest = rest.mid(end);
    } else {
        splitAuthority(r.header("Host"), &r.host, &r.port);
    }
    const int hash = rest.indexOf('#');
    if (hash >= 0)
        rest.truncate(hash);
    const int question = rest.indexOf('?');
    if (question >= 0) {
        r.query = QString::fromLatin1(rest.mid(question + 1));
        rest.truncate(question);
    }
    r.path = rest.isEmpty() ? QStringLiteral("/") : QString::fromLatin1(rest);
}

// One accepted connection: reads requests one after another and answers each.
class Connection : public QObject
{
    Q_OBJECT
public:
    Connection(QTcpSocket *socket, std::shared_ptr<HttpFixture::Shared> shared, QObject *parent)
        : QObject(parent), m_socket(socket), m_shared(std::move(shared))
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::process);
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

signals:
    void received(const pnTest::HttpRequest &request);

private:
    void process()
    {
        m_buffer += m_socket->readAll();
        while (!m_busy && !m_silent) {
            HttpRequest request;
            if (!takeRequest(&request))
                return;
            request.receivedMs = QDeadlineTimer::current().deadline();
            {
                QMutexLocker lock(&m_shared->mutex);
                m_shared->requests.append(request);
            }
            emit received(request);
            if (request.method == "CONNECT") {
                if (!openTunnel(request))
                    return;
                continue;
            }
            HttpReply reply = m_shared->replyFor(request);
            if (reply.action == HttpReply::Action::Silence) {
                m_silent = true;
                return;
            }
            if (reply.delayMs > 0) {
                m_busy = true;
                QTimer::singleShot(reply.delayMs, this, [this, request, reply] {
                    m_busy = false;
                    if (respond(request, reply))
                        process();
                });
                return;
            }
            if (!respond(request, reply))
                return;
        }
    }

    // Answers a CONNECT; false when the connection is closed afterwards.
    bool openTunnel(const HttpRequest &request)
    {
        HttpReply reply;
        {
            QMutexLocker lock(&m_shared->mutex);
            reply = m_shared->connectReply;
        }
        if (reply.status < 200 || reply.status > 299 || reply.action != HttpReply::Action::Answer)
            return respond(request, reply);
        m_socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + " Connection established\r\n\r\n");
        auto *secure = qobject_cast<QSslSocket *>(m_socket);
        if (secure && m_shared->tls() == HttpFixture::TlsScope::tunnels)
            m_shared->startTls(secure);
        return true;
    }

    // Takes one complete request off the buffer; false when more bytes are needed.
    bool takeRequest(HttpRequest *r)
    {
        // Tolerate blank lines between requests.
        while (m_buffer.startsWith("\r\n"))
            m_buffer.remove(0, 2);
        const int end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        qsizetype length = 0;
        HttpHeaders headers;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        if (m_buffer.size() < end + 4 + length)
            return false;
        r->requestLine = lines.at(0).trimmed();
        const QList<QByteArray> parts = r->requestLine.split(' ');
        r->method = parts.value(0);
        r->target = parts.value(1);
        r->version = parts.value(2);
        r->headers = headers;
        r->body = m_buffer.mid(end + 4, length);
        m_buffer.remove(0, end + 4 + length);
        interpretTarget(*r);
        return true;
    }

    // Sends the reply; false when the connection is closed afterwards.
    bool respond(const HttpRequest &request, const HttpReply &reply)
    {
        if (reply.action == HttpReply::Action::Close) {
            m_socket->close();
            return false;
        }
        if (reply.action == HttpReply::Action::Raw) {
            m_socket->write(reply.body);
            return endOrGoOn(reply, true);
        }
        const QByteArray connection = request.header("Connection").toLower() + request.header("Proxy-Connection").toLower();
        bool closeAfter = connection.contains("close")
            || (request.version == "HTTP/1.0" && !connection.contains("keep-alive"));
        const bool noBody = request.method == "HEAD" || reply.status == 204 || reply.status == 304
            || (reply.status >= 100 && reply.status < 200);

        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
            + (reply.reason.isEmpty() ? reasonPhrase(reply.status) : reply.reason) + "\r\n";
        bool hasLength = false, hasType = false;
        for (const auto &h : reply.headers) {
            out += h.first + ": " + h.second + "\r\n";
            // A body sent in chunks (encoded by the route) announces no length.
            hasLength |= h.first.compare("Content-Length", Qt::CaseInsensitive) == 0
                || h.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0;
            hasType |= h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
            if (h.first.compare("Connection", Qt::CaseInsensitive) == 0 && h.second.toLower().contains("close"))
                closeAfter = true;
        }
        if (!hasType && !reply.body.isEmpty())
            out += "Content-Type: text/html; charset=utf-8\r\n";
        if (!hasLength && !noBody)
            out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        if (closeAfter)
            out += "Connection: close\r\n";
        out += "\r\n";
        const bool cut = reply.cutAt >= 0 && !noBody;
        if (!noBody)
            out += cut ? reply.body.left(reply.cutAt) : reply.body;
        m_socket->write(out);
        return endOrGoOn(reply, closeAfter || cut);
    }

    // After a reply: its endless tail, or the close, or the next request.
    bool endOrGoOn(const HttpReply &reply, bool close)
    {
        if (!reply.endless.isEmpty()) {
            m_silent = true; // no further request is read
            QByteArray block;
            while (block.size() < 256 * 1024)
                block += reply.endless;
            const auto pump = [this, block] {
                // At most a few blocks wait in the socket: the fixture's memory stays small.
                while (m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesToWrite() < 1024 * 1024)
                    m_socket->write(block);
            };
            connect(m_socket, &QIODevice::bytesWritten, this, pump);
            pump();
            return false;
        }
        if (close) {
            m_socket->disconnectFromHost();
            return false;
        }
        return true;
    }

    QTcpSocket *m_socket;
    std::shared_ptr<HttpFixture::Shared> m_shared;
    QByteArray m_buffer;
    bool m_busy = false;
    bool m_silent = false;
};

// Accepts connections as sockets that can speak TLS when the fixture does.
class Listener : public QTcpServer
{
public:
    Listener(std::shared_ptr<HttpFixture::Shared> shared, QObject *parent)
        : QTcpServer(parent), m_shared(std::move(shared))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        const HttpFixture::TlsScope tls = m_shared->tls();
        if (tls == HttpFixture::TlsScope::none) {
            QTcpServer::incomingConnection(descriptor);
            return;
        }
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        if (tls == HttpFixture::TlsScope::everyConnection)
            m_shared->startTls(socket);
        addPendingConnection(socket);
    }

private:
    std::shared_ptr<HttpFixture::Shared> m_shared;
};

// Lives on the fixture's thread: owns the server and its connections.
class Worker : public QObject
{
    Q_OBJECT
public:
    explicit Worker(std::shared_ptr<HttpFixture::Shared> shared) : m_shared(std::move(shared)) {}

    quint16 listen(qintptr socket)
    {
        m_server = new Listener(m_shared, this);
        const bool ok = socket >= 0 ? m_server->setSocketDescriptor(socket)
                                    : m_server->listen(QHostAddress::LocalHost, 0);
        if (!ok) {
            qWarning("HttpFixture: cannot listen: %s", qPrintable(m_server->errorString()));
            return 0;
        }
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                auto *c = new Connection(socket, m_shared, this);
                connect(c, &Connection::received, this, &Worker::received);
            }
        });
        return m_server->serverPort();
    }

    void stop()
    {
        qDeleteAll(children()); // the server and every connection
        m_server = nullptr;
    }

signals:
    void received(const pnTest::HttpRequest &request);

private:
    std::shared_ptr<HttpFixture::Shared> m_shared;
    QTcpServer *m_server = nullptr;
};

} // namespace

// ---------------------------------------------------------------- the fixture

HttpFixture::HttpFixture(QObject *parent) : QObject(parent)
{
    start(-1);
}

HttpFixture::HttpFixture(qintptr listeningSocket, QObject *parent) : QObject(parent)
{
    start(listeningSocket);
}

void HttpFixture::start(qintptr listeningSocket)
{
    qRegisterMetaType<pnTest::HttpRequest>();
    m_shared = std::make_shared<Shared>();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("HttpFixture"));
    auto *worker = new Worker(m_shared);
    m_worker = worker;
    worker->moveToThread(m_thread);
    connect(worker, &Worker::received, this, &HttpFixture::requestReceived, Qt::QueuedConnection);
    m_thread->start();
    QMetaObject::invokeMethod(worker, [&] { m_port = worker->listen(listeningSocket); }, Qt::BlockingQueuedConnection);
}

HttpFixture::~HttpFixture()
{
    auto *worker = static_cast<Worker *>(m_worker);
    QMetaObject::invokeMethod(worker, [worker] { worker->stop(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete worker;
    delete m_thread;
}

QUrl HttpFixture::url(const QString &host, const QString &pathAndQuery)
{
    return QUrl(QStringLiteral("http://") + host + pathAndQuery);
}

QUrl HttpFixture::localUrl(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port) + pathAndQuery);
}

QNetworkProxy HttpFixture::proxy() const
{
    return QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_port);
}

void HttpFixture::setRoute(const QString &host, const QString &pathAndQuery, const HttpReply &reply)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->routes.insert(Shared::key(host, pathAndQuery), {reply, {}});
}

void HttpFixture::setRoute(const QString &host, const QString &pathAndQuery, Responder responder)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->routes.insert(Shared::key(host, pathAndQuery), {HttpReply(), std::move(responder)});
}

void HttpFixture::removeRoute(const QString &host, const QString &pathAndQuery)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->routes.remove(Shared::key(host, pathAndQuery));
}

void HttpFixture::setFallback(const HttpReply &reply)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->fallback = reply;
}

void HttpFixture::clearRoutes()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->routes.clear();
    m_shared->fallback = HttpReply::error(404);
    m_shared->connectReply = Shared::refusedTunnel();
}

void HttpFixture::setConnectReply(const HttpReply &reply)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->connectReply = reply;
}

void HttpFixture::setTls(TlsScope scope, const QSslCertificate &certificate, const QSslKey &key)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->tlsScope = scope;
    m_shared->certificate = certificate;
    m_shared->privateKey = key;
}

QList<HttpRequest> HttpFixture::requests() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->requests;
}

QList<HttpRequest> HttpFixture::requestsTo(const QString &host, const QString &path) const
{
    QList<HttpRequest> found;
    for (const HttpRequest &r : requests()) {
        if (r.host.compare(host, Qt::CaseInsensitive) == 0 && (path.isEmpty() || r.path == path))
            found.append(r);
    }
    return found;
}

int HttpFixture::requestCount() const
{
    QMutexLocker lock(&m_shared->mutex);
    return int(m_shared->requests.size());
}

void HttpFixture::clearRequests()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->requests.clear();
}

namespace {

// Runs a real event loop until done() holds or the time is over. (A polling wait
// that sleeps between rounds starves a web engine working on the same thread.)
bool runEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QDeadlineTimer deadline(timeoutMs);
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    poll.start();
    loop.exec();
    return done();
}

} // namespace

bool HttpFixture::waitForRequest(const QString &host, const QString &path, int timeoutMs)
{
    return runEventsUntil([&] { return !requestsTo(host, path).isEmpty(); }, timeoutMs);
}

bool HttpFixture::waitForRequestCount(int count, int timeoutMs)
{
    return runEventsUntil([&] { return requestCount() >= count; }, timeoutMs);
}

// ---------------------------------------------------------------- reserving a port early

qintptr reserveLoopbackListener(quint16 *port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

} // namespace pnTest

#include "HttpFixture.moc"
