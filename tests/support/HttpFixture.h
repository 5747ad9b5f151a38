#pragma once
// A scripted HTTP server on 127.0.0.1 for tests.

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QThread;

namespace pnTest {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One request as the fixture received it.
struct HttpRequest {
    QByteArray requestLine; // "GET http://kids.example/a?b=1 HTTP/1.1", as sent
    QByteArray method;      // "GET"
    QByteArray target;      // "http://kids.example/a?b=1" or "/a?b=1", as sent
    QByteArray version;     // "HTTP/1.1"
    HttpHeaders headers;    // in the order sent
    QByteArray body;
    QString host;           // lower case, no port: from the target in proxy form, else from Host
    int port = -1;          // port named in the target or Host; -1 when none
    QString path;           // "/a" (as sent, still percent-encoded); "" for CONNECT
    QString query;          // "b=1", without "?"
    bool proxyForm = false; // the target was an absolute URL (or CONNECT host:port)
    qint64 receivedMs = 0;  // when it had all come: QDeadlineTimer::current().deadline() then

    // First value of a header, name compared without letter case; "" when absent.
    QByteArray header(const QByteArray &name) const;
    // "path?query" (or just the path).
    QString pathAndQuery() const;
};

// What the fixture does with a request.
struct HttpReply {
    enum class Action {
        Answer,  // send status, headers and body
        Silence, // accept the request and never answer (the connection stays open)
        Close,   // close the connection without answering
        Raw,     // send the body as the whole reply, status line and headers included
    };
    Action action = Action::Answer;
    int status = 200;
    QByteArray reason;      // "" for the usual phrase of the status
    HttpHeaders headers;    // Content-Length is added unless given (or Transfer-Encoding is); Content-Type
                            // defaults to text/html when there is a body
    QByteArray body;
    int delayMs = 0;        // wait this long before answering or closing
    qsizetype cutAt = -1;   // when not negative: only this many bytes of the body go out, then the
                            // connection closes (the headers still announce the whole body)
    QByteArray endless;     // when not empty: sent again and again after the reply, until the client
                            // closes the connection

    static HttpReply html(const QByteArray &body, int status = 200);
    static HttpReply page(const QString &title, const QString &bodyHtml = QString());
    static HttpReply data(const QByteArray &body, const QByteArray &contentType, int status = 200);
    static HttpReply redirect(const QByteArray &location, int status = 302);
    static HttpReply error(int status);
    static HttpReply silence();
    static HttpReply close();
    // These bytes as they are, and nothing else, as the whole reply; then the connection closes.
    static HttpReply raw(const QByteArray &bytes);
    // The body in chunks of chunkSize bytes ("Transfer-Encoding: chunked"), ended
    // by the last, empty chunk; the body field holds the encoded form.
    static HttpReply chunked(const QByteArray &body, const QByteArray &contentType, int chunkSize = 65536);

    HttpReply &withHeader(const QByteArray &name, const QByteArray &value);
    HttpReply &withDelay(int ms);
    // A reply cut short: the headers and the first `bytes` of the body as it goes
    // out (chunk framing included), then the connection closes.
    HttpReply &cutAfter(qsizetype bytes);
    // A chunked reply that closes the connection where its last, empty chunk should come.
    HttpReply &withoutLastChunk();
    // After the reply, piece again and again without end (a hostile server).
    HttpReply &thenEndless(const QByteArray &piece);
};

// Listens on 127.0.0.1 and answers from scripted routes, on a thread of its own:
// it answers while the test thread runs an event loop, waits on a signal, or
// blocks in a synchronous call. Requests in origin form ("GET /path", host from
// the Host header) and in proxy form ("GET http://host/path") are both served, so
// the fixture works as a plain server and as the HTTP proxy of a
// QNetworkAccessManager or of Chromium. CONNECT (https through the proxy) is
// recorded and refused with 502 unless setConnectReply says otherwise. With
// setTls the fixture speaks TLS: on every connection, or inside the tunnels.
class HttpFixture : public QObject
{
    Q_OBJECT
public:
    // Listens on 127.0.0.1 at a port the system picks.
    explicit HttpFixture(QObject *parent = nullptr);
    // Serves on an already bound and listening socket (see reserveLoopbackListener).
    explicit HttpFixture(qintptr listeningSocket, QObject *parent = nullptr);
    ~HttpFixture() override;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://<host><pathAndQuery>", for use through proxy().
    static QUrl url(const QString &host, const QString &pathAndQuery = QStringLiteral("/"));
    // "http://127.0.0.1:<port><pathAndQuery>", reaching the fixture directly.
    QUrl localUrl(const QString &pathAndQuery = QStringLiteral("/")) const;
    // The fixture as an HTTP proxy, e.g. for QNetworkAccessManager::setProxy.
    QNetworkProxy proxy() const;

    // Routes. host "*" matches every host. A request is matched on host and path
    // with query first, then host and path, then the same under "*"; else the
    // fallback (404 by default) answers. Routes may change at any time.
    void setRoute(const QString &host, const QString &pathAndQuery, const HttpReply &reply);
    // A route whose reply is decided per request (e.g. 407 until credentials come).
    // The responder runs on the fixture's thread: it must touch only its own
    // captures or thread-safe state (calling the fixture's own functions is fine).
    using Responder = std::function<HttpReply(const HttpRequest &request)>;
    void setRoute(const QString &host, const QString &pathAndQuery, Responder responder);
    void removeRoute(const QString &host, const QString &pathAndQuery);
    void setFallback(const HttpReply &reply);
    void clearRoutes(); // also resets the fallback and the answer to CONNECT

    // The answer to CONNECT (502 by default). A 2xx status opens the tunnel: the
    // connection then carries requests to the fixture itself (in TLS with setTls).
    void setConnectReply(const HttpReply &reply);

    // Where the fixture speaks TLS with this certificate and key: from the first
    // byte of every connection, or only inside a tunnel CONNECT opened. Set it
    // before the connections it is for.
    enum class TlsScope { none, everyConnection, tunnels };
    void setTls(TlsScope scope, const QSslCertificate &certificate = QSslCertificate(),
                const QSslKey &key = QSslKey());

    // Records, oldest first.
    QList<HttpRequest> requests() const;
    // Requests for a host (and path, when given; the query is ignored).
    QList<HttpRequest> requestsTo(const QString &host, const QString &path = QString()) const;
    int requestCount() const;
    void clearRequests();

    // Processes events until a matching request arrived, or the time is over.
    bool waitForRequest(const QString &host, const QString &path = QString(), int timeoutMs = 10000);
    bool waitForRequestCount(int count, int timeoutMs = 10000);

signals:
    // Emitted on the fixture's own thread (the one that created it) for each request.
    void requestReceived(const pnTest::HttpRequest &request);

public:
    struct Shared;

private:
    void start(qintptr listeningSocket);

    std::shared_ptr<Shared> m_shared;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;
    quint16 m_port = 0;
};

// Binds and listens on 127.0.0.1 at a port the system picks, without any Qt
// object, so that it can run before QApplication exists. Returns the socket
// (for HttpFixture) and stores the port; returns -1 on failure.
qintptr reserveLoopbackListener(quint16 *port);

} // namespace pnTest

Q_DECLARE_METATYPE(pnTest::HttpRequest)
