#include "core/HttpFetch.h"

#include "core/BusyWait.h"
#include "core/CurlTransfer.h"
#include "core/ProxyPassword.h"
#include "core/ProxySettings.h"
#include "core/TypedAddress.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "localization/ProgramMessages.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace modUsefulFunctions {

namespace {

constexpr int kMaxRedirects = 10;

std::function<void()> &connectionSettingsOpener()
{
    static std::function<void()> opener;
    return opener;
}

int &timeoutOverrideMs()
{
    static int ms = 0;
    return ms;
}

// What one GET brought back.
struct Answer {
    bool received = false;     // a response arrived (any status)
    bool tooLarge = false;     // it was dropped for passing the limit
    bool proxyAuth = false;    // the proxy demanded credentials (its 407, not the site's)
    int status = 0;
    QByteArray location;       // the raw "Location" header
    QByteArray contentType;
    QByteArray body;
    QUrl requested;
};

// The connection a fetch uses, as read from the settings.
using Connection = settings::Proxy;

// Reads the settings and writes the connection lines of the log.
Connection readConnection(const LogArea &logArea)
{
    // The keyring is asked only for a password that goes with the request.
    const Connection c = settings::readProxy(settings::PasswordRead::whenSent);
    if (c.useProxy && c.server.trimmed().isEmpty()) {
        // The fetch fails (get() sends nothing): it never goes out directly
        // in place of the proxy that was asked for.
        outputToTextarea(modLanguages::getCaption(QStringLiteral("MSG_PROXY05")), logArea);
    } else if (c.useProxy) {
        outputToTextarea(QStringLiteral("Proxy Server: ") + c.server, logArea);
        outputToTextarea(QStringLiteral("Proxy Port: ") + QString::number(c.port), logArea);
        if (c.auth) // the credentials themselves never reach the log
            outputToTextarea(QStringLiteral("Proxy Authorization: Basic ********"), logArea);
    } else {
        outputToTextarea(QStringLiteral("Proxy: None"), logArea);
    }
    return c;
}

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && modUsefulFunctions::isWebScheme(url.scheme()) && !url.host().isEmpty();
}

// Where one GET goes: the address asked for, and the route to it; not
// sendable when nothing is to be sent.
struct Request {
    QUrl requested;
    curlTransfer::Route route;
    bool sendable = false;
};

Request requestFor(const QString &url, const Connection &c)
{
    Request request;
    request.requested = typedAddressUrl(url);
    if (!isWebAddress(request.requested))
        return request;
    if (c.useProxy) {
        // A manual proxy without a server, or with a port that would wrap
        // around, sends nothing.
        if (c.server.trimmed().isEmpty() || c.port < 1 || c.port > 65535)
            return request;
        request.route.viaProxy = true;
        request.route.proxyHost = c.server;
        request.route.proxyPort = quint16(c.port);
        request.route.proxyAuth = c.auth;
        request.route.proxyUser = c.user;
        request.route.proxyPassword = c.password;
    }
    request.sendable = true;
    return request;
}

// What the reply to a request brought. Only a reply that came whole is an
// answer: one whose connection ended before its announced length or its last
// chunk is none.
Answer answerTo(const Request &request, const curlTransfer::Reply &reply)
{
    Answer answer;
    answer.requested = request.requested;
    if (reply.tooLarge) {
        answer.tooLarge = true;
    } else if (reply.proxyAuthRequired) {
        answer.received = true;
        answer.proxyAuth = true;
        answer.status = 407;
    } else if (reply.whole) {
        answer.received = true;
        answer.status = reply.status;
        answer.location = reply.location;
        answer.contentType = reply.contentType;
        answer.body = reply.body;
    }
    return answer;
}

// One GET of url through the connection c, ending by the deadline, while the
// caller waits. At most maxBytes of the body are taken in: a longer one is dropped.
Answer get(const QString &url, const Connection &c, const QDeadlineTimer &deadline, qint64 maxBytes)
{
    const Request request = requestFor(url, c);
    if (!request.sendable)
        return answerTo(request, {});
    const BusyWait wait;
    return answerTo(request, curlTransfer::get(request.requested, request.route, deadline, maxBytes));
}

// The body's text, decoded by the charset the server named (UTF-8 otherwise).
QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    const int at = contentType.toLower().indexOf("charset=");
    if (at >= 0) {
        QByteArray name = contentType.mid(at + 8);
        const int end = name.indexOf(';');
        if (end >= 0)
            name.truncate(end);
        name = name.trimmed();
        if (name.startsWith('"') && name.endsWith('"') && name.size() >= 2)
            name = name.mid(1, name.size() - 2);
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

// The outcome of steps shared by both fetchers.
struct Outcome {
    QString text;          // the result text (error text or body)
    QString nextUrl;       // set when a redirect is to be followed
    bool follow = false;
    bool received = false; // an answer arrived
    bool isBody = false;   // text is its body
    int status = 0;
    QByteArray body;       // its body, as it came
    QByteArray contentType;
};

// Whether a proxy's refusal is shown where it comes, or left to the caller.
enum class Refusal { show, leaveToCaller };

// What the answer to a GET of url means: a result, or a redirect to follow.
Outcome outcomeOf(const QString &url, const Answer &answer, int redirects, Refusal refusal = Refusal::show)
{
    Outcome outcome;
    if (answer.tooLarge) {
        outcome.text = modLanguages::getCaption(QStringLiteral("MSG_CONNECTION05"));
        return outcome;
    }
    if (!answer.received) {
        outcome.text = kConnectionError;
        return outcome;
    }
    outcome.received = true;
    outcome.status = answer.status;
    outcome.body = answer.body;
    outcome.contentType = answer.contentType;
    if (answer.proxyAuth) {
        // Only the proxy's own 407 asks for the connection settings; a site's
        // 407 is an error status like the rest.
        if (refusal == Refusal::show)
            showProxyRefusal();
        outcome.text = modLanguages::getCaption(QStringLiteral("MSG_CONNECTION04"));
        return outcome;
    }
    switch (answer.status) {
    case 301:
    case 302: {
        if (answer.location.isEmpty()) { // a redirect to nowhere is no answer
            outcome.text = kConnectionError;
            break;
        }
        const QString raw = QString::fromUtf8(answer.location);
        const QUrl location = typedAddressUrl(raw);
        // A relative address is resolved against the request.
        const QString next = location.isRelative() ? answer.requested.resolved(location).toString()
                                                   : raw;
        if (next.compare(url, Qt::CaseInsensitive) == 0) {
            outcome.text = modLanguages::getCaption(QStringLiteral("MSG_CONNECTION02"));
        } else if (redirects < kMaxRedirects) {
            outcome.follow = true;
            outcome.nextUrl = next;
        } else {
            outcome.text = modLanguages::getCaption(QStringLiteral("MSG_CONNECTION01"));
        }
        break;
    }
    default:
        outcome.text = decodeBody(answer.body, answer.contentType);
        outcome.isBody = true;
        break;
    }
    return outcome;
}

// The deadline moved on by a wait for the keyring's answer (bounded on its
// own): a fetch's time limit is for the fetch.
QDeadlineTimer leavingOut(const QDeadlineTimer &deadline, qint64 waitedMs)
{
    if (deadline.isForever() || waitedMs <= 0)
        return deadline;
    return QDeadlineTimer(qMax<qint64>(0, deadline.remainingTime()) + waitedMs);
}

// One GET of url; deadline is moved on by the time the keyring took.
Outcome fetchOnce(const QString &url, const LogArea &logArea, int redirects, QDeadlineTimer &deadline,
                  qint64 maxBytes)
{
    QElapsedTimer reading;
    reading.start();
    const Connection c = readConnection(logArea);
    deadline = leavingOut(deadline, reading.elapsed());
    return outcomeOf(url, get(url, c, deadline, maxBytes), redirects);
}

void writeClosingLines(const QString &result, const LogArea &logArea)
{
    outputToTextarea(QString(), logArea);
    outputToTextarea(QString(), logArea);
    outputToTextarea(result, logArea);
}

// The one deadline of a fetch and of every redirect it follows.
QDeadlineTimer fetchDeadline(int timeoutSeconds)
{
    const int ms = timeoutOverrideMs() > 0 ? timeoutOverrideMs() : qBound(1, timeoutSeconds, 24 * 3600) * 1000;
    return QDeadlineTimer(ms);
}

FetchedBody fetchBody(const QString &url, const LogArea &logArea, int redirects, QDeadlineTimer deadline,
                      qint64 maxBytes)
{
    const Outcome outcome = fetchOnce(encodeTypedAddress(url), logArea, redirects, deadline, maxBytes);
    FetchedBody result;
    if (outcome.follow) {
        result = fetchBody(outcome.nextUrl, logArea, redirects + 1, deadline, maxBytes);
    } else if (outcome.isBody) {
        result.body = outcome.body;
        result.contentType = outcome.contentType;
    } else {
        result.error = outcome.text;
    }
    writeClosingLines(result.text(), logArea);
    return result;
}

// A picture of the answer: none for an error status, whatever its body.
QImage pictureOf(const Outcome &outcome)
{
    QImage picture;
    if (outcome.received && outcome.status < 400)
        picture.loadFromData(outcome.body);
    return picture;
}

QImage fetchPicture(const QString &url, const LogArea &logArea, int redirects, QDeadlineTimer deadline,
                    qint64 maxBytes)
{
    const Outcome outcome = fetchOnce(encodeTypedAddress(url), logArea, redirects, deadline, maxBytes);
    const QImage picture =
        outcome.follow ? fetchPicture(outcome.nextUrl, logArea, redirects + 1, deadline, maxBytes) : pictureOf(outcome);
    writeClosingLines(outcome.text, logArea);
    return picture;
}

void fetchPictureLater(const QString &url, int redirects, const QDeadlineTimer &deadline, qint64 maxBytes,
                       QObject *context, const std::function<void(const LaterPicture &)> &done);

// Sends the GET of a picture fetched without waiting through the connection c.
void sendPictureLater(const QString &address, const Connection &c, int redirects, const QDeadlineTimer &deadline,
                      qint64 maxBytes, QObject *context, const std::function<void(const LaterPicture &)> &done)
{
    const Request request = requestFor(address, c);
    // Runs on this thread, and only while context lives.
    const auto take = [=](const Answer &answer) {
        const Outcome outcome = outcomeOf(address, answer, redirects, Refusal::leaveToCaller);
        if (outcome.follow)
            fetchPictureLater(outcome.nextUrl, redirects + 1, deadline, maxBytes, context, done);
        else
            done(LaterPicture{pictureOf(outcome), answer.proxyAuth});
    };
    if (!request.sendable) {
        QTimer::singleShot(0, context, [take, request] { take(answerTo(request, {})); });
        return;
    }
    curlTransfer::start(request.requested, request.route, deadline, maxBytes, context,
                        [take, request](const curlTransfer::Reply &reply) { take(answerTo(request, reply)); });
}

void fetchPictureLater(const QString &url, int redirects, const QDeadlineTimer &deadline, qint64 maxBytes,
                       QObject *context, const std::function<void(const LaterPicture &)> &done)
{
    const QString address = encodeTypedAddress(url);
    const Connection c = settings::readProxy(settings::PasswordRead::never);
    if (!c.useProxy || !c.auth) {
        sendPictureLater(address, c, redirects, deadline, maxBytes, context, done);
        return;
    }
    // The password goes with the request: the keyring is asked without
    // waiting, and the request leaves once it has answered, with the time
    // the keyring took left out of the fetch's limit.
    QElapsedTimer asking;
    asking.start();
    readProxyPasswordLater(context, [=](const QString &password) {
        Connection withPassword = c;
        withPassword.password = password;
        sendPictureLater(address, withPassword, redirects, leavingOut(deadline, asking.elapsed()), maxBytes,
                         context, done);
    });
}

bool &proxyRefusalOpen()
{
    static bool open = false;
    return open;
}

} // namespace

QString FetchedBody::text() const
{
    return error.isEmpty() ? decodeBody(body, contentType) : error;
}

QString getURLSource(const QString &url, const LogArea &logArea, int redirects, int timeout, qint64 maxBytes)
{
    return getURLBody(url, logArea, redirects, timeout, maxBytes).text();
}

FetchedBody getURLBody(const QString &url, const LogArea &logArea, int redirects, int timeout, qint64 maxBytes)
{
    return fetchBody(url, logArea, redirects, fetchDeadline(timeout), maxBytes);
}

QImage getPictureSource(const QString &url, const LogArea &logArea, int redirects, int timeout,
                        qint64 maxBytes)
{
    return fetchPicture(url, logArea, redirects, fetchDeadline(timeout), maxBytes);
}

void getPictureLater(const QString &url, int timeout, QObject *context, std::function<void(const LaterPicture &)> done,
                     qint64 maxBytes)
{
    fetchPictureLater(url, 0, fetchDeadline(timeout), maxBytes, context, done);
}

void showProxyRefusal()
{
    if (proxyRefusalOpen())
        return;
    proxyRefusalOpen() = true;
    seams::services().messageBox(modLanguages::getCaption(QStringLiteral("MSG_CONNECTION03")));
    proxyRefusalOpen() = false;
    if (connectionSettingsOpener())
        connectionSettingsOpener()();
}

void getProxySettings(bool &useProxy, QString &server, int &port, bool &auth, QString &user,
                      QString &password)
{
    const settings::Proxy proxy = settings::readProxy();
    auth = proxy.auth;
    user = proxy.user;
    password = proxy.password;
    if (proxy.mode == QLatin1String("0") || proxy.mode == QLatin1String("1")) {
        useProxy = false;
    } else if (proxy.mode == QLatin1String("3")) {
        useProxy = true;
        server = proxy.server;
        port = proxy.port;
    }
}

void outputToTextarea(const QString &line, const LogArea &logArea)
{
    if (logArea)
        logArea(line + QLatin1Char('\n'));
}

void setConnectionSettingsOpener(std::function<void()> opener)
{
    connectionSettingsOpener() = std::move(opener);
}

void setTimeoutOverride(int milliseconds)
{
    timeoutOverrideMs() = qMax(0, milliseconds);
}

} // namespace modUsefulFunctions
