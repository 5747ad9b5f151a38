// The HTTP fetch helper against the loopback fixture, directly and with the
// fixture acting as the proxy, in plain HTTP and in TLS.

#include "core/CurlTransfer.h"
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

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <optional>
#include <sys/resource.h>

using namespace modUsefulFunctions;
using pnTest::HttpFixture;
using pnTest::HttpReply;

// Registers HttpReply as a metatype so that it can be a QTest data column, as in earlyEndIsNoReply
// and the hostile-reply tables.
Q_DECLARE_METATYPE(pnTest::HttpReply)

namespace {

// The test certificates (tls/make-certificates.sh).
QByteArray tlsFile(const QString &name)
{
    // Reads a certificate or key from the test's Qt resources. A missing file gives empty bytes,
    // which then give a null certificate or key; secureFetchVerifiesThePeer checks for that first.
    QFile file(QStringLiteral(":/tls/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QSslCertificate certificate(const QString &name)
{
    return QSslCertificate(tlsFile(name + QStringLiteral(".pem")));
}

QSslKey privateKey(const QString &name)
{
    // Read as an RSA key in PEM form; a key of any other type comes back null.
    return QSslKey(tlsFile(name + QStringLiteral(".key")), QSsl::Rsa);
}

// The most memory the process has held so far, in bytes.
qint64 peakMemory()
{
    // ru_maxrss is the process's high-water mark in kilobytes on Linux, hence the factor of 1024.
    // Because it never falls, callers compare the peak before and after a fetch instead of reading
    // current use.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

QByteArray basic(const QString &user, const QString &password)
{
    // Builds the Basic credential exactly as a proxy should receive it: user, colon and password
    // in UTF-8, then base64. Empty user and password leave only the colon to encode.
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

// The keyring's writes, each held until the test answers it. The keyring as
// it was comes back afterwards, and a write still held is answered "stored"
// first, so that none stays on its way for the next test.
struct HeldKeyringWrites {
    // Every secret handed to the keyring, in the order the writes began, including writes that are
    // still unanswered.
    QStringList written;
    // Callbacks of unanswered writes, oldest first, so that answer() completes them in the order
    // the writes started.
    QList<std::function<void(bool)>> held;
    // The write function in force before, captured when the object is built so that the destructor
    // can put it back.
    const decltype(Keyring::write) previous = keyring().write;

    HeldKeyringWrites()
    {
        // Nothing is answered here, so the code under test sees a write that takes as long as the
        // test wants.
        keyring().write = [this](const QString &, const QString &secret, std::function<void(bool)> done) {
            written << secret;
            held << std::move(done);
        };
    }
    ~HeldKeyringWrites()
    {
        // Every held write is answered "stored" before the old keyring comes back. An answer may
        // start another write, which lands in held and is answered in the same loop.
        while (!held.isEmpty())
            answer(true);
        keyring().write = previous;
    }
    // Completes the oldest held write; its callback may begin the next queued write, which then
    // appears in written and held.
    void answer(bool stored) { held.takeFirst()(stored); }
};

} // namespace

// Uses one loopback HttpFixture as web site, as proxy, and, with setTls, as the TLS end of a
// tunnel. init resets routes, TLS, keyring state and the proxy preferences, so each case starts
// without a proxy.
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
    void redirectWithoutLocation_data();
    void redirectWithoutLocation();
    void oneDeadlineAcrossRedirects();
    void noAnswerGivesConnectionError_data();
    void noAnswerGivesConnectionError();
    void errorStatusReturnsBody_data();
    void errorStatusReturnsBody();
    void earlyEndIsNoReply_data();
    void earlyEndIsNoReply();
    void framing_data();
    void framing();
    void hostileRepliesAreBounded_data();
    void hostileRepliesAreBounded();
    void hostileProxyKeepsTheDeadline_data();
    void hostileProxyKeepsTheDeadline();
    void lowerCaseStatusLineGetsTheChecks();
    void spacesBecomePercent20();
    void typedAddressEncodedOnce_data();
    void typedAddressEncodedOnce();
    void fetchStartedWhileWaitingKeepsBothBodies();
    void logWithoutProxy();
    void throughProxy_data();
    void throughProxy();
    void secureAddressGoesThroughTunnel();
    void proxyCredentialsAlikeOnBothRoads_data();
    void proxyCredentialsAlikeOnBothRoads();
    void proxyDemandingCredentials();
    void tunnelRefusedForCredentials_data();
    void tunnelRefusedForCredentials();
    void sitesOwn407IsAnErrorStatus_data();
    void sitesOwn407IsAnErrorStatus();
    void secureFetchVerifiesThePeer_data();
    void secureFetchVerifiesThePeer();
    void secureTunnelWithCredentials();
    void badProxyPort_data();
    void badProxyPort();
    void manualProxyWithoutServer_data();
    void manualProxyWithoutServer();
    void heldStoreFetchesThroughTheProxySet();
    void dataFolderThatCannotBeWritten();
    void pictures_data();
    void pictures();
    void pictureLaterEndsWithItsReceiver();
    void pictureLaterAsksTheKeyringOnlyForCredentials();
    void pictureLaterWaitsForASlowKeyringWithoutBlocking();
    void pictureLaterLeavesTheRefusalToItsCaller();
    void refusalOpensOneMessageAtATime();
    void answersPastTheLimit_data();
    void answersPastTheLimit();
    void proxySettings_data();
    void proxySettings();
    void passwordInKeyringOrFallback();
    void keyringComingBackGetsTheNewest_data();
    void keyringComingBackGetsTheNewest();
    void writesThatTakeTheirTimeKeepTheNewest();
    void failedWriteKeepsTheNewest_data();
    void failedWriteKeepsTheNewest();
    void typedPasswordIsKeptOnlyWhole();
    void endGivesAWriteOnItsWayAGrace_data();
    void endGivesAWriteOnItsWayAGrace();

private:
    // The full loopback address of a path on the fixture, for direct fetches.
    QString url(const QString &path) const { return m_fixture.localUrl(path).toString(); }
    // Sets manual proxy mode pointing at the fixture itself, so the fixture answers both as the
    // proxy and as the site behind it.
    void useProxy(const QString &auth, const QString &user, const QString &password);

    pnTest::TempDataHome m_home;
    HttpFixture m_fixture;
    // Rebuilt in init and released in cleanup, so each case records only its own message boxes.
    std::unique_ptr<pnTest::SeamRecorder> m_seams;
    // The in-memory keyring that the fake read and write in initTestCase use; init empties it.
    QMap<QString, QString> m_keyring;
    // When false, the fake keyring behaves as absent: reads give nothing and writes report
    // failure, so the password falls back to the database.
    bool m_keyringAnswers = true;
    // Counts keyring reads; pictureLaterAsksTheKeyringOnlyForCredentials expects reads only when
    // credentials go with the request.
    int m_keyringReads = 0;
    // Counts calls of the connection-settings opener, that is, how often a proxy's refusal sent
    // the user to the settings.
    int m_settingsOpened = 0;
};

void TestHttpFetch::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_fixture.isListening());
    pnTest::prepareProgram();
    // Answers at once, on the caller's thread, from m_keyring; it gives nullopt for a missing key
    // or while the keyring is switched off.
    keyring().read = [this](const QString &key, auto done) {
        ++m_keyringReads;
        done(m_keyringAnswers && m_keyring.contains(key) ? std::optional<QString>(m_keyring.value(key)) : std::nullopt);
    };
    // Stores the secret only while the keyring answers, and reports success or failure through
    // done at once.
    keyring().write = [this](const QString &key, const QString &secret, auto done) {
        if (m_keyringAnswers)
            m_keyring.insert(key, secret);
        done(m_keyringAnswers);
    };
    setConnectionSettingsOpener([this] { ++m_settingsOpened; });
}

void TestHttpFetch::init()
{
    m_seams = std::make_unique<pnTest::SeamRecorder>();
    m_fixture.clearRoutes();
    m_fixture.clearRequests();
    m_fixture.setTls(HttpFixture::TlsScope::none);
    // TLS is switched off and no test authority is trusted, so only the cases that set them up
    // again use TLS.
    curlTransfer::setTestCertificateAuthority({});
    m_keyring.clear();
    m_keyringAnswers = true;
    m_settingsOpened = 0;
    setTimeoutOverride(0);
    // Every proxy preference is blanked, then iProxy is set to "1". The proxySettings rows show
    // that mode "1" leaves useProxy false, so each case starts with no proxy.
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
    // Mode "3" is manual; the proxySettings rows show it is the only mode that takes the server
    // and port from the store.
    modPrefsStore::savePrefsData(QStringLiteral("iProxy"), QStringLiteral("3"));
    modPrefsStore::savePrefsData(QStringLiteral("sProxyServer"), QStringLiteral("127.0.0.1"));
    modPrefsStore::savePrefsData(QStringLiteral("iProxyPort"), QString::number(m_fixture.port()));
    modPrefsStore::savePrefsData(QStringLiteral("bProxyAuth"), auth);
    modPrefsStore::savePrefsData(QStringLiteral("sProxyUser"), user);
    // Goes through the fake keyring, which stores the password in m_keyring while it answers.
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
    // Ten redirects are followed and an eleventh is refused, so the limit is exactly ten.
    QTest::newRow("eleven") << 11 << false << "Connection Error - Too many redirects";
}

void TestHttpFetch::redirectChain()
{
    QFETCH(int, hops);
    QFETCH(bool, relative);
    QFETCH(QString, expected);
    for (int i = 0; i < hops; ++i) {
        // Hop i points to hop i+1, and the last hop points to "/end".
        const QString next = i + 1 < hops ? QStringLiteral("/hop/%1").arg(i + 1) : QStringLiteral("/end");
        // The relative form strips the slash and "hop/": "/hop/2" becomes "2" and "/end" becomes
        // "end", each resolved against the hop that sends it.
        const QString location = relative ? next.mid(1).replace(QLatin1String("hop/"), QString()) : url(next);
        // Even hops answer 302 and odd hops 301, so both statuses are followed within one chain.
        m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/hop/%1").arg(i),
                           HttpReply::redirect(location.toUtf8(), i % 2 ? 301 : 302));
    }
    if (relative) // "2" from "/hop/1" resolves to "/hop/2"; "end" to "/hop/end"
        m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/hop/end"), HttpReply::html("the end"));
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/end"), HttpReply::html("the end"));

    const QString first = hops ? url(QStringLiteral("/hop/0")) : url(QStringLiteral("/end"));
    QCOMPARE(getURLSource(first, {}, 0, 5), expected);
    // Requests are one per followed hop plus the final page. With 11 hops that is qMin(11, 10) + 1
    // = 11: hop 10's redirect is the eleventh and is refused without being requested.
    QCOMPARE(m_fixture.requestCount(), qMin(hops, 10) + 1);
}

void TestHttpFetch::redirectToSameAddressInOtherCase()
{
    // The target is the whole address in capitals. It is expected to count as the address just
    // fetched, so the fetch stops as an infinite redirect before a second request.
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/loop"),
                       HttpReply::redirect(url(QStringLiteral("/LOOP")).toUpper().toUtf8()));
    QCOMPARE(getURLSource(url(QStringLiteral("/loop")), {}, 0, 5),
             QStringLiteral("Connection Error - Infinite redirects"));
    QCOMPARE(m_fixture.requestCount(), 1);
}

void TestHttpFetch::redirectWithoutLocation_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("301") << 301;
    QTest::newRow("302") << 302;
}

void TestHttpFetch::redirectWithoutLocation()
{
    QFETCH(int, status);
    // A 301 or 302 without a Location header has nowhere to go; it gives a plain Connection Error,
    // with no further request.
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/nowhere"), HttpReply::html("Moved", status));
    QCOMPARE(getURLSource(url(QStringLiteral("/nowhere")), {}, 0, 5), QStringLiteral("Connection Error"));
    QCOMPARE(m_fixture.requestCount(), 1);
}

void TestHttpFetch::oneDeadlineAcrossRedirects()
{
    // Ten hops of 2.5 s each: each hop alone is within the 3 s, the chain (25 s)
    // is not, and lies far enough beyond the bound that a busy machine's
    // slowness cannot be taken for it.
    for (int i = 0; i < 10; ++i)
        m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/slow/%1").arg(i),
                           HttpReply::redirect(QStringLiteral("/slow/%1").arg(i + 1).toUtf8()).withDelay(2500));
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/slow/10"), HttpReply::html("the end"));
    QElapsedTimer clock;
    clock.start();
    // A single 3 s time-out covers the whole chain, not each hop.
    QCOMPARE(getURLSource(url(QStringLiteral("/slow/0")), {}, 0, 3), QStringLiteral("Connection Error"));
    QVERIFY2(clock.elapsed() < 15000, qPrintable(QStringLiteral("took %1 ms").arg(clock.elapsed())));
    // At 2.5 s a hop, only about two requests can begin within 3 s; four leaves room for a slow
    // machine.
    QVERIFY(m_fixture.requestCount() <= 4);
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
        // Takes a free port and closes it again, so that nothing listens on the address that is
        // fetched.
        QTcpServer reserve;
        QVERIFY(reserve.listen(QHostAddress::LocalHost));
        address = QStringLiteral("http://127.0.0.1:%1/x").arg(reserve.serverPort());
        reserve.close();
    } else if (kind == QLatin1String("silent")) {
        // Accepts the connection but never answers, so only the 1 s time-out ends the fetch.
        m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/x"), HttpReply::silence());
    } else if (kind == QLatin1String("hangup")) {
        m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/x"), HttpReply::close());
    } else if (kind == QLatin1String("file")) {
        QFile secret(m_home.programFile(QStringLiteral("secret.txt")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("private");
        secret.close();
        // A redirect to a local file: a Connection Error shows that the file's contents are never
        // fetched.
        m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/x"),
                           HttpReply::redirect(QUrl::fromLocalFile(secret.fileName()).toEncoded()));
    } else {
        // A file address given directly, rather than by redirect, must fail in the same way.
        address = QUrl::fromLocalFile(m_home.programFile(QStringLiteral("prefs.rsd"))).toString();
    }
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(getURLSource(address, {}, 0, 1), QStringLiteral("Connection Error"));
    // With a 1 s time-out, 8 s is a generous bound that still catches a fetch that waited far
    // longer.
    QVERIFY2(clock.elapsed() < 8000, "the time-out of 1 s was not kept");
    // The picture fetch must fail the same way for every kind of address.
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
    // Only no reply counts as an error: a 404 or a 500 still returns its body as the result.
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
    // Builds text of exactly 5000 bytes, which the check of the whole reply compares against.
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
    // Each case runs twice, directly and through the proxy.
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
    // Through the proxy the site is a host name that only the fixture, acting as proxy, serves.
    const QString address = proxy ? QStringLiteral("http://kids.example/cut") : url(QStringLiteral("/cut"));

    QString log;
    const LogArea area = [&log](const QString &text) { log += text; };
    if (picture) {
        QVERIFY(getPictureSource(address, area, 0, 5).isNull());
    } else {
        QCOMPARE(getURLSource(address, area, 0, 5), QStringLiteral("Connection Error"));
    }
    // The log must end with the error as the result, not with the part of the body that came.
    QVERIFY2(log.endsWith(QStringLiteral("\n\nConnection Error\n")), qPrintable(log.right(200)));
    // An incomplete reply is not tried again.
    QCOMPARE(m_fixture.requestCount(), 1);

    // The same reply sent whole is taken.
    reply.cutAt = -1;
    // The same route with the cut removed sends the whole reply, so the failure above came from
    // the cut alone.
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/cut"), reply);
    if (picture)
        QCOMPARE(getPictureSource(address, {}, 0, 5).size(), QSize(64, 64));
    else
        QCOMPARE(getURLSource(address, {}, 0, 5).size(), 5000);
}

// Replies as they come over the wire (then the connection closes): only a
// well-formed whole one is an answer.
void TestHttpFetch::framing_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("expected");
    const QString error = kConnectionError;
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    // Two chunks, "Hello" and the 7 bytes ", world", the second carrying a chunk extension;
    // together they make "Hello, world".
    const QByteArray chunks = "5\r\nHello\r\n7;note=x\r\n, world\r\n";

    QTest::newRow("length, whole") << ok + "Content-Length: 5\r\n\r\nHello" << "Hello";
    // Content-Length bounds the body: only "He" is taken, and the bytes after it are dropped.
    QTest::newRow("length, bytes beyond it ignored") << ok + "Content-Length: 2\r\n\r\nHello" << "He";
    QTest::newRow("length zero") << ok + "Content-Length: 0\r\n\r\n" << "";
    // A repeated Content-Length is accepted only when both agree; the conflicting row below is
    // refused.
    QTest::newRow("length repeated alike") << ok + "Content-Length: 5\r\nContent-Length: 5\r\n\r\nHello" << "Hello";
    QTest::newRow("chunked, whole") << chunked + chunks + "0\r\n\r\n" << "Hello, world";
    QTest::newRow("chunked, with a trailer") << chunked + chunks + "0\r\nX-Sum: 1\r\n\r\n" << "Hello, world";
    // With neither a length nor chunking, the body runs until the connection closes.
    QTest::newRow("no length, ended by the close") << ok + "\r\nHello" << "Hello";
    QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << "";
    // An interim 100 answer is skipped, and the answer that follows it is the reply.
    QTest::newRow("interim answer first") << "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nHi"
                                          << "Hi";
    // Bare line feeds count as line ends in the status line and headers alike.
    QTest::newRow("bare line ends") << QByteArray("HTTP/1.1 200 OK\nContent-Length: 2\n\nHi") << "Hi";

    QTest::newRow("length, closed early") << ok + "Content-Length: 5000\r\n\r\nHello" << error;
    QTest::newRow("length not a number") << ok + "Content-Length: five\r\n\r\nHello" << error;
    QTest::newRow("conflicting lengths") << ok + "Content-Length: 10\r\nContent-Length: 5\r\n\r\nHello" << error;
    QTest::newRow("length with a sign") << ok + "Content-Length: +5\r\n\r\nHello" << error;
    QTest::newRow("chunked, last chunk missing") << chunked + chunks << error;
    QTest::newRow("chunked, last chunk without its empty line") << chunked + chunks + "0\r\n" << error;
    QTest::newRow("chunked, closed inside a chunk") << chunked + "5\r\nHel" << error;
    QTest::newRow("chunked, bad size") << chunked + "zz\r\nHello\r\n0\r\n\r\n" << error;
    // Size 2 takes "He", and the line end then expected is "llo", so the chunk is refused.
    QTest::newRow("chunked, data longer than its size") << chunked + "2\r\nHello\r\n0\r\n\r\n" << error;
    QTest::newRow("chunk size 0x5") << chunked + "0x5\r\nHello\r\n0\r\n\r\n" << error;
    QTest::newRow("chunk size +5") << chunked + "+5\r\nHello\r\n0\r\n\r\n" << error;
    QTest::newRow("chunk size -0") << chunked + "-0\r\n\r\n" << error;
    QTest::newRow("unknown transfer coding") << ok + "Transfer-Encoding: xchunked\r\n\r\n5\r\nHello\r\n0\r\n\r\n"
                                             << error;
    QTest::newRow("status with a sign") << QByteArray("HTTP/1.1 +200 OK\r\nContent-Length: 5\r\n\r\nHello") << error;
    // A single 70 KiB header line passes the 64 KiB bound on headers.
    QTest::newRow("headers past 64 KiB in one piece")
        << ok + "X-Filler: " + QByteArray(70 * 1024, 'a') + "\r\nContent-Length: 5\r\n\r\nHello" << error;
    QTest::newRow("closed inside the headers") << ok + "Content-Le" << error;
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << error;

    // The status line's letter case changes none of the checks.
    const QByteArray lower = "http/1.1 200 OK\r\n";
    QTest::newRow("lower case, whole") << lower + "Content-Length: 5\r\n\r\nHello" << "Hello";
    QTest::newRow("lower case, chunked") << lower + "Transfer-Encoding: chunked\r\n\r\n" + chunks + "0\r\n\r\n"
                                         << "Hello, world";
    QTest::newRow("lower case, chunked, last chunk missing")
        << lower + "Transfer-Encoding: chunked\r\n\r\n" + chunks << error;
    QTest::newRow("lower case, length, closed early") << lower + "Content-Length: 5000\r\n\r\nHello" << error;
    QTest::newRow("lower case, conflicting lengths")
        << lower + "Content-Length: 10\r\nContent-Length: 5\r\n\r\nHello" << error;
    QTest::newRow("lower case, length not a number") << lower + "Content-Length: five\r\n\r\nHello" << error;
    QTest::newRow("lower case, unknown transfer coding")
        << lower + "Transfer-Encoding: xchunked\r\n\r\n5\r\nHello\r\n0\r\n\r\n" << error;
    QTest::newRow("mixed case, conflicting lengths")
        << QByteArray("Http/1.1 200 OK\r\nContent-Length: 10\r\nContent-Length: 5\r\n\r\nHello") << error;
    QTest::newRow("lower case interim answer, then conflicting lengths")
        << "http/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 10\r\nContent-Length: 5\r\n\r\nHello" << error;
    // A header folded onto a further line (obsolete line folding) is refused.
    QTest::newRow("length folded onto the next line") << ok + "Content-Length: 3\r\n 7\r\n\r\nabcdefg" << error;
    QTest::newRow("length's value on the folded line") << ok + "Content-Length:\r\n\t3\r\n\r\nabcdefg" << error;
    QTest::newRow("another header folded") << ok + "X-Note: one\r\n two\r\nContent-Length: 5\r\n\r\nHello" << error;
    QTest::newRow("lower case, length folded") << lower + "Content-Length: 3\r\n 7\r\n\r\nabcdefg" << error;
}

void TestHttpFetch::framing()
{
    QFETCH(QByteArray, wire);
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/wire"), HttpReply::raw(wire));
    // QTEST compares the result with the row's "expected" column.
    QTEST(getURLSource(url(QStringLiteral("/wire")), {}, 0, 5), "expected");
}

// A hostile server that never stops sending costs neither more memory than the
// caps allow nor more time than the fetch's time-out.
void TestHttpFetch::hostileRepliesAreBounded_data()
{
    QTest::addColumn<HttpReply>("reply");
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray interim = "HTTP/1.1 100 Continue\r\n\r\n";
    // Builds 4 MiB of interim answers ahead of a well-formed reply; the row still expects
    // Connection Error, so a finite flood before a good answer is refused as well.
    QByteArray flood;
    while (flood.size() < 4 * 1024 * 1024)
        flood += interim;
    QTest::newRow("endless bytes after the last chunk")
        << HttpReply::raw(chunked + "5\r\nhello\r\n0\r\n").thenEndless("a");
    QTest::newRow("endless bytes after a chunk's data") << HttpReply::raw(chunked + "5\r\nhello").thenEndless("a");
    QTest::newRow("an endless header") << HttpReply::raw("HTTP/1.1 200 OK\r\nX-Long: ").thenEndless("a");
    QTest::newRow("endless interim answers") << HttpReply::raw(interim).thenEndless(interim);
    QTest::newRow("4 MiB of interim answers, then the answer")
        << HttpReply::raw(flood + "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
}

void TestHttpFetch::hostileRepliesAreBounded()
{
    QFETCH(HttpReply, reply);
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/hostile"), reply);
    const qint64 before = peakMemory();
    QElapsedTimer clock;
    clock.start();
    // A 3 s time-out; the bounds below check that the fetch kept both it and the memory caps.
    QCOMPARE(getURLSource(url(QStringLiteral("/hostile")), {}, 0, 3), QStringLiteral("Connection Error"));
    QVERIFY2(clock.elapsed() < 15000, qPrintable(QStringLiteral("took %1 ms").arg(clock.elapsed())));
    const qint64 grown = peakMemory() - before;
    // The peak may grow by less than 64 MiB while an endless reply streams in.
    QVERIFY2(grown < 64 * 1024 * 1024, qPrintable(QStringLiteral("memory grew by %1 MiB").arg(grown >> 20)));
}

// A proxy that never stops sending, whatever it sends, holds a fetch no longer
// than its deadline: the refusal of a tunnel as much as an answer in proxy form.
void TestHttpFetch::hostileProxyKeepsTheDeadline_data()
{
    QTest::addColumn<bool>("tunnel"); // the reply answers the CONNECT of an https address
    QTest::addColumn<HttpReply>("reply");
    QTest::addColumn<bool>("refusal"); // the proxy's refusal came whole: it asks for credentials
    const QByteArray refusal = "HTTP/1.1 407 Proxy Authentication Required\r\n"
                               "Proxy-Authenticate: Basic realm=\"fixture\"\r\n";
    // Each chunk carries 0x400 bytes, so an endless chunked body never ends.
    const QByteArray chunks = "400\r\n" + QByteArray(0x400, 'a') + "\r\n";
    const struct {
        const char *name;
        HttpReply reply;
        bool refusalWhole; // for CONNECT: a refusal without a length has no body
    } cases[] = {
        {"407, chunked without end", HttpReply::raw(refusal + "Transfer-Encoding: chunked\r\n\r\n").thenEndless(chunks),
         false},
        {"407, under a huge length", HttpReply::raw(refusal + "Content-Length: 999999999999\r\n\r\n").thenEndless("a"),
         false},
        {"407, a body without a length", HttpReply::raw(refusal + "\r\n").thenEndless("a"), true},
        {"407, an endless header", HttpReply::raw(refusal + "X-Long: ").thenEndless("a"), false},
        {"407, endless header lines", HttpReply::raw(refusal).thenEndless("X-More: a\r\n"), false},
        {"endless interim answers",
         HttpReply::raw("HTTP/1.1 100 Continue\r\n\r\n").thenEndless("HTTP/1.1 100 Continue\r\n\r\n"), false},
    };
    // Only tunnel rows can be a whole refusal: for a CONNECT, a 407 without a length has no body,
    // while in proxy form that body runs until the close, which never comes.
    for (const auto &c : cases) {
        QTest::addRow("tunnel, %s", c.name) << true << c.reply << c.refusalWhole;
        QTest::addRow("proxy form, %s", c.name) << false << c.reply << false;
    }
}

void TestHttpFetch::hostileProxyKeepsTheDeadline()
{
    QFETCH(bool, tunnel);
    QFETCH(HttpReply, reply);
    QFETCH(bool, refusal);
    useProxy(QStringLiteral("False"), QString(), QString());
    if (tunnel)
        m_fixture.setConnectReply(reply);
    else
        m_fixture.setRoute(QStringLiteral("kids.example"), QStringLiteral("/page"), reply);
    const QString address = (tunnel ? QStringLiteral("https") : QStringLiteral("http"))
        + QStringLiteral("://kids.example/page");

    // A 2 s fetch: the bound is generous, but far below the minutes such a
    // proxy could hold it before.
    QElapsedTimer clock;
    clock.start();
    // A 2 s fetch, and the same for the picture below; both are bounded by 10 s.
    const QString result = getURLSource(address, {}, 0, 2);
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QStringLiteral("took %1 ms").arg(clock.elapsed())));
    clock.restart();
    QVERIFY(getPictureSource(address, {}, 0, 2).isNull());
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QStringLiteral("picture took %1 ms").arg(clock.elapsed())));
    if (refusal) {
        QCOMPARE(result, QStringLiteral("Authentication Required"));
        // A refusal opens the settings once for the text fetch and once for the picture fetch.
        QCOMPARE(m_settingsOpened, 2);
    } else {
        // No answer (or one past the limit), and no demand for credentials.
        QVERIFY2(result == kConnectionError || result == QStringLiteral("Connection Error - Reply too large"),
                 qPrintable(result));
        QCOMPARE(m_seams->messages, QStringList());
        QCOMPARE(m_settingsOpened, 0);
    }
}

// A status line in lower case is read like any other: its redirect is
// followed, and a picture sent with an error status is none.
void TestHttpFetch::lowerCaseStatusLineGetsTheChecks()
{
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/moved"),
                       HttpReply::raw("http/1.1 302 Found\r\nLocation: /end\r\nContent-Length: 0\r\n\r\n"));
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/end"), HttpReply::html("the end"));
    QCOMPARE(getURLSource(url(QStringLiteral("/moved")), {}, 0, 5), QStringLiteral("the end"));
    // Two requests: the lower-case 302 was followed to "/end".
    QCOMPARE(m_fixture.requestCount(), 2);

    const QByteArray png = pnTest::pngBytes({12, 7}, Qt::red);
    // The announced length matches the PNG, so the body is whole; only the status decides.
    const QByteArray head = "Content-Type: image/png\r\nContent-Length: " + QByteArray::number(png.size()) + "\r\n\r\n";
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/error.png"),
                       HttpReply::raw("http/1.1 500 Internal Server Error\r\n" + head + png));
    // A whole, valid PNG sent with status 500 is still no picture.
    QVERIFY(getPictureSource(url(QStringLiteral("/error.png")), {}, 0, 5).isNull());
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/fine.png"), HttpReply::raw("http/1.1 200 OK\r\n" + head + png));
    QCOMPARE(getPictureSource(url(QStringLiteral("/fine.png")), {}, 0, 5).size(), QSize(12, 7));
}

void TestHttpFetch::spacesBecomePercent20()
{
    // The route is the encoded path: spaces become %20, and the escaped slash stays %2F rather
    // than being decoded.
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/a%20b/c%2Fd?q=x%20y"), HttpReply::html("found"));
    QCOMPARE(getURLSource(url(QStringLiteral("/a b/c%2Fd?q=x y")), {}, 0, 5), QStringLiteral("found"));
    QCOMPARE(m_fixture.requests().constFirst().target, QByteArray("/a%20b/c%2Fd?q=x%20y"));
}

// An address as typed, with a stray "%" beside a space: each character is
// encoded once, so the page asked for is the page typed.
void TestHttpFetch::typedAddressEncodedOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("target");
    // A "%" not followed by two hex digits is itself encoded as %25, while a valid escape such as
    // %2F is kept as it stands.
    QTest::newRow("stray percent and a space") << "/a% b" << QByteArray("/a%25%20b");
    QTest::newRow("stray percent before letters") << "/100%zz off.html" << QByteArray("/100%25zz%20off.html");
    QTest::newRow("an escape kept beside a stray percent") << "/a%2Fb% c" << QByteArray("/a%2Fb%25%20c");
    QTest::newRow("in the query") << "/find?q=50% off&w=a b" << QByteArray("/find?q=50%25%20off&w=a%20b");
    QTest::newRow("percent at the end") << "/x y%" << QByteArray("/x%20y%25");
}

void TestHttpFetch::typedAddressEncodedOnce()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, target);
    m_fixture.setRoute(QStringLiteral("*"), QString::fromLatin1(target), HttpReply::html("found"));
    // Any other target gets a 404 "another page", so a target encoded twice or wrongly shows up as
    // a wrong result.
    m_fixture.setFallback(HttpReply::html("another page", 404));
    // As typed: not through QUrl, which would encode it first.
    const QString direct = QStringLiteral("http://127.0.0.1:%1").arg(m_fixture.port()) + typed;
    QCOMPARE(getURLSource(direct, {}, 0, 5), QStringLiteral("found"));
    QCOMPARE(m_fixture.requests().constFirst().target, target);

    // The same through the proxy, and for a picture.
    useProxy(QStringLiteral("False"), QString(), QString());
    m_fixture.clearRequests();
    getURLSource(QStringLiteral("http://kids.example") + typed, {}, 0, 5);
    // In proxy form the target is the absolute address, encoded the same way as the direct path.
    QCOMPARE(m_fixture.requests().constFirst().target, "http://kids.example" + target);
    m_fixture.clearRequests();
    getPictureSource(QStringLiteral("http://kids.example") + typed, {}, 0, 5);
    QCOMPARE(m_fixture.requests().constFirst().target, "http://kids.example" + target);
}

void TestHttpFetch::fetchStartedWhileWaitingKeepsBothBodies()
{
    // A timer (the banner's, say) fetches while another fetch waits for its answer.
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/slow"), HttpReply::html("slow body").withDelay(600));
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/fast"), HttpReply::html("fast body"));
    QString inner;
    // Fires while the slow fetch waits, so a second fetch runs inside the first one's wait; the
    // test expects each to keep its own body.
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
    // No proxy writes one "Proxy: None" line, then the blank lines and the result.
    QCOMPARE(log, QStringLiteral("Proxy: None\n\n\nhello\n"));

    // A followed redirect writes the lines of its own fetch first.
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/old"), HttpReply::redirect("/page"));
    log.clear();
    getURLSource(url(QStringLiteral("/old")), area, 0, 5);
    // The outer fetch writes its proxy line, the inner redirect fetch writes its whole log, and
    // then the outer one writes its result again.
    QCOMPARE(log, QStringLiteral("Proxy: None\nProxy: None\n\n\nhello\n\n\nhello\n"));
}

void TestHttpFetch::throughProxy_data()
{
    QTest::addColumn<QString>("auth");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("header");
    // With authentication "False", no header is sent even though a user and a password are stored.
    QTest::newRow("no authentication") << "False" << "user" << "pass" << QByteArray();
    QTest::newRow("user and password") << "True" << "user" << "pass" << QByteArray("Basic dXNlcjpwYXNz");
    // In manual mode "1" also switches authentication on.
    QTest::newRow("switched on by 1") << "1" << "user" << "pass" << QByteArray("Basic dXNlcjpwYXNz");
    // Empty credentials still send a header, with only the colon encoded.
    QTest::newRow("empty credentials") << "True" << "" << "" << QByteArray("Basic Og==");
    // A 70-character user makes base64 longer than 76 characters; it must come as one unwrapped
    // header value.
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
    // Through a proxy the request line carries the absolute address.
    QCOMPARE(request.requestLine, QByteArray("GET http://kids.example/page HTTP/1.1"));
    QCOMPARE(request.header("Proxy-Authorization"), header);

    QString expectedLog = QStringLiteral("Proxy Server: 127.0.0.1\nProxy Port: %1\n").arg(m_fixture.port());
    // The log shows only the scheme and masks the credentials.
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
    // The secure address must reach the proxy as a CONNECT to port 443 of the host.
    QVERIFY2(m_fixture.requests().constFirst().requestLine.startsWith("CONNECT kids.example:443 "),
             m_fixture.requests().constFirst().requestLine.constData());
}

// The proxy's credentials go the same way to the proxy with a plain request and
// with the CONNECT of a secure one: UTF-8, and also when both are empty.
void TestHttpFetch::proxyCredentialsAlikeOnBothRoads_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("ASCII") << "user" << "pass";
    QTest::newRow("non-ASCII password") << "mum" << QStringLiteral("p\u00e4ssw\u00f6rd \u20ac");
    QTest::newRow("empty user and password") << "" << "";
}

void TestHttpFetch::proxyCredentialsAlikeOnBothRoads()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    useProxy(QStringLiteral("True"), user, password);
    m_fixture.setRoute(QStringLiteral("kids.example"), QStringLiteral("/page"), HttpReply::html("via proxy"));
    QCOMPARE(getURLSource(QStringLiteral("http://kids.example/page"), {}, 0, 5), QStringLiteral("via proxy"));
    // The fixture refuses the tunnel; the CONNECT is what counts here.
    QCOMPARE(getURLSource(QStringLiteral("https://kids.example/page"), {}, 0, 5), QStringLiteral("Connection Error"));

    const QList<pnTest::HttpRequest> requests = m_fixture.requests();
    // One GET in proxy form and then one CONNECT, in that order.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).method, QByteArray("GET"));
    QCOMPARE(requests.at(1).method, QByteArray("CONNECT"));
    QCOMPARE(requests.at(0).header("Proxy-Authorization"), basic(user, password));
    // The CONNECT carries the same UTF-8 Basic header as the plain request.
    QCOMPARE(requests.at(1).header("Proxy-Authorization"), basic(user, password));
}

void TestHttpFetch::proxyDemandingCredentials()
{
    useProxy(QStringLiteral("False"), QString(), QString());
    // The proxy answers the request in proxy form with a 407 and a challenge.
    m_fixture.setRoute(QStringLiteral("kids.example"), QStringLiteral("/page"),
                       HttpReply::html("<html>denied</html>", 407)
                           .withHeader("Proxy-Authenticate", "Basic realm=\"fixture\""));
    QCOMPARE(getURLSource(QStringLiteral("http://kids.example/page"), {}, 0, 5),
             QStringLiteral("Authentication Required"));
    QCOMPARE(m_seams->messages,
             QStringList{QStringLiteral("Your proxy requires authentication.  Please configure your proxy "
                                        "settings and try again.")});
    // The refusal opens the connection settings once.
    QCOMPARE(m_settingsOpened, 1);

    QVERIFY(getPictureSource(QStringLiteral("http://kids.example/page"), {}, 0, 5).isNull());
    // A later picture fetch shows the message again and opens the settings a second time.
    QCOMPARE(m_seams->messages.size(), 2);
    QCOMPARE(m_settingsOpened, 2);
}

// A picture fetched without waiting tells nobody of a proxy's refusal: its
// caller hears of it and decides.
void TestHttpFetch::pictureLaterLeavesTheRefusalToItsCaller()
{
    useProxy(QStringLiteral("False"), QString(), QString());
    m_fixture.setRoute(QStringLiteral("pics.example"), QStringLiteral("/p.png"),
                       HttpReply::html("<html>denied</html>", 407));
    QObject context;
    std::optional<LaterPicture> later;
    // A fetch that does not wait, with a 5 s time-out; the callback is tied to context.
    getPictureLater(QStringLiteral("http://pics.example/p.png"), 5, &context,
                    [&](const LaterPicture &got) { later = got; });
    // QTRY processes events for up to 10 s until the answer arrives.
    QTRY_VERIFY_WITH_TIMEOUT(later.has_value(), 10000);
    QVERIFY(later->proxyRefused);
    QVERIFY(later->picture.isNull());
    // The refusal is reported to the caller only: no message box and no settings opened.
    QCOMPARE(m_seams->messages, QStringList{});
    QCOMPARE(m_settingsOpened, 0);

    // The site's own 407 is no refusal of the proxy.
    modPrefsStore::savePrefsData(QStringLiteral("iProxy"), QStringLiteral("0"));
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/p.png"), HttpReply::html("<html>denied</html>", 407));
    later.reset();
    getPictureLater(url(QStringLiteral("/p.png")), 5, &context, [&](const LaterPicture &got) { later = got; });
    QTRY_VERIFY_WITH_TIMEOUT(later.has_value(), 10000);
    // The site's own 407 is not marked as a proxy refusal.
    QVERIFY(!later->proxyRefused);
}

// While the message of a proxy's refusal is open, a further refusal adds no
// second one over it; once it is answered, the next refusal is told again.
void TestHttpFetch::refusalOpensOneMessageAtATime()
{
    useProxy(QStringLiteral("False"), QString(), QString());
    m_fixture.setRoute(QStringLiteral("kids.example"), QStringLiteral("/page"),
                       HttpReply::html("<html>denied</html>", 407));
    int open = 0;
    int mostOpen = 0;
    // Stands in for a modal message box: while it is "open", a second fetch meets the same
    // refusal.
    m_seams->setMessageHandler([&](const QString &) {
        ++open;
        mostOpen = qMax(mostOpen, open);
        // The first message's handler fetches again; that fetch must return the refusal without
        // opening a second message.
        if (open == 1) // nobody has answered yet when the next refusal comes
            QCOMPARE(getURLSource(QStringLiteral("http://kids.example/page"), {}, 0, 5),
                     QStringLiteral("Authentication Required"));
        --open;
    });
    QCOMPARE(getURLSource(QStringLiteral("http://kids.example/page"), {}, 0, 5),
             QStringLiteral("Authentication Required"));
    // Never more than one message open at a time.
    QCOMPARE(mostOpen, 1);
    QCOMPARE(m_seams->messages.size(), 1);
    showProxyRefusal();
    QCOMPARE(m_seams->messages.size(), 2);
    // Settings were opened for the first message and for the one showProxyRefusal showed, not for
    // the refusal met while the first was open.
    QCOMPARE(m_settingsOpened, 2);
}

void TestHttpFetch::tunnelRefusedForCredentials_data()
{
    QTest::addColumn<bool>("challenge"); // the 407 names a scheme (Proxy-Authenticate)
    QTest::newRow("with a challenge") << true;
    QTest::newRow("without a challenge") << false;
}

void TestHttpFetch::tunnelRefusedForCredentials()
{
    QFETCH(bool, challenge);
    useProxy(QStringLiteral("False"), QString(), QString());
    HttpReply refusal = HttpReply::html("<html>denied</html>", 407);
    if (challenge)
        refusal.withHeader("Proxy-Authenticate", "Basic realm=\"fixture\"");
    m_fixture.setConnectReply(refusal);
    // A 407 to a CONNECT counts as the proxy's refusal with or without a challenge.
    QCOMPARE(getURLSource(QStringLiteral("https://kids.example/page"), {}, 0, 5),
             QStringLiteral("Authentication Required"));
    QCOMPARE(m_seams->messages.size(), 1);
    QCOMPARE(m_settingsOpened, 1);
    QVERIFY(getPictureSource(QStringLiteral("https://kids.example/page"), {}, 0, 5).isNull());
    // The picture fetch is refused too and opens the settings a second time.
    QCOMPARE(m_settingsOpened, 2);
}

// A 407 is the proxy's only when the proxy gave it: to a request in proxy form
// or to the CONNECT of a tunnel. One from the site itself (no proxy set, or
// inside a tunnel) is an error status like any other.
void TestHttpFetch::sitesOwn407IsAnErrorStatus_data()
{
    QTest::addColumn<bool>("viaTunnel");
    QTest::newRow("no proxy set") << false;
    QTest::newRow("inside a tunnel") << true;
}

void TestHttpFetch::sitesOwn407IsAnErrorStatus()
{
    QFETCH(bool, viaTunnel);
    const QByteArray png = pnTest::pngBytes({4, 4}, Qt::red);
    // The site itself, not the proxy, answers with a 407 and a challenge, for both the page and
    // the picture.
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/page"),
                       HttpReply::html("<html>the site's own</html>", 407)
                           .withHeader("Proxy-Authenticate", "Basic realm=\"site\""));
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/pic.png"),
                       HttpReply::data(png, "image/png", 407).withHeader("Proxy-Authenticate", "Basic realm=\"site\""));
    QString base = m_fixture.localUrl(QStringLiteral("/")).toString();
    // Through a tunnel the fixture's 200 opens the way and it then speaks TLS with the trusted
    // server certificate, so the site's 407 arrives inside the tunnel.
    if (viaTunnel) {
        useProxy(QStringLiteral("True"), QStringLiteral("mum"), QStringLiteral("pw"));
        m_fixture.setTls(HttpFixture::TlsScope::tunnels, certificate(QStringLiteral("server")),
                         privateKey(QStringLiteral("server")));
        m_fixture.setConnectReply(HttpReply::html("", 200));
        curlTransfer::setTestCertificateAuthority(tlsFile(QStringLiteral("ca.pem")));
        base = QStringLiteral("https://kids.example/");
    }
    // The site's 407 body is returned like any error status's body.
    QCOMPARE(getURLSource(base + QStringLiteral("page"), {}, 0, 5), QStringLiteral("<html>the site's own</html>"));
    QVERIFY(getPictureSource(base + QStringLiteral("pic.png"), {}, 0, 5).isNull());
    QCOMPARE(m_seams->messages, QStringList());
    // No message box and no settings opened: this 407 is not the proxy's.
    QCOMPARE(m_settingsOpened, 0);
}

// https is taken only from a peer whose certificate a trusted authority signed
// for the host asked for.
void TestHttpFetch::secureFetchVerifiesThePeer_data()
{
    QTest::addColumn<QString>("served"); // the certificate the server shows
    QTest::addColumn<bool>("trustTestAuthority");
    QTest::addColumn<bool>("taken");
    QTest::newRow("signed by a trusted authority") << "server" << true << true;
    // Without the test authority trusted, the same certificate is refused.
    QTest::newRow("signed by an authority the system does not know") << "server" << false << false;
    QTest::newRow("self-signed") << "selfsigned" << true << false;
    QTest::newRow("for another host") << "wronghost" << true << false;
}

void TestHttpFetch::secureFetchVerifiesThePeer()
{
    QFETCH(QString, served);
    QFETCH(bool, trustTestAuthority);
    QFETCH(bool, taken);
    // A fixture of its own that speaks TLS on every connection, with the row's certificate.
    HttpFixture secure;
    QVERIFY(secure.isListening());
    // A null certificate or key means a resource failed to load; the check stops the row before it
    // could pass by accident.
    QVERIFY(!certificate(served).isNull() && !privateKey(served).isNull());
    secure.setTls(HttpFixture::TlsScope::everyConnection, certificate(served), privateKey(served));
    secure.setRoute(QStringLiteral("*"), QStringLiteral("/page"), HttpReply::html("secret page"));
    if (trustTestAuthority)
        curlTransfer::setTestCertificateAuthority(tlsFile(QStringLiteral("ca.pem")));

    const QString address = QStringLiteral("https://127.0.0.1:%1/page").arg(secure.port());
    QCOMPARE(getURLSource(address, {}, 0, 5), taken ? QStringLiteral("secret page") : kConnectionError);
    // A refused peer never sees the request.
    QCOMPARE(secure.requestCount(), taken ? 1 : 0);
}

void TestHttpFetch::secureTunnelWithCredentials()
{
    const QString password = QStringLiteral("p\u00e4ssw\u00f6rd");
    useProxy(QStringLiteral("True"), QStringLiteral("mum"), password);
    // TLS is spoken only inside tunnels, after the fixture's 200 to the CONNECT.
    m_fixture.setTls(HttpFixture::TlsScope::tunnels, certificate(QStringLiteral("server")),
                     privateKey(QStringLiteral("server")));
    m_fixture.setConnectReply(HttpReply::html("", 200));
    m_fixture.setRoute(QStringLiteral("kids.example"), QStringLiteral("/page"), HttpReply::html("secret page"));
    curlTransfer::setTestCertificateAuthority(tlsFile(QStringLiteral("ca.pem")));

    QCOMPARE(getURLSource(QStringLiteral("https://kids.example/page"), {}, 0, 5), QStringLiteral("secret page"));
    const QList<pnTest::HttpRequest> requests = m_fixture.requests();
    QCOMPARE(requests.size(), 2);
    QVERIFY2(requests.at(0).requestLine.startsWith("CONNECT kids.example:443 "), requests.at(0).requestLine.constData());
    // The tunnel's CONNECT carries the non-ASCII password in UTF-8.
    QCOMPARE(requests.at(0).header("Proxy-Authorization"), basic(QStringLiteral("mum"), password));
    // Inside the tunnel the site gets an ordinary request, without the proxy's credentials.
    QCOMPARE(requests.at(1).requestLine, QByteArray("GET /page HTTP/1.1"));
    QCOMPARE(requests.at(1).host, QStringLiteral("kids.example"));
    QCOMPARE(requests.at(1).header("Proxy-Authorization"), QByteArray());
    // The site is asked for the body without compression.
    QCOMPARE(requests.at(1).header("Accept-Encoding"), QByteArray("identity"));
}

void TestHttpFetch::badProxyPort_data()
{
    // Each row's port is invalid; a valid one would let the fetch reach the fixture.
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
    // A fallback route catches any request that might reach the fixture by mistake.
    m_fixture.setFallback(HttpReply::html("should not be reached"));
    QCOMPARE(getURLSource(QStringLiteral("http://kids.example/page"), {}, 0, 2), QStringLiteral("Connection Error"));
    // No request may reach the fixture, by the proxy or directly.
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
    // The log names the missing server, and the fetch gives up there instead of going out
    // directly.
    QCOMPARE(log, QStringLiteral("No proxy server is set\n\n\nConnection Error\n"));
    QVERIFY(getPictureSource(url(QStringLiteral("/direct")), {}, 0, 2).isNull());
    // Neither the page nor the picture reached the fixture.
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
    // Times each action, so that allWithinAMoment can show that none waited on the held file.
    pnTest::ActionClock timed;
    {
        // Holds the prefs file for the length of the block, with the proxy settings already
        // stored.
        pnTest::StoreHold hold(modPrefsStore::DBPrefs);
        QVERIFY(hold.isHeld());
        result = timed([] { return getURLSource(QStringLiteral("http://kids.example/page"), {}, 0, 5); });
    }
    QCOMPARE(result, QStringLiteral("via proxy"));
    QCOMPARE(m_fixture.requestCount(), 1);
    const pnTest::HttpRequest request = m_fixture.requests().constFirst();
    QCOMPARE(request.requestLine, QByteArray("GET http://kids.example/page HTTP/1.1"));
    // The credentials stored before the hold still go with the request.
    QCOMPARE(request.header("Proxy-Authorization"), "Basic " + QByteArray("mum:pw").toBase64());
    QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
}

void TestHttpFetch::dataFolderThatCannotBeWritten()
{
    // A plain file stands where the program data folder should be (as root, a
    // read-only folder would still be written); the settings stay where they are.
    pnTest::TempDataHome blocked;
    // Opening the folder's path for writing creates a plain file there.
    QFile file(blocked.programFolder());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/page"), HttpReply::html("hello"));
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/thumb.png"),
                       HttpReply::data(pnTest::pngBytes({5, 5}, Qt::green), "image/png"));

    QCOMPARE(getURLSource(url(QStringLiteral("/page")), {}, 0, 5), QStringLiteral("hello"));
    QCOMPARE(getPictureSource(url(QStringLiteral("/thumb.png")), {}, 0, 5).size(), QSize(5, 5));
    // The file still stands: the fetches did not replace it with a folder.
    QVERIFY(QFileInfo(blocked.programFolder()).isFile());
}

void TestHttpFetch::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isPicture");
    QTest::newRow("direct") << "/thumb.png" << true;
    QTest::newRow("through one redirect") << "/moved.png" << true;
    QTest::newRow("an HTML page") << "/page" << false;
    QTest::newRow("a missing picture") << "/nothing.png" << false;
    QTest::newRow("a picture served with an error status") << "/error.png" << false;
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
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/error.png"), HttpReply::data(png, "image/png", 404));

    const QImage picture = getPictureSource(url(path), {}, 0, 5);
    QCOMPARE(!picture.isNull(), isPicture);
    if (isPicture) {
        QCOMPARE(picture.size(), QSize(12, 7));
        // A pixel of the decoded picture keeps the colour that was sent.
        QCOMPARE(QColor(picture.pixel(3, 3)), QColor(Qt::red));
    }
    // A picture one byte longer than its fetch's limit is dropped.
    if (isPicture) {
        // The last argument is the fetch's size limit: exactly png.size() bytes passes, and one
        // byte less refuses the same picture.
        QVERIFY(!getPictureSource(url(path), {}, 0, 5, png.size()).isNull());
        QVERIFY(getPictureSource(url(path), {}, 0, 5, png.size() - 1).isNull());
    }

    // Fetched without waiting, the same answer comes later, on this thread.
    QObject context;
    std::optional<QImage> later;
    // The callback must run on the thread of context, the receiver.
    getPictureLater(url(path), 5, &context, [&](const LaterPicture &got) {
        QCOMPARE(QThread::currentThread(), context.thread());
        later = got.picture;
    });
    // Not called before getPictureLater returns, even when the answer is ready.
    QVERIFY(!later);
    QTRY_VERIFY_WITH_TIMEOUT(later.has_value(), 10000);
    // The later fetch returns the same picture as the fetch that waited, or the same null.
    QCOMPARE(*later, picture);
}

// A fetch made without waiting whose receiver goes first ends, and brings
// nothing to anyone; the others still come.
void TestHttpFetch::pictureLaterEndsWithItsReceiver()
{
    // Each reply waits 1.5 s, long enough to delete a receiver while its fetch runs.
    m_fixture.setRoute(QStringLiteral("*"), QStringLiteral("/slow.png"),
                       HttpReply::data(pnTest::pngBytes({4, 4}, Qt::red), "image/png").withDelay(1500));
    auto gone = std::make_unique<QObject>();
    QObject stays;
    int goneCalls = 0;
    std::optional<QImage> kept;
    getPictureLater(url(QStringLiteral("/slow.png")), 5, gone.get(), [&](const LaterPicture &) { ++goneCalls; });
    getPictureLater(url(QStringLiteral("/slow.png")), 5, &stays, [&](const LaterPicture &got) { kept = got.picture; });
    // Waits until both requests are at the fixture, so that gone is deleted in the middle of its
    // fetch.
    QVERIFY(m_fixture.waitForRequestCount(2));
    gone.reset();
    QTRY_VERIFY_WITH_TIMEOUT(kept.has_value(), 10000);
    QCOMPARE(kept->size(), QSize(4, 4));
    // A further 300 ms gives a late callback time to show itself.
    QTest::qWait(300);
    QCOMPARE(goneCalls, 0);
    // An address that cannot be fetched answers from the event loop, not at once.
    std::optional<QImage> none;
    // An ftp address cannot be fetched, yet the answer still comes later from the event loop.
    getPictureLater(QStringLiteral("ftp://pics.example/a.png"), 5, &stays,
                    [&](const LaterPicture &got) { none = got.picture; });
    QVERIFY(!none);
    QTRY_VERIFY_WITH_TIMEOUT(none.has_value(), 5000);
    QVERIFY(none->isNull());
}

// A fetch made without waiting asks the keyring (which may keep its caller
// waiting) only when the proxy's credentials go with the request.
void TestHttpFetch::pictureLaterAsksTheKeyringOnlyForCredentials()
{
    m_fixture.setRoute(QStringLiteral("pics.example"), QStringLiteral("/p.png"),
                       HttpReply::data(pnTest::pngBytes({4, 4}, Qt::red), "image/png"));
    QObject context;
    // The same fetch is run once without authentication and once with it.
    for (const bool auth : {false, true}) {
        useProxy(auth ? QStringLiteral("True") : QStringLiteral("False"), QStringLiteral("kim"),
                 QStringLiteral("secret"));
        m_fixture.clearRequests();
        m_keyringReads = 0;
        std::optional<QImage> later;
        getPictureLater(QStringLiteral("http://pics.example/p.png"), 5, &context,
                        [&](const LaterPicture &got) { later = got.picture; });
        QTRY_VERIFY_WITH_TIMEOUT(later.has_value(), 10000);
        QVERIFY(!later->isNull());
        // The keyring is read only when the request carries credentials.
        QCOMPARE(m_keyringReads > 0, auth);
        const QList<pnTest::HttpRequest> requests = m_fixture.requestsTo(QStringLiteral("pics.example"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().header("Proxy-Authorization"),
                 auth ? QByteArray("Basic " + QByteArray("kim:secret").toBase64()) : QByteArray());
    }
}

// A keyring that takes its time keeps nobody waiting: the fetch sets out, the
// caller's thread goes on, and the password goes with the request once the
// keyring has answered.
void TestHttpFetch::pictureLaterWaitsForASlowKeyringWithoutBlocking()
{
    m_fixture.setRoute(QStringLiteral("pics.example"), QStringLiteral("/p.png"),
                       HttpReply::data(pnTest::pngBytes({4, 4}, Qt::red), "image/png"));
    useProxy(QStringLiteral("True"), QStringLiteral("kim"), QStringLiteral("secret"));
    std::function<void()> answer;
    const auto restore = qScopeGuard([answersNow = keyring().read] { keyring().read = answersNow; });
    // A slow keyring: it keeps the callback and answers only when the test calls answer with the
    // password "slow".
    keyring().read = [&](const QString &, std::function<void(std::optional<QString>)> done) {
        answer = [done] { done(QStringLiteral("slow")); };
    };
    QObject context;
    std::optional<QImage> later;
    QElapsedTimer clock;
    clock.start();
    getPictureLater(QStringLiteral("http://pics.example/p.png"), 5, &context,
                    [&](const LaterPicture &got) { later = got.picture; });
    // getPictureLater returns almost at once, while the keyring has not answered.
    QVERIFY(clock.elapsed() < 1000);
    QTest::qWait(300);
    QVERIFY(answer);
    // No request went out yet: the fetch waits for the keyring before sending.
    QCOMPARE(m_fixture.requestsTo(QStringLiteral("pics.example")).size(), 0);
    answer();
    QTRY_VERIFY_WITH_TIMEOUT(later.has_value(), 10000);
    QVERIFY(!later->isNull());
    // The request carries the password the keyring gave late.
    QCOMPARE(m_fixture.requestsTo(QStringLiteral("pics.example")).value(0).header("Proxy-Authorization"),
             QByteArray("Basic " + QByteArray("kim:slow").toBase64()));

    // A receiver gone before the keyring answers brings nothing to anyone.
    auto gone = std::make_unique<QObject>();
    int calls = 0;
    // Cleared, so the check below shows that this fetch asked the keyring again.
    answer = {};
    getPictureLater(QStringLiteral("http://pics.example/p.png"), 5, gone.get(), [&](const LaterPicture &) { ++calls; });
    QVERIFY(answer);
    gone.reset();
    // The keyring answers after the receiver is gone.
    answer();
    QTest::qWait(300);
    QCOMPARE(calls, 0);
}

void TestHttpFetch::answersPastTheLimit_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("limit"); // 0: the fetch's own
    QTest::addColumn<bool>("chunked"); // no length announced
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<bool>("taken");
    // One byte over the default text limit.
    const QByteArray big(kTextFetchLimit + 1, 'x');
    QTest::newRow("one byte past the text limit") << big << qint64(0) << false << false << false;
    QTest::newRow("past the limit, through the proxy") << big << qint64(0) << false << true << false;
    QTest::newRow("past the limit, length not announced") << big << qint64(0) << true << false << false;
    // Exactly the limit is still taken.
    QTest::newRow("at the text limit") << big.left(kTextFetchLimit) << qint64(0) << false << false << true;
    QTest::newRow("past a list's limit") << QByteArray(kListFetchLimit + 1, 'x') << kListFetchLimit << false
                                         << false << false;
    // A limit the caller gives holds for chunked replies too: 1001 bytes are refused, 1000 taken.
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
    // A limit of 0 uses the fetch's own default, with a 10 s time-out in both branches.
    const QString result = limit ? getURLSource(address, area, 0, 10, limit) : getURLSource(address, area, 0, 10);
    if (taken) {
        QCOMPARE(result.size(), body.size());
    } else {
        QCOMPARE(result, QStringLiteral("Connection Error - Reply too large"));
        // The log ends with the size error as the result.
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
    // In mode "1" only a case-insensitive "True" switches authentication on.
    QTest::newRow("automatic, auth True in capitals") << "1" << "8080" << "TRUE" << false << "given" << 7 << true;
    QTest::newRow("automatic, auth 1 is not True") << "1" << "8080" << "1" << false << "given" << 7 << false;
    QTest::newRow("unknown mode") << "2" << "8080" << "False" << true << "given" << 7 << false;
    QTest::newRow("empty mode") << "" << "8080" << "False" << true << "given" << 7 << false;
    QTest::newRow("manual") << "3" << "8080" << "False" << true << "proxy.example" << 8080 << false;
    // In manual mode "1" and "-1" also switch authentication on, unlike in mode "1".
    QTest::newRow("manual, auth 1") << "3" << "3128" << "1" << true << "proxy.example" << 3128 << true;
    QTest::newRow("manual, auth -1") << "3" << "3128" << "-1" << true << "proxy.example" << 3128 << true;
    // A port that is not a number reads as 0, and "yes" does not switch authentication on.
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
    // The password is read only in manual mode.
    QCOMPARE(password, mode == QLatin1String("3") ? QStringLiteral("s3cret") : QString());
}

void TestHttpFetch::passwordInKeyringOrFallback()
{
    // A keyring answers: the secret goes there and any copy in the database goes away.
    modPrefsStore::savePrefsData(QStringLiteral("sProxyPass"), QStringLiteral("old plain"));
    storeProxyPassword(QStringLiteral("first"));
    QCOMPARE(m_keyring.value(QStringLiteral("sProxyPass")), QStringLiteral("first"));
    // The default "absent" does not come back; the entry is there but emptied.
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPass"), QStringLiteral("absent")), QString());
    QCOMPARE(readProxyPassword(), QStringLiteral("first"));

    // No keyring: the database keeps it.
    m_keyringAnswers = false;
    // With the keyring absent the store falls back to the database.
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
    // Goes into the keyring while it answers.
    storeProxyPassword(QStringLiteral("first"));
    // Changed while the keyring is away: the database holds the newest value.
    m_keyringAnswers = false;
    storeProxyPassword(newest);
    QCOMPARE(readProxyPassword(), newest);

    // The keyring answers again: the newest value wins, moves there, and the
    // database copy is cleared.
    m_keyringAnswers = true;
    // The first read after the keyring returns moves the newest value back into it.
    QCOMPARE(readProxyPassword(), newest);
    QCOMPARE(m_keyring.value(QStringLiteral("sProxyPass")), newest);
    // The database copy is emptied once the value has moved.
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPass"), QStringLiteral("absent")), QString());
    QCOMPARE(readProxyPassword(), newest);

    // A fetch through an authenticating proxy uses it too.
    useProxy(QStringLiteral("True"), QStringLiteral("mum"), QStringLiteral("later"));
    // useProxy stored "later" through the same path, and the read gives it back.
    QCOMPARE(readProxyPassword(), QStringLiteral("later"));
}

// A keyring that takes its time over writes keeps nobody waiting: each store
// returns at once, the password is the newest stored all along, the writes go
// one at a time in order (a value overtaken meanwhile is never written), and a
// write that outlasts the keyring's bound leaves the newest value in the
// settings until the keyring has taken it.
void TestHttpFetch::writesThatTakeTheirTimeKeepTheNewest()
{
    // Holds every keyring write until answer is called, for the length of the case.
    HeldKeyringWrites keyringWrites;
    const QStringList &written = keyringWrites.written;
    pnTest::ActionClock timed;
    // Three stores in quick succession while the first write is still held.
    for (const QString &typed : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")})
        timed([&] { storeProxyPassword(typed); });
    QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
    // The read gives the newest value at once, though no write has been answered.
    QCOMPARE(timed([] { return readProxyPassword(); }), QStringLiteral("abc"));
    // Only the first write has begun; later values wait their turn.
    QCOMPARE(written, QStringList{QStringLiteral("a")});
    // The marker stays empty until the keyring's bound has passed.
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPassNewer")), QString());

    // The keyring's bound passes: the settings keep the newest value meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(modPrefsStore::getPrefsData(QStringLiteral("sProxyPassNewer")), QStringLiteral("True"),
                              kKeyringWaitMs + 10000);
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPass")), QStringLiteral("abc"));

    // The first write ends at last; the newest follows it, and once it has
    // landed no copy stays in the settings.
    keyringWrites.answer(true);
    // "ab" was overtaken by "abc" while waiting, so it is never written.
    QCOMPARE(written, (QStringList{QStringLiteral("a"), QStringLiteral("abc")}));
    QCOMPARE(readProxyPassword(), QStringLiteral("abc"));
    keyringWrites.answer(true);
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPass")), QString());
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPassNewer")), QString());
    // The held write did not touch m_keyring, so the test puts the value there to read it back.
    m_keyring.insert(QStringLiteral("sProxyPass"), QStringLiteral("abc"));
    QCOMPARE(readProxyPassword(), QStringLiteral("abc"));
}

void TestHttpFetch::failedWriteKeepsTheNewest_data()
{
    QTest::addColumn<bool>("pastTheBound");
    QTest::newRow("refused at once") << false;
    QTest::newRow("refused after the keyring's bound") << true;
}

// A keyring that refuses a write while a newer value waits for it (a wallet
// that never answers ends the call with an error minutes later): the settings
// keep the newest value, never the refused write's own older one.
void TestHttpFetch::failedWriteKeepsTheNewest()
{
    QFETCH(bool, pastTheBound);
    // Clears the marker left by any earlier case.
    modPrefsStore::savePrefsData(QStringLiteral("sProxyPassNewer"), QString());
    HeldKeyringWrites keyringWrites;
    const QStringList &written = keyringWrites.written;
    storeProxyPassword(QStringLiteral("p"));
    storeProxyPassword(QStringLiteral("pebble"));
    // Only "p" has reached the keyring; "pebble" waits behind it.
    QCOMPARE(written, QStringList{QStringLiteral("p")});
    if (pastTheBound) {
        QTRY_COMPARE_WITH_TIMEOUT(modPrefsStore::getPrefsData(QStringLiteral("sProxyPassNewer")),
                                  QStringLiteral("True"), kKeyringWaitMs + 10000);
        QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPass")), QStringLiteral("pebble"));
    }

    // Refuses the write of "p": the settings must keep "pebble", the newest value, and not the
    // refused one.
    keyringWrites.answer(false);
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPass")), QStringLiteral("pebble"));
    // The marker stays set, because the value in the settings is newer than the keyring's.
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPassNewer")), QStringLiteral("True"));
    QCOMPARE(readProxyPassword(), QStringLiteral("pebble"));
    // The newest is written next; once it has landed, no copy stays in the settings.
    QCOMPARE(written, (QStringList{QStringLiteral("p"), QStringLiteral("pebble")}));
    keyringWrites.answer(true);
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPass")), QString());
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPassNewer")), QString());
}

// Typed text serves the fetches at once; the keyring gets it only once it is
// whole, and the end of the program keeps what was typed.
void TestHttpFetch::typedPasswordIsKeptOnlyWhole()
{
    QStringList written;
    const auto restore = qScopeGuard([answersNow = keyring().write] { keyring().write = answersNow; });
    // This keyring writes and answers at once, so writes are seen directly.
    keyring().write = [&](const QString &key, const QString &secret, std::function<void(bool)> done) {
        written << secret;
        m_keyring.insert(key, secret);
        done(true);
    };
    for (const QString &typed : {QStringLiteral("p"), QStringLiteral("pe"), QStringLiteral("peb")})
        typeProxyPassword(typed);
    QCOMPARE(readProxyPassword(), QStringLiteral("peb"));
    // Typing alone writes nothing to the keyring.
    QCOMPARE(written, QStringList());
    keepTypedProxyPassword();
    // A second keep with nothing typed since writes nothing more.
    keepTypedProxyPassword(); // nothing typed since
    QCOMPARE(written, QStringList{QStringLiteral("peb")});

    typeProxyPassword(QStringLiteral("pebble"));
    // The end keeps what was typed since the last keep.
    finishProxyPassword();
    QCOMPARE(written, (QStringList{QStringLiteral("peb"), QStringLiteral("pebble")}));
    QCOMPARE(readProxyPassword(), QStringLiteral("pebble"));
    // Once the keyring holds it, no copy remains in the settings.
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPass")), QString());
}

void TestHttpFetch::endGivesAWriteOnItsWayAGrace_data()
{
    QTest::addColumn<bool>("answers");
    QTest::newRow("the keyring answers within the grace") << true;
    QTest::newRow("the keyring never answers") << false;
}

// The program's end while a write is on its way: a keyring that answers within
// the grace leaves no copy in the settings; one that does not answer leaves the
// newest value there, marked as the newest, and the end waits no longer.
void TestHttpFetch::endGivesAWriteOnItsWayAGrace()
{
    QFETCH(bool, answers);
    modPrefsStore::savePrefsData(QStringLiteral("sProxyPassNewer"), QString());
    HeldKeyringWrites keyringWrites;
    storeProxyPassword(QStringLiteral("p"));
    storeProxyPassword(QStringLiteral("pebble"));
    QObject context;
    if (answers) {
        // The first answer comes from the event loop once the end waits; the
        // newest write then follows it.
        QTimer::singleShot(0, &context, [&] {
            keyringWrites.answer(true);
            QTimer::singleShot(0, &context, [&] { keyringWrites.answer(true); });
        });
    }
    // The end waits through a grace period and processes events meanwhile, so the timers above can
    // answer.
    finishProxyPassword();
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPass")), answers ? QString() : QStringLiteral("pebble"));
    QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("sProxyPassNewer")),
             answers ? QString() : QStringLiteral("True"));
    // A keyring that never answers leaves one write held; the destructor of keyringWrites answers
    // it.
    QCOMPARE(keyringWrites.held.size(), answers ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestHttpFetch)
#include "tst_httpfetch.moc"
