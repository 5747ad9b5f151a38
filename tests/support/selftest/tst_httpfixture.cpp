// The loopback HTTP fixture, driven by QNetworkAccessManager and by a raw socket.

#include "support/HttpFixture.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using pnTest::HttpFixture;
using pnTest::HttpReply;

// Registering HttpReply as a meta-type lets the data tables below hold it in a QTest column and
// read it back with QFETCH.
Q_DECLARE_METATYPE(pnTest::HttpReply)

namespace {

// Fetches url (through the fixture as proxy when viaProxy) and waits for the end.
std::unique_ptr<QNetworkReply> fetch(QNetworkAccessManager &nam, const QUrl &url, int timeoutMs = 0,
                                     const QByteArray &verb = "GET", const QByteArray &body = {})
{
    QNetworkRequest request(url);
    // A timeout of zero or less leaves the request's transfer timeout at its default, so only
    // callers that ask for one get a bound.
    if (timeoutMs > 0)
        request.setTransferTimeout(timeoutMs);
    // sendCustomRequest takes the verb as given, so one helper serves GET and any other method;
    // the unique_ptr deletes the reply when the caller drops it instead of leaving it to the
    // manager.
    std::unique_ptr<QNetworkReply> reply(nam.sendCustomRequest(request, verb, body));
    // The spy is attached before the isFinished check, so a finished signal during the wait is
    // caught; the wait result is ignored, and after 10 s the reply comes back unfinished for the
    // caller's own checks to fail on.
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(10000);
    return reply;
}

} // namespace

// Each slot builds its own HttpFixture and manager, so routes and recorded requests never carry
// over from one test to the next.
class TestHttpFixture : public QObject
{
    Q_OBJECT

private slots:
    void answersScriptedRoutes_data();
    void answersScriptedRoutes();
    void followsRedirectsAndRecordsEachHop();
    void silenceKeepsTheClientWaitingWhileOthersAreServed();
    void closeDropsTheConnection();
    void cutRepliesEndEarly_data();
    void cutRepliesEndEarly();
    void parsesRawRequests_data();
    void parsesRawRequests();
    void routesChangeBetweenRequests();
    void responderDecidesPerRequest();
};

// Each row is one route, how the client reaches it, and what it must see; an empty body or header
// name in a row switches that check off.
void TestHttpFixture::answersScriptedRoutes_data()
{
    QTest::addColumn<QString>("routeHost");
    QTest::addColumn<QString>("routePath");
    QTest::addColumn<HttpReply>("reply");
    QTest::addColumn<bool>("viaProxy");
    QTest::addColumn<QString>("requestUrl"); // host part ignored when not via proxy
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("headerName");
    QTest::addColumn<QByteArray>("headerValue");

    QTest::newRow("page through proxy") << "kids.example" << "/" << HttpReply::html("<p>hi</p>") << true
                                        << "http://kids.example/" << 200 << QByteArray("<p>hi</p>")
                                        << QByteArray("Content-Type") << QByteArray("text/html; charset=utf-8");
    // The route host is mixed case and the request host upper case; the row expects them to match.
    QTest::newRow("host case ignored") << "Kids.Example" << "/a" << HttpReply::html("A") << true
                                       << "http://KIDS.example/a" << 200 << QByteArray("A") << QByteArray() << QByteArray();
    QTest::newRow("own header and status") << "api.example" << "/x" << HttpReply::data("{}", "application/json", 201).withHeader("X-Test", "yes")
                                           << true << "http://api.example/x" << 201 << QByteArray("{}")
                                           << QByteArray("X-Test") << QByteArray("yes");
    // A route registered with a query answers that exact query, while the route on the bare path
    // "/s" in the next row answers "/s?q=2", a query it was not given.
    QTest::newRow("query route wins") << "kids.example" << "/s?q=1" << HttpReply::html("query") << true
                                      << "http://kids.example/s?q=1" << 200 << QByteArray("query") << QByteArray() << QByteArray();
    QTest::newRow("path route serves any query") << "kids.example" << "/s" << HttpReply::html("path") << true
                                                 << "http://kids.example/s?q=2" << 200 << QByteArray("path") << QByteArray() << QByteArray();
    QTest::newRow("wildcard host") << "*" << "/any" << HttpReply::html("star") << true
                                   << "http://other.example/any" << 200 << QByteArray("star") << QByteArray() << QByteArray();
    // Only "/" is routed, so "/missing" must come back 404; the body column is empty, so the body
    // goes unchecked.
    QTest::newRow("unknown path is 404") << "kids.example" << "/" << HttpReply::html("x") << true
                                         << "http://kids.example/missing" << 404 << QByteArray() << QByteArray() << QByteArray();
    // Without the proxy the request line carries only "/local", so the host the fixture records
    // must come from the Host header, which for localUrl is 127.0.0.1.
    QTest::newRow("origin form uses Host") << "127.0.0.1" << "/local" << HttpReply::html("local") << false
                                           << "/local" << 200 << QByteArray("local") << QByteArray() << QByteArray();
    QTest::newRow("server error") << "kids.example" << "/boom" << HttpReply::error(500) << true
                                  << "http://kids.example/boom" << 500 << QByteArray() << QByteArray() << QByteArray();
    // The 150 ms delay stays well inside fetch's 10 s wait, so the row checks that a late answer
    // still arrives whole.
    QTest::newRow("delayed answer") << "slow.example" << "/" << HttpReply::html("late").withDelay(150) << true
                                    << "http://slow.example/" << 200 << QByteArray("late") << QByteArray() << QByteArray();
}

void TestHttpFixture::answersScriptedRoutes()
{
    QFETCH(QString, routeHost);
    QFETCH(QString, routePath);
    QFETCH(HttpReply, reply);
    QFETCH(bool, viaProxy);
    QFETCH(QString, requestUrl);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, headerName);
    QFETCH(QByteArray, headerValue);

    HttpFixture fixture;
    // Checking isListening before adding routes lets a failed bind show up as its own failure
    // instead of a confusing status mismatch.
    QVERIFY(fixture.isListening());
    fixture.setRoute(routeHost, routePath, reply);
    QNetworkAccessManager nam;
    // Through the proxy the client may name made-up hosts; otherwise NoProxy is set explicitly so
    // that no application-wide proxy sits between the client and the loopback port.
    nam.setProxy(viaProxy ? fixture.proxy() : QNetworkProxy(QNetworkProxy::NoProxy));
    const QUrl url = viaProxy ? QUrl(requestUrl) : fixture.localUrl(requestUrl);

    auto answer = fetch(nam, url);
    QVERIFY(answer->isFinished());
    QCOMPARE(answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    if (!body.isEmpty())
        QCOMPARE(answer->readAll(), body);
    if (!headerName.isEmpty())
        QCOMPARE(answer->rawHeader(headerName), headerValue);

    // One fetch must leave exactly one recorded request, and proxyForm must say whether its
    // request line carried a full URL.
    const auto seen = fixture.requests();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().proxyForm, viaProxy);
    QCOMPARE(seen.first().host, url.host().toLower());
    QCOMPARE(seen.first().pathAndQuery(), url.path() + (url.hasQuery() ? "?" + url.query() : QString()));
}

void TestHttpFixture::followsRedirectsAndRecordsEachHop()
{
    HttpFixture fixture;
    // The first hop redirects with an absolute Location and a 301, the second with a relative one
    // and the default status, so both forms get followed.
    fixture.setRoute("kids.example", "/old", HttpReply::redirect("http://kids.example/new", 301));
    fixture.setRoute("kids.example", "/new", HttpReply::redirect("/final")); // relative, 302
    fixture.setRoute("kids.example", "/final", HttpReply::html("arrived"));
    QNetworkAccessManager nam;
    nam.setProxy(fixture.proxy());

    auto answer = fetch(nam, HttpFixture::url("kids.example", "/old"));
    QCOMPARE(answer->error(), QNetworkReply::NoError);
    // The reply's URL is the last hop's, with the relative "/final" resolved against kids.example.
    QCOMPARE(answer->url(), QUrl("http://kids.example/final"));
    QCOMPARE(answer->readAll(), QByteArray("arrived"));
    // QNetworkAccessManager (Qt 6.4) now and then sends a redirected request a
    // second time on the same connection; what matters here is the order of hops.
    QStringList hops;
    // Only back-to-back repeats of a path are collapsed, so "/old /new /new /final" gives "/old
    // /new /final", while a hop repeated out of order would still fail the comparison.
    for (const auto &r : fixture.requests()) {
        if (hops.isEmpty() || hops.last() != r.path)
            hops << r.path;
    }
    QCOMPARE(hops, QStringList({"/old", "/new", "/final"}));

    // Without following, the client sees the redirect itself.
    QNetworkRequest manual(HttpFixture::url("kids.example", "/old"));
    // With the manual policy the reply ends at the first 301, so its status and Location header
    // can be read.
    manual.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // fetch cannot set request attributes, so this request is sent directly and awaited with its
    // own spy.
    std::unique_ptr<QNetworkReply> raw(nam.get(manual));
    QSignalSpy finished(raw.get(), &QNetworkReply::finished);
    QVERIFY(finished.wait(5000));
    QCOMPARE(raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 301);
    QCOMPARE(raw->rawHeader("Location"), QByteArray("http://kids.example/new"));
}

void TestHttpFixture::silenceKeepsTheClientWaitingWhileOthersAreServed()
{
    HttpFixture fixture;
    // The test expects a silence route to take the request and then send nothing, so only a
    // client-side timeout can end that reply.
    fixture.setRoute("*", "/hang", HttpReply::silence());
    fixture.setRoute("*", "/ok", HttpReply::html("ok"));
    QNetworkAccessManager nam;
    nam.setProxy(fixture.proxy());

    QNetworkRequest hangRequest(HttpFixture::url("slow.example", "/hang"));
    // The 400 ms transfer timeout is what finally ends the hanging reply; the 5 s spy wait below
    // only bounds the test if the timeout fails to fire.
    hangRequest.setTransferTimeout(400);
    std::unique_ptr<QNetworkReply> hanging(nam.get(hangRequest));
    // Waiting until the fixture has seen "/hang" ensures the silent request is really pending
    // before the second one is sent, so "ok" arriving proves one is served while the other waits.
    QVERIFY(fixture.waitForRequest("slow.example", "/hang"));

    auto ok = fetch(nam, HttpFixture::url("fast.example", "/ok"));
    QCOMPARE(ok->readAll(), QByteArray("ok"));
    // The hanging reply must still be open after "ok" has come and gone.
    QVERIFY(!hanging->isFinished());

    QSignalSpy finished(hanging.get(), &QNetworkReply::finished);
    QVERIFY(finished.wait(5000));
    QCOMPARE(hanging->error(), QNetworkReply::OperationCanceledError); // the transfer timeout
}

void TestHttpFixture::closeDropsTheConnection()
{
    HttpFixture fixture;
    fixture.setRoute("kids.example", "/drop", HttpReply::close());
    QNetworkAccessManager nam;
    nam.setProxy(fixture.proxy());

    auto answer = fetch(nam, HttpFixture::url("kids.example", "/drop"));
    QVERIFY(answer->isFinished());
    // The test expects the connection to be dropped without any response, which the client reports
    // as the remote host closing.
    QCOMPARE(answer->error(), QNetworkReply::RemoteHostClosedError);
    // The request is recorded even though no reply was ever sent.
    QVERIFY(!fixture.requestsTo("kids.example", "/drop").isEmpty());
}

void TestHttpFixture::cutRepliesEndEarly_data()
{
    QTest::addColumn<HttpReply>("reply");
    QTest::addColumn<QByteArray>("header");    // a header line of the reply
    QTest::addColumn<QByteArray>("onTheWire"); // the body as sent
    QTest::addColumn<bool>("closed");          // the fixture closed the connection after it
    // The body is 16 bytes; in chunks of 10 it goes out as a 10-byte chunk (size "a" in hex)
    // followed by a 6-byte chunk, as spelled out here.
    const QByteArray body = "0123456789abcdef";
    const QByteArray chunks = "a\r\n0123456789\r\n6\r\nabcdef\r\n";
    // The header announces all 16 bytes, but only the first 5 are sent before the connection
    // closes.
    QTest::newRow("length announced, cut") << HttpReply::html(body).cutAfter(5)
                                           << QByteArray("Content-Length: 16") << QByteArray("01234") << true;
    // A whole chunked reply ends with the zero-size chunk and leaves the connection open, so
    // closed is false.
    QTest::newRow("chunked, whole") << HttpReply::chunked(body, "text/plain", 10)
                                    << QByteArray("Transfer-Encoding: chunked") << chunks + "0\r\n\r\n" << false;
    // Only the zero-size terminating chunk is dropped; both data chunks still go out, and the
    // connection then closes.
    QTest::newRow("chunked, last chunk missing") << HttpReply::chunked(body, "text/plain", 10).withoutLastChunk()
                                                 << QByteArray("Transfer-Encoding: chunked") << chunks << true;
    // Raw bytes go out exactly as given, headers included; with no length or chunking, closing the
    // connection is the only end the body has.
    QTest::newRow("raw bytes, as they are") << HttpReply::raw("HTTP/1.1 200 OK\r\nX-Raw: yes\r\n\r\nbody")
                                            << QByteArray("X-Raw: yes") << QByteArray("body") << true;
}

// A raw client reads what goes out, and whether the connection closes after it.
void TestHttpFixture::cutRepliesEndEarly()
{
    QFETCH(HttpReply, reply);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, onTheWire);
    QFETCH(bool, closed);
    HttpFixture fixture;
    fixture.setRoute("*", "/cut", reply);
    // A raw socket sees exactly what the fixture writes, chunk sizes and all, which
    // QNetworkAccessManager would decode away.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, fixture.port());
    QVERIFY(socket.waitForConnected(5000));
    // The route host is "*", so any Host header reaches it; kids.example is arbitrary.
    socket.write("GET /cut HTTP/1.1\r\nHost: kids.example\r\n\r\n");
    QByteArray received;
    // Everything after the first blank line, or an empty array while the header is still
    // incomplete.
    const auto bodyPart = [&received] {
        const qsizetype end = received.indexOf("\r\n\r\n");
        return end < 0 ? QByteArray() : received.mid(end + 4);
    };
    QDeadlineTimer deadline(5000);
    // Reading stops once the expected body length has arrived, the peer has closed, or 5 s have
    // passed; stopping at the length leaves the close check to the last line.
    while (bodyPart().size() < onTheWire.size() && socket.state() == QAbstractSocket::ConnectedState
           && !deadline.hasExpired()) {
        socket.waitForReadyRead(200);
        received += socket.readAll();
    }
    // The header is matched with its CRLFs on both sides so it must be a whole line; what was
    // received is printed on failure.
    QVERIFY2(received.contains("\r\n" + header + "\r\n"), received.constData());
    QCOMPARE(bodyPart(), onTheWire);
    // Closed is true if the socket dropped during reading or drops within 500 ms; for the
    // kept-open chunked reply that wait times out and gives false.
    QCOMPARE(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(500), closed);
}

void TestHttpFixture::parsesRawRequests_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("proxyForm");
    QTest::addColumn<QByteArray>("body");

    // The port comes from the Host header and the host is lower-cased.
    QTest::newRow("origin form, Host with port")
        << QByteArray("GET /dir/page.html?a=1&b=2 HTTP/1.1\r\nHost: Kids.Example:8080\r\n\r\n")
        << QByteArray("HTTP/1.1 200 OK") << "kids.example" << 8080 << "/dir/page.html" << "a=1&b=2" << false << QByteArray();
    // The user part before "@" is dropped, the port is taken from the URL, and "y" alone is the
    // query.
    QTest::newRow("proxy form with port and user")
        << QByteArray("GET http://me@kids.example:81/x?y HTTP/1.1\r\nHost: kids.example:81\r\n\r\n")
        << QByteArray("HTTP/1.1 200 OK") << "kids.example" << 81 << "/x" << "y" << true << QByteArray();
    // A full URL without a path is recorded with path "/", and a missing port is recorded as -1.
    QTest::newRow("proxy form without path")
        << QByteArray("GET http://kids.example HTTP/1.1\r\n\r\n")
        << QByteArray("HTTP/1.1 200 OK") << "kids.example" << -1 << "/" << "" << true << QByteArray();
    QTest::newRow("proxy form, query without path")
        << QByteArray("GET http://kids.example?q=1 HTTP/1.1\r\n\r\n")
        << QByteArray("HTTP/1.1 200 OK") << "kids.example" << -1 << "/" << "q=1" << true << QByteArray();
    // The brackets around the IPv6 literal are removed; no route matches "/v6", hence the 404.
    QTest::newRow("IPv6 literal")
        << QByteArray("GET http://[::1]:99/v6 HTTP/1.1\r\n\r\n")
        << QByteArray("HTTP/1.1 404 Not Found") << "::1" << 99 << "/v6" << "" << true << QByteArray();
    // Content-Length 7 says how much of what follows the blank line is the body: "name=Jo".
    QTest::newRow("POST body")
        << QByteArray("POST /form HTTP/1.0\r\nHost: kids.example\r\nContent-Length: 7\r\n\r\nname=Jo")
        << QByteArray("HTTP/1.1 200 OK") << "kids.example" << -1 << "/form" << "" << false << QByteArray("name=Jo");
    // CONNECT gets a 502; host and port come from its authority, there is no path, and it counts
    // as proxy form.
    QTest::newRow("CONNECT is refused")
        << QByteArray("CONNECT secure.example:443 HTTP/1.1\r\nHost: secure.example:443\r\n\r\n")
        << QByteArray("HTTP/1.1 502 Bad Gateway") << "secure.example" << 443 << "" << "" << true << QByteArray();
}

// A blocking client with no event loop running on the test thread: the fixture
// answers from its own thread.
void TestHttpFixture::parsesRawRequests()
{
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, statusLine);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(bool, proxyForm);
    QFETCH(QByteArray, body);

    HttpFixture fixture;
    // The wildcard "/" route answers the rows whose full URL has no path.
    fixture.setRoute("*", "/", HttpReply::html("root"));
    fixture.setRoute("kids.example", "/dir/page.html", HttpReply::html("page"));
    fixture.setRoute("kids.example", "/x", HttpReply::html("x"));
    fixture.setRoute("kids.example", "/form", HttpReply::html("thanks"));

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, fixture.port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(raw);
    QVERIFY(socket.waitForBytesWritten(5000));
    // The first wait needs some reply; the loop after it keeps waiting in 2 s steps until a whole
    // status line is buffered or nothing more arrives.
    QVERIFY(socket.waitForReadyRead(5000));
    while (!socket.canReadLine() && socket.waitForReadyRead(2000)) {
    }
    QCOMPARE(socket.readLine().trimmed(), statusLine);

    // The test relies on the request already being recorded by the time its status line arrives.
    const auto seen = fixture.requests();
    QCOMPARE(seen.size(), 1);
    const auto &r = seen.first();
    // The recorded request line is the raw request's first line, without its CRLF.
    QCOMPARE(r.requestLine, raw.left(raw.indexOf("\r\n")));
    QCOMPARE(r.host, host);
    QCOMPARE(r.port, port);
    QCOMPARE(r.path, path);
    QCOMPARE(r.query, query);
    QCOMPARE(r.proxyForm, proxyForm);
    QCOMPARE(r.body, body);
    // The header is looked up by its lower-case name while the raw request spells it
    // "Content-Length", so the lookup is expected to ignore case; here it gives "7".
    if (raw.contains("Content-Length"))
        QCOMPARE(r.header("content-length"), QByteArray::number(body.size()));
}

void TestHttpFixture::routesChangeBetweenRequests()
{
    HttpFixture fixture;
    QNetworkAccessManager nam;
    nam.setProxy(fixture.proxy());
    // The spy is attached before the first request so it counts every requestReceived signal.
    QSignalSpy received(&fixture, &HttpFixture::requestReceived);

    // The test expects page to put the text in the title, escaped: "&" becomes "&amp;" and "<" and
    // ">" become "&lt;" and "&gt;".
    fixture.setRoute("kids.example", "/", HttpReply::page("First"));
    QVERIFY(fetch(nam, HttpFixture::url("kids.example"))->readAll().contains("<title>First</title>"));
    fixture.setRoute("kids.example", "/", HttpReply::page("Second & <more>"));
    QVERIFY(fetch(nam, HttpFixture::url("kids.example"))->readAll().contains("<title>Second &amp; &lt;more&gt;</title>"));
    // With its only route removed, the same URL must now answer 404.
    fixture.removeRoute("kids.example", "/");
    QCOMPARE(fetch(nam, HttpFixture::url("kids.example"))->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    // The fallback answers any host and path without a route, such as else.example "/z".
    fixture.setFallback(HttpReply::html("anything"));
    QCOMPARE(fetch(nam, HttpFixture::url("else.example", "/z"))->readAll(), QByteArray("anything"));

    // QTRY_COMPARE keeps the event loop running until four signals have come, since a signal may
    // be delivered after its reply has already finished.
    QTRY_COMPARE(received.size(), 4);
    // The signal's first argument carries the HttpRequest; the last one must be the request the
    // fallback answered.
    QCOMPARE(received.last().first().value<pnTest::HttpRequest>().host, QString("else.example"));
    fixture.clearRequests();
    // After clearRequests the count starts again from zero.
    QCOMPARE(fixture.requestCount(), 0);
}

// A proxy that asks for credentials: 407 until the client sends them.
void TestHttpFixture::responderDecidesPerRequest()
{
    HttpFixture fixture;
    // The value the client must send: "Basic " followed by the base64 of user and password, the
    // same pair set on the proxy below.
    const QByteArray expected = "Basic " + QByteArray("kid:s3cret").toBase64();
    // A function route runs for each request and returns that request's reply; it captures the
    // fixture by reference to read requestCount at the moment of answering.
    fixture.setRoute("kids.example", "/", [&fixture, expected](const pnTest::HttpRequest &r) {
        if (r.header("Proxy-Authorization") == expected)
            return HttpReply::html("welcome #" + QByteArray::number(fixture.requestCount()));
        // A 407 with a Basic challenge makes the client retry with the credentials it has for the
        // proxy.
        return HttpReply::error(407).withHeader("Proxy-Authenticate", "Basic realm=\"fixture\"");
    });
    QNetworkAccessManager nam;
    // Putting the credentials on the proxy lets the manager answer the challenge without an
    // authenticationRequired handler.
    QNetworkProxy proxy = fixture.proxy();
    proxy.setUser("kid");
    proxy.setPassword("s3cret");
    nam.setProxy(proxy);

    auto answer = fetch(nam, HttpFixture::url("kids.example"));
    QCOMPARE(answer->error(), QNetworkReply::NoError);
    const auto seen = fixture.requests();
    // The first request goes out without credentials and the last one with them; ">=" allows extra
    // tries in between.
    QVERIFY(seen.size() >= 2);
    QVERIFY(seen.first().header("Proxy-Authorization").isEmpty());
    QCOMPARE(seen.last().header("Proxy-Authorization"), expected);
    // The number in the welcome equals the total seen, so the authorised request was the last one
    // and was counted before its responder ran.
    QCOMPARE(answer->readAll(), "welcome #" + QByteArray::number(seen.size()));
}

QTEST_GUILESS_MAIN(TestHttpFixture)
#include "tst_httpfixture.moc"
