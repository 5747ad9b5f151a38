// The HTTP fetch helper against the loopback fixture, directly and with the
// fixture acting as the proxy.

#include "core/HttpFetch.h"
#include "core/ProxyPassword.h"
#include "core/modPrefsStore.h"
#include "support/ActionClock.h"
#include "support/HttpFixture.h"
#include "support/PictureBytes.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/StoreHold.h"
#include "support/TempDataHome.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using namespace modUsefulFunctions;
using pnTest::HttpFixture;
using pnTest::HttpReply;

Q_DECLARE_METATYPE(pnTest::HttpReply)

class TestHttpFetch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void redirectChain_data();
    void redirectChain();
    void redirectToSameAddressInOtherCase();
    void noAnswerGivesConnectionError_data();
    void noAnswerGivesConnectionError();
    void errorStatusReturnsBody_data();
    void errorStatusReturnsBody();
    void earlyEndIsNoReply_data();
    void earlyEndIsNoReply();
    void spacesBecomePercent20();
    void fetchStartedWhileWaitingKeepsBothBodies();
    void logWithoutProxy();
    void throughProxy_data();
    void throughProxy();
    void secureAddressGoesThroughTunnel();
    void proxyDemandingCredentials();
    void badProxyPort_data();
    void badProxyPort();
    void manualProxyWithoutServer_data();
    void manualProxyWithoutServer();
    void heldStoreFetchesThroughTheProxySet();
    void pictures_data();
    void pictures();
    void answersPastTheLimit_data();
    void answersPastTheLimit();
    void proxySettings_data();
    void proxySettings();
    void passwordInKeyringOrFallback();
    void keyringComingBackGetsTheNewest_data();
    void keyringComingBackGetsTheNewest();

private:
    QString url(const QString &path) const { return m_fixture.localUrl(path).toString(); }
    void useProxy(const QString &auth, const QString &user, const QString &password);

    pnTest::TempDataHome m_home;
    HttpFixture m_fixture;
    std::unique_ptr<pnTest::SeamRecorder> m_seams;
    QMap<QString, QString> m_keyring;
    bool m_keyringAnswers = true;
    int m_settingsOpened = 0;
};

void TestHttpFetch::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_fixture.isListening());
    pnTest::prepareProgram();
    keyring().read = [this](const QString &key) -> std::optional<QString> {
        if (!m_keyringAnswers || !m_keyring.contains(key))
            return std::nullopt;
        return m_keyring.value(key);
    };
    keyring().write = [this](const QString &key, const QString &secret) {
        if (m_keyringAnswers)
            m_keyring.insert(key, secret);
        return m_keyringAnswers;
    };
    setConnectionSettingsOpener([this] { ++m_settingsOpened; });
}

void TestHttpFetch::init()
{
    m_seams = std::make_unique<pnTest::SeamRecorder>();
    m_fixture.clearRoutes();
    m_fixture.clearRequests();
    m_keyring.clear();
    m_keyringAnswers = true;
    m_settingsOpened = 0;
    setTimeoutOverride(0);
    for (const char *key : {"iProxy", "sProxyServer", "iProxyPort", "bProxyAuth", "sProxyUser", "sProxyPass"})
        modPrefsStore::savePrefsData(QString::fromLatin1(key), QString());
    modPrefsStore::savePrefsData(QStringLiteral("iProxy"), QStringLiteral("1"));
}

void TestHttpFetch::cleanup()
{
    // Whatever happened, the fetch removed its download file.
    QVERIFY(!QFile::exists(m_home.programFile(QStringLiteral("temp.txt"))));
    m_seams.reset();
}

void TestHttpFetch::useProxy(const QString &auth, const QString &user, const QString &password)
{
    modPrefsStore::savePrefsData(QStringLiteral("iProxy"), QStringLiteral("3"));
    modPrefsStore::savePrefsData(QStringLiteral("sProxyServer"), QStringLiteral("127.0.0.1"));
    modPrefsStore::savePrefsData(QStringLiteral("iProxyPort"), QString::number(m_fixture.port()));
    modPrefsStore::savePrefsData(QStringLiteral("bProxyAuth"), auth);
    modPrefsStore::savePrefsData(QStringLiteral("sProxyUser"), user);
    storeProxyPassword(password);
}

void TestHttpFetch::redirectChain_data()
{
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QString>("expected");
    QTest::newRow("direct") << 0 << false << "the end";
    QTest::newRow("one, relative Location") << 1 << true << "the end";
    QTest::newRow("ten") << 10 << false << "the end";
    QTest::newRow("ten, relative Location") << 10 << true << "the end";
    QTest::newRow("eleven") << 11 << false << "Connection Error - Too many redirects";
}

void TestHttpFetch::redirectChain()
{
    QFETCH(int, hops);
    QFETCH(bool, relative);
    QFETCH(QString, expected);
    for (int i = 0; i < hops; ++i) {
        const QString next = i + 1 < hops ? QStringLiteral("/hop/%1").arg(i + 1) : QStringLiteral("/end");
        const QString location = relative ? next.mid(1).replace(QLatin1String("hop/"), QString()) : url(next);
        m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/hop/%1").arg(i),
                           HttpReply::redirect(location.toUtf8(), i % 2 ? 301 : 302));
    }
    if (relative) // "2" from "/hop/1" resolves to "/hop/2"; "end" to "/hop/end"
        m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/hop/end"), HttpReply::html("the end"));
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/end"), HttpReply::html("the end"));

    const QString first = hops ? url(QStringLiteral("/hop/0")) : url(QStringLiteral("/end"));
    QCOMPARE(getURLSource(first, {}, 0, 5), expected);
    QCOMPARE(m_fixture.requestCount(), qMin(hops, 10) + 1);
}

void TestHttpFetch::redirectToSameAddressInOtherCase()
{
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/loop"),
                       HttpReply::redirect(url(QStringLiteral("/LOOP")).toUpper().toUtf8()));
    QCOMPARE(getURLSource(url(QStringLiteral("/loop")), {}, 0, 5),
             QStringLiteral("Connection Error - Infinite redirects"));
    QCOMPARE(m_fixture.requestCount(), 1);
}

void TestHttpFetch::noAnswerGivesConnectionError_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("closed port") << "closed";
    QTest::newRow("silent server") << "silent";
    QTest::newRow("connection closed unanswered") << "hangup";
    QTest::newRow("redirect to a file") << "file";
    QTest::newRow("not a web address") << "scheme";
}

void TestHttpFetch::noAnswerGivesConnectionError()
{
    QFETCH(QString, kind);
    QString address = url(QStringLiteral("/x"));
    if (kind == QLatin1String("closed")) {
        QTcpServer reserve;
        QVERIFY(reserve.listen(QHostAddress::LocalHost));
        address = QStringLiteral("http://127.0.0.1:%1/x").arg(reserve.serverPort());
        reserve.close();
    } else if (kind == QLatin1String("silent")) {
        m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/x"), HttpReply::silence());
    } else if (kind == QLatin1String("hangup")) {
        m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/x"), HttpReply::close());
    } else if (kind == QLatin1String("file")) {
        QFile secret(m_home.programFile(QStringLiteral("secret.txt")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("private");
        secret.close();
        m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/x"),
                           HttpReply::redirect(QUrl::fromLocalFile(secret.fileName()).toEncoded()));
    } else {
        address = QUrl::fromLocalFile(m_home.programFile(QStringLiteral("prefs.rsd"))).toString();
    }
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(getURLSource(address, {}, 0, 1), QStringLiteral("Connection Error"));
    QVERIFY2(clock.elapsed() < 8000, "the time-out of 1 s was not kept");
    QVERIFY(getPictureSource(address, {}, 0, 1).isNull());
}

void TestHttpFetch::errorStatusReturnsBody_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("404") << 404;
    QTest::newRow("500") << 500;
}

void TestHttpFetch::errorStatusReturnsBody()
{
    QFETCH(int, status);
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/gone"),
                       HttpReply::html("<html><body>Nothing here</body></html>", status));
    QCOMPARE(getURLSource(url(QStringLiteral("/gone")), {}, 0, 5),
             QStringLiteral("<html><body>Nothing here</body></html>"));
}

// The connection closes before the body is whole: the part that came is no
// reply, whatever the status said, directly and through the proxy.
void TestHttpFetch::earlyEndIsNoReply_data()
{
    QTest::addColumn<HttpReply>("reply");
    QTest::addColumn<bool>("picture"); // the body is a picture, fetched as one
    QTest::addColumn<bool>("proxy");
    QByteArray text;
    for (int line = 0; text.size() < 5000; ++line)
        text += "line " + QByteArray::number(line) + " of a list that goes on|\n";
    text.truncate(5000);
    const QByteArray png = pnTest::pngBytes({64, 64}, Qt::blue);
    const struct {
        const char *name;
        HttpReply reply;
        bool picture;
    } cases[] = {
        {"length 5000 announced, 94 bytes sent", HttpReply::html(text).cutAfter(94), false},
        {"length announced, closed after the headers", HttpReply::html(text).cutAfter(0), false},
        {"length announced, one byte short", HttpReply::html(text).cutAfter(text.size() - 1), false},
        {"chunked, last chunk missing", HttpReply::chunked(text, "text/plain", 1000).withoutLastChunk(), false},
        {"chunked, closed inside a chunk", HttpReply::chunked(text, "text/plain", 1000).cutAfter(2500), false},
        {"error page cut short", HttpReply::html(text, 404).cutAfter(94), false},
        {"picture, length announced", HttpReply::data(png, "image/png").cutAfter(png.size() - 20), true},
        {"picture, chunked, last chunk missing", HttpReply::chunked(png, "image/png", 64).withoutLastChunk(), true},
    };
    for (const auto &c : cases) {
        QTest::addRow("%s", c.name) << c.reply << c.picture << false;
        QTest::addRow("%s, through the proxy", c.name) << c.reply << c.picture << true;
    }
}

void TestHttpFetch::earlyEndIsNoReply()
{
    QFETCH(HttpReply, reply);
    QFETCH(bool, picture);
    QFETCH(bool, proxy);
    if (proxy)
        useProxy(QStringLiteral("False"), QString(), QString());
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/cut"), reply);
    const QString address = proxy ? QStringLiteral("http://kids.example/cut") : url(QStringLiteral("/cut"));

    QString log;
    const LogArea area = [&log](const QString &text) { log += text; };
    if (picture) {
        QVERIFY(getPictureSource(address, area, 0, 5).isNull());
    } else {
        QCOMPARE(getURLSource(address, area, 0, 5), QStringLiteral("Connection Error"));
    }
    QVERIFY2(log.endsWith(QStringLiteral("\n\nConnection Error\n")), qPrintable(log.right(200)));
    QCOMPARE(m_fixture.requestCount(), 1);

    // The same reply sent whole is taken.
    reply.cutAt = -1;
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/cut"), reply);
    if (picture)
        QCOMPARE(getPictureSource(address, {}, 0, 5).size(), QSize(64, 64));
    else
        QCOMPARE(getURLSource(address, {}, 0, 5).size(), 5000);
}

void TestHttpFetch::spacesBecomePercent20()
{
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/a%20b/c%2Fd?q=x%20y"), HttpReply::html("found"));
    QCOMPARE(getURLSource(url(QStringLiteral("/a b/c%2Fd?q=x y")), {}, 0, 5), QStringLiteral("found"));
    QCOMPARE(m_fixture.requests().constFirst().target, QByteArray("/a%20b/c%2Fd?q=x%20y"));
}

void TestHttpFetch::fetchStartedWhileWaitingKeepsBothBodies()
{
    // A timer (the banner's, say) fetches while another fetch waits for its answer.
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/slow"), HttpReply::html("slow body").withDelay(600));
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/fast"), HttpReply::html("fast body"));
    QString inner;
    QTimer::singleShot(100, this, [&] { inner = getURLSource(url(QStringLiteral("/fast")), {}, 0, 5); });
    QCOMPARE(getURLSource(url(QStringLiteral("/slow")), {}, 0, 5), QStringLiteral("slow body"));
    QCOMPARE(inner, QStringLiteral("fast body"));
}

void TestHttpFetch::logWithoutProxy()
{
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/page"), HttpReply::html("hello"));
    QString log;
    const LogArea area = [&log](const QString &text) { log += text; };
    QCOMPARE(getURLSource(url(QStringLiteral("/page")), area, 0, 5), QStringLiteral("hello"));
    QCOMPARE(log, QStringLiteral("Proxy: None\n\n\nhello\n"));

    // A followed redirect writes the lines of its own fetch first.
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/old"), HttpReply::redirect("/page"));
    log.clear();
    getURLSource(url(QStringLiteral("/old")), area, 0, 5);
    QCOMPARE(log, QStringLiteral("Proxy: None\nProxy: None\n\n\nhello\n\n\nhello\n"));
}

void TestHttpFetch::throughProxy_data()
{
    QTest::addColumn<QString>("auth");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("no authentication") << "False" << "user" << "pass" << QByteArray();
    QTest::newRow("user and password") << "True" << "user" << "pass" << QByteArray("Basic dXNlcjpwYXNz");
    QTest::newRow("switched on by 1") << "1" << "user" << "pass" << QByteArray("Basic dXNlcjpwYXNz");
    QTest::newRow("empty credentials") << "True" << "" << "" << QByteArray("Basic Og==");
    const QString longUser(70, QLatin1Char('u'));
    QTest::newRow("long credentials stay on one line")
        << "True" << longUser << "pass" << "Basic " + (longUser + QStringLiteral(":pass")).toUtf8().toBase64();
}

void TestHttpFetch::throughProxy()
{
    QFETCH(QString, auth);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QByteArray, header);
    useProxy(auth, user, password);
    m_fixture.setRoute(QStringLiteral("kids.example"), QStringLiteral("/page"), HttpReply::html("via proxy"));

    QString log;
    const QString result = getURLSource(QStringLiteral("http://kids.example/page"),
                                        [&log](const QString &text) { log += text; }, 0, 5);
    QCOMPARE(result, QStringLiteral("via proxy"));
    QCOMPARE(m_fixture.requestCount(), 1);
    const pnTest::HttpRequest request = m_fixture.requests().constFirst();
    QCOMPARE(request.requestLine, QByteArray("GET http://kids.example/page HTTP/1.1"));
    QCOMPARE(request.header("Proxy-Authorization"), header);

    QString expectedLog = QStringLiteral("Proxy Server: 127.0.0.1\nProxy Port: %1\n").arg(m_fixture.port());
    if (!header.isEmpty())
        expectedLog += QStringLiteral("Proxy Authorization: Basic ********\n");
    expectedLog += QStringLiteral("\n\nvia proxy\n");
    QCOMPARE(log, expectedLog);
}

void TestHttpFetch::secureAddressGoesThroughTunnel()
{
    // The fixture refuses the tunnel (it speaks no TLS): what matters is that
    // the secure address went to the proxy as a CONNECT.
    useProxy(QStringLiteral("True"), QStringLiteral("user"), QStringLiteral("pass"));
    QCOMPARE(getURLSource(QStringLiteral("https://kids.example/page"), {}, 0, 5), QStringLiteral("Connection Error"));
    QVERIFY(m_fixture.requestCount() >= 1);
    QVERIFY2(m_fixture.requests().constFirst().requestLine.startsWith("CONNECT kids.example:443 "),
             m_fixture.requests().constFirst().requestLine.constData());
}

void TestHttpFetch::proxyDemandingCredentials()
{
    useProxy(QStringLiteral("False"), QString(), QString());
    m_fixture.setRoute(QStringLiteral("kids.example"), QStringLiteral("/page"),
                       HttpReply::html("<html>denied</html>", 407)
                           .withHeader("Proxy-Authenticate", "Basic realm=\"fixture\""));
    QCOMPARE(getURLSource(QStringLiteral("http://kids.example/page"), {}, 0, 5),
             QStringLiteral("Authentication Required"));
    QCOMPARE(m_seams->messages,
             QStringList{QStringLiteral("Your proxy requires authentication.  Please configure your proxy "
                                        "settings and try again.")});
    QCOMPARE(m_settingsOpened, 1);

    QVERIFY(getPictureSource(QStringLiteral("http://kids.example/page"), {}, 0, 5).isNull());
    QCOMPARE(m_seams->messages.size(), 2);
    QCOMPARE(m_settingsOpened, 2);
}

void TestHttpFetch::badProxyPort_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-1";
    QTest::newRow("one beyond the highest") << "65536";
    QTest::newRow("wraps to the fixture's port") << "";
    QTest::newRow("not a number") << "abc";
}

void TestHttpFetch::badProxyPort()
{
    QFETCH(QString, port);
    useProxy(QStringLiteral("False"), QString(), QString());
    // Empty row: a port that a 16-bit cast would turn into the fixture's own.
    const QString value = port.isEmpty() ? QString::number(65536 + m_fixture.port()) : port;
    modPrefsStore::savePrefsData(QStringLiteral("iProxyPort"), value);
    m_fixture.setFallback(HttpReply::html("should not be reached"));
    QCOMPARE(getURLSource(QStringLiteral("http://kids.example/page"), {}, 0, 2), QStringLiteral("Connection Error"));
    QCOMPARE(m_fixture.requestCount(), 0);
}

void TestHttpFetch::manualProxyWithoutServer_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
}

void TestHttpFetch::manualProxyWithoutServer()
{
    // A manual proxy without a server never goes out directly in its place.
    QFETCH(QString, server);
    useProxy(QStringLiteral("False"), QString(), QString());
    modPrefsStore::savePrefsData(QStringLiteral("sProxyServer"), server);
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/direct"), HttpReply::html("went direct"));
    QString log;
    QCOMPARE(getURLSource(url(QStringLiteral("/direct")), [&log](const QString &text) { log += text; }, 0, 2),
             QStringLiteral("Connection Error"));
    QCOMPARE(log, QStringLiteral("No proxy server is set\n\n\nConnection Error\n"));
    QVERIFY(getPictureSource(url(QStringLiteral("/direct")), {}, 0, 2).isNull());
    QCOMPARE(m_fixture.requestCount(), 0);
}

void TestHttpFetch::heldStoreFetchesThroughTheProxySet()
{
    // Another program holds the store past any wait: the fetch goes through the
    // proxy the parent set, with its credentials, never directly, and no read of
    // the connection settings waits on the file.
    useProxy(QStringLiteral("True"), QStringLiteral("mum"), QStringLiteral("pw"));
    m_fixture.setRoute(QStringLiteral("kids.example"), QStringLiteral("/page"), HttpReply::html("via proxy"));
    QString result;
    pnTest::ActionClock timed;
    {
        pnTest::StoreHold hold(modPrefsStore::DBPrefs);
        QVERIFY(hold.isHeld());
        result = timed([] { return getURLSource(QStringLiteral("http://kids.example/page"), {}, 0, 5); });
    }
    QCOMPARE(result, QStringLiteral("via proxy"));
    QCOMPARE(m_fixture.requestCount(), 1);
    const pnTest::HttpRequest request = m_fixture.requests().constFirst();
    QCOMPARE(request.requestLine, QByteArray("GET http://kids.example/page HTTP/1.1"));
    QCOMPARE(request.header("Proxy-Authorization"), "Basic " + QByteArray("mum:pw").toBase64());
    QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
}

void TestHttpFetch::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isPicture");
    QTest::newRow("direct") << "/thumb.png" << true;
    QTest::newRow("through one redirect") << "/moved.png" << true;
    QTest::newRow("an HTML page") << "/page" << false;
    QTest::newRow("a missing picture") << "/nothing.png" << false;
}

void TestHttpFetch::pictures()
{
    QFETCH(QString, path);
    QFETCH(bool, isPicture);
    const QByteArray png = pnTest::pngBytes({12, 7}, Qt::red);
    QVERIFY(!png.isEmpty());
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/thumb.png"), HttpReply::data(png, "image/png"));
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/moved.png"), HttpReply::redirect("/thumb.png", 301));
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/page"), HttpReply::html("<html>hi</html>"));

    const QImage picture = getPictureSource(url(path), {}, 0, 5);
    QCOMPARE(!picture.isNull(), isPicture);
    if (isPicture) {
        QCOMPARE(picture.size(), QSize(12, 7));
        QCOMPARE(QColor(picture.pixel(3, 3)), QColor(Qt::red));
    }
    // A picture one byte longer than its fetch's limit is dropped.
    if (isPicture) {
        QVERIFY(!getPictureSource(url(path), {}, 0, 5, png.size()).isNull());
        QVERIFY(getPictureSource(url(path), {}, 0, 5, png.size() - 1).isNull());
    }
}

void TestHttpFetch::answersPastTheLimit_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("limit"); // 0: the fetch's own
    QTest::addColumn<bool>("chunked"); // no length announced
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<bool>("taken");
    const QByteArray big(kTextFetchLimit + 1, 'x');
    QTest::newRow("one byte past the text limit") << big << qint64(0) << false << false << false;
    QTest::newRow("past the limit, through the proxy") << big << qint64(0) << false << true << false;
    QTest::newRow("past the limit, length not announced") << big << qint64(0) << true << false << false;
    QTest::newRow("at the text limit") << big.left(kTextFetchLimit) << qint64(0) << false << false << true;
    QTest::newRow("past a list's limit") << QByteArray(kListFetchLimit + 1, 'x') << kListFetchLimit << false
                                         << false << false;
    QTest::newRow("past a given limit, not announced") << QByteArray(1001, 'x') << qint64(1000) << true
                                                        << false << false;
    QTest::newRow("at a given limit, not announced") << QByteArray(1000, 'x') << qint64(1000) << true << false
                                                      << true;
}

void TestHttpFetch::answersPastTheLimit()
{
    QFETCH(QByteArray, body);
    QFETCH(qint64, limit);
    QFETCH(bool, chunked);
    QFETCH(bool, proxy);
    QFETCH(bool, taken);
    if (proxy)
        useProxy(QStringLiteral("False"), QString(), QString());
    HttpReply reply = HttpReply::data(body, "text/plain");
    if (chunked) {
        // The body in pieces of 64 kB, its length told by nothing but its end.
        reply = HttpReply::chunked(body, "text/plain").withHeader("Connection", "close");
    }
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/big"), reply);
    const QString address = proxy ? QStringLiteral("http://kids.example/big") : url(QStringLiteral("/big"));

    QString log;
    const LogArea area = [&log](const QString &text) { log += text; };
    const QString result = limit ? getURLSource(address, area, 0, 10, limit) : getURLSource(address, area, 0, 10);
    if (taken) {
        QCOMPARE(result.size(), body.size());
    } else {
        QCOMPARE(result, QStringLiteral("Connection Error - Reply too large"));
        QVERIFY2(log.endsWith(QStringLiteral("\n\nConnection Error - Reply too large\n")), qPrintable(log.right(200)));
    }
}

void TestHttpFetch::proxySettings_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("auth");
    QTest::addColumn<bool>("useProxy");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("portOut");
    QTest::addColumn<bool>("authOut");
    // Modes other than 0, 1 and 3 leave useProxy, server and port as passed in (true, "given", 7).
    QTest::newRow("no proxy") << "0" << "8080" << "False" << false << "given" << 7 << false;
    QTest::newRow("automatic, auth True in capitals") << "1" << "8080" << "TRUE" << false << "given" << 7 << true;
    QTest::newRow("automatic, auth 1 is not True") << "1" << "8080" << "1" << false << "given" << 7 << false;
    QTest::newRow("unknown mode") << "2" << "8080" << "False" << true << "given" << 7 << false;
    QTest::newRow("empty mode") << "" << "8080" << "False" << true << "given" << 7 << false;
    QTest::newRow("manual") << "3" << "8080" << "False" << true << "proxy.example" << 8080 << false;
    QTest::newRow("manual, auth 1") << "3" << "3128" << "1" << true << "proxy.example" << 3128 << true;
    QTest::newRow("manual, auth -1") << "3" << "3128" << "-1" << true << "proxy.example" << 3128 << true;
    QTest::newRow("manual, port not a number") << "3" << "abc" << "yes" << true << "proxy.example" << 0 << false;
}

void TestHttpFetch::proxySettings()
{
    QFETCH(QString, mode);
    QFETCH(QString, port);
    QFETCH(QString, auth);
    modPrefsStore::savePrefsData(QStringLiteral("iProxy"), mode);
    modPrefsStore::savePrefsData(QStringLiteral("sProxyServer"), QStringLiteral("proxy.example"));
    modPrefsStore::savePrefsData(QStringLiteral("iProxyPort"), port);
    modPrefsStore::savePrefsData(QStringLiteral("bProxyAuth"), auth);
    modPrefsStore::savePrefsData(QStringLiteral("sProxyUser"), QStringLiteral("mum"));
    storeProxyPassword(QStringLiteral("s3cret"));

    bool useProxy = true;
    QString server = QStringLiteral("given");
    int portOut = 7;
    bool authOut = false;
    QString user;
    QString password;
    getProxySettings(useProxy, server, portOut, authOut, user, password);
    QTEST(useProxy, "useProxy");
    QTEST(server, "server");
    QTEST(portOut, "portOut");
    QTEST(authOut, "authOut");
    QCOMPARE(user, QStringLiteral("mum"));
    QCOMPARE(password, mode == QLatin1String("3") ? QStringLiteral("s3cret") : QString());
}

void TestHttpFetch::passwordInKeyringOrFallback()
{
    // A keyring answers: the secret goes there and any copy in the database goes away.
    modPrefsStore::savePrefsData(QStringLiteral("sProxyPass"), QStringLiteral("old plain"));
    storeProxyPassword(QStringLiteral("first"));
    QCOMPARE(m_keyring.value(QStringLiteral("sProxyPass")), QStringLiteral("first"));
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPass"), QStringLiteral("absent")), QString());
    QCOMPARE(readProxyPassword(), QStringLiteral("first"));

    // No keyring: the database keeps it.
    m_keyringAnswers = false;
    storeProxyPassword(QStringLiteral("second"));
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPass")), QStringLiteral("second"));
    QCOMPARE(readProxyPassword(), QStringLiteral("second"));
}

void TestHttpFetch::keyringComingBackGetsTheNewest_data()
{
    QTest::addColumn<QString>("newest");
    QTest::newRow("changed") << QStringLiteral("third");
    QTest::newRow("cleared") << QString();
}

void TestHttpFetch::keyringComingBackGetsTheNewest()
{
    QFETCH(QString, newest);
    storeProxyPassword(QStringLiteral("first"));
    // Changed while the keyring is away: the database holds the newest value.
    m_keyringAnswers = false;
    storeProxyPassword(newest);
    QCOMPARE(readProxyPassword(), newest);

    // The keyring answers again: the newest value wins, moves there, and the
    // database copy is cleared.
    m_keyringAnswers = true;
    QCOMPARE(readProxyPassword(), newest);
    QCOMPARE(m_keyring.value(QStringLiteral("sProxyPass")), newest);
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPass"), QStringLiteral("absent")), QString());
    QCOMPARE(readProxyPassword(), newest);

    // A fetch through an authenticating proxy uses it too.
    useProxy(QStringLiteral("True"), QStringLiteral("mum"), QStringLiteral("later"));
    QCOMPARE(readProxyPassword(), QStringLiteral("later"));
}

QTEST_GUILESS_MAIN(TestHttpFetch)
#include "tst_httpfetch.moc"
