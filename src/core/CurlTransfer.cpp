#include "core/CurlTransfer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <curl/curl.h>
#include <limits>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

namespace curlTransfer {

namespace {

// Status lines and headers of a reply, interim answers and trailers included.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

// How long past its deadline a transfer that libcurl has not ended yet may
// run before its connections are shut under it.
constexpr int kDeadlineGraceMs = 250;

QByteArray &testAuthority()
{
    static QByteArray pem;
    return pem;
}

// The value of "Proxy-Authorization": Basic with the UTF-8 bytes of user ":"
// password, on one line, whatever their length (also when both are empty).
QByteArray basicCredentials(const QString &user, const QString &password)
{
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isDigits(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// "HTTP/1.x" (in any letter case) and a status of three digits, then a blank
// or the line end: the status, or 0 when the line is no status line.
int statusOf(const QByteArray &line)
{
    if (line.size() < 12 || !line.first(7).toUpper().startsWith("HTTP/1.") || (line[7] != '0' && line[7] != '1')
        || line[8] != ' ')
        return 0;
    if (!isDigits(line.mid(9, 3)) || line[9] == '0')
        return 0;
    if (line.size() != 12 && line[12] != ' ')
        return 0;
    return line.mid(9, 3).toInt();
}

// Everything a transfer needs, copied before the worker starts, and what it
// brings back; touched by the worker alone until it has finished, except for
// the cancel flag and the sockets (abort() may come from the caller's thread).
struct Job {
    QByteArray url;
    QByteArray proxy; // "" for none
    QByteArray proxyAuthorization;
    QByteArray authority; // PEM, tests only
    bool proxyForm = false; // the request itself goes to the proxy (http through a proxy)
    bool tunnel = false;    // https through a proxy: the first reply answers CONNECT
    qint64 maxBytes = 0;
    QDeadlineTimer deadline;
    std::atomic_bool cancelled{false};

    // The reply being read.
    Reply reply;
    QByteArray contentLength; // of the reply being read
    qsizetype headerBytes = 0;
    int status = 0;          // of the reply being read, from its own status line
    bool inHeaders = false;  // within the status line and headers of a reply
    bool finalSeen = false;  // the headers of the final (not interim) reply have ended
    bool tunnelOpen = false; // the proxy opened the tunnel: the replies now come from the site
    int tunnelRefusal = 0;   // the status with which the proxy refused it, once its headers ended

    void run();
    bool takeHeaderLine(const QByteArray &line);
    bool takeBody(const char *data, size_t size);
    bool shouldStop() const { return cancelled.load() || deadline.hasExpired(); }

    // The connections libcurl opened and not yet closed, so that a transfer
    // past its deadline can be ended from outside whatever libcurl is doing.
    curl_socket_t openSocket(const curl_sockaddr &address);
    int closeSocket(curl_socket_t socket);
    void abort();

private:
    std::mutex socketsMutex;
    QSet<curl_socket_t> sockets;
};

curl_socket_t Job::openSocket(const curl_sockaddr &address)
{
    std::lock_guard<std::mutex> lock(socketsMutex);
    if (shouldStop())
        return CURL_SOCKET_BAD;
    const curl_socket_t socket = ::socket(address.family, address.socktype | SOCK_CLOEXEC, address.protocol);
    if (socket != CURL_SOCKET_BAD)
        sockets.insert(socket);
    return socket;
}

int Job::closeSocket(curl_socket_t socket)
{
    // Under the lock: abort() never shuts a number that is already another file's.
    std::lock_guard<std::mutex> lock(socketsMutex);
    sockets.remove(socket);
    return ::close(socket);
}

void Job::abort()
{
    cancelled = true;
    std::lock_guard<std::mutex> lock(socketsMutex);
    for (const curl_socket_t socket : std::as_const(sockets))
        ::shutdown(socket, SHUT_RDWR); // libcurl's next read or write fails; it closes the socket itself
}

curl_socket_t openSocketCallback(void *job, curlsocktype purpose, curl_sockaddr *address)
{
    if (purpose != CURLSOCKTYPE_IPCXN || !address)
        return CURL_SOCKET_BAD;
    return static_cast<Job *>(job)->openSocket(*address);
}

int closeSocketCallback(void *job, curl_socket_t socket)
{
    return static_cast<Job *>(job)->closeSocket(socket);
}

size_t headerCallback(char *data, size_t size, size_t count, void *job)
{
    const size_t bytes = size * count;
    return static_cast<Job *>(job)->takeHeaderLine(QByteArray(data, qsizetype(bytes))) ? bytes : 0;
}

size_t writeCallback(char *data, size_t size, size_t count, void *job)
{
    const size_t bytes = size * count;
    return static_cast<Job *>(job)->takeBody(data, bytes) ? bytes : 0;
}

// Called by libcurl while it works, also while it reads a proxy's answer to
// CONNECT: ends the transfer once it is cancelled or its deadline has passed.
int progressCallback(void *job, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Job *>(job)->shouldStop() ? 1 : 0;
}

bool Job::takeHeaderLine(const QByteArray &line)
{
    headerBytes += line.size();
    if (headerBytes > kMaxHeaderBytes || shouldStop())
        return false;
    const QByteArray text = line.trimmed();
    if (line.size() >= 5 && line.first(5).toUpper() == "HTTP/") {
        // A new reply: an interim one or the final one. libcurl reads a status
        // line in lower case as one of HTTP/1.0 200, so the status is taken
        // from the line itself; none comes inside headers or after the final reply.
        status = statusOf(text);
        if (!status || inHeaders || finalSeen || tunnelRefusal)
            return false;
        reply.location.clear();
        reply.contentType.clear();
        contentLength.clear();
        inHeaders = true;
        return true;
    }
    // A header folded onto a further line (obsolete line folding) is refused,
    // in the headers and in a trailer alike.
    if (line.startsWith(' ') || line.startsWith('\t'))
        return false;
    if (!inHeaders) // a trailer after the last chunk
        return true;
    if (text.isEmpty()) {
        inHeaders = false;
        if (tunnel && !tunnelOpen) { // the end of the proxy's answer to CONNECT
            if (status >= 300)
                tunnelRefusal = status;
            else if (status >= 200)
                tunnelOpen = true;
            return true;
        }
        finalSeen = status >= 200;
        return true;
    }
    const qsizetype colon = text.indexOf(':');
    if (colon <= 0)
        return true;
    const QByteArray name = text.left(colon).trimmed().toLower();
    const QByteArray value = text.mid(colon + 1).trimmed();
    if (name == "location") {
        reply.location = value;
    } else if (name == "content-type") {
        reply.contentType = value;
    } else if (name == "content-length") {
        // One length in decimal digits; a repeated one must say the same.
        if (!isDigits(value) || (!contentLength.isEmpty() && contentLength != value))
            return false;
        contentLength = value;
    } else if (name == "transfer-encoding") {
        if (value.compare("chunked", Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

bool Job::takeBody(const char *data, size_t size)
{
    // A body belongs to the final reply only, after its headers.
    if (!finalSeen || inHeaders || shouldStop())
        return false;
    if (reply.body.size() + qint64(size) > maxBytes) {
        reply.tooLarge = true;
        reply.body.clear();
        return false;
    }
    reply.body.append(data, qsizetype(size));
    return true;
}

// A list of header lines for libcurl; a line "Name:" takes away a header libcurl would add.
struct HeaderList {
    curl_slist *list = nullptr;
    bool complete = true;
    ~HeaderList() { curl_slist_free_all(list); }
    void add(const QByteArray &line)
    {
        curl_slist *longer = curl_slist_append(list, line.constData());
        if (longer)
            list = longer;
        else
            complete = false;
    }
};

void Job::run()
{
    initialiseOnce();
    CURL *curl = curl_easy_init();
    if (!curl)
        return;
    HeaderList headers; // to the site (and to the proxy in proxy form)
    headers.add("Accept:");
    headers.add("Accept-Encoding: identity");
    headers.add("Connection: close");
    HeaderList proxyHeaders; // to the proxy alone, in proxy form and with CONNECT
    proxyHeaders.add("Proxy-Connection:");
    if (!proxyAuthorization.isEmpty())
        proxyHeaders.add("Proxy-Authorization: " + proxyAuthorization);
    if (!headers.complete || !proxyHeaders.complete) {
        curl_easy_cleanup(curl);
        return;
    }

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Pebblenook/1.0");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_HEADEROPT, long(CURLHEADER_SEPARATE));
    curl_easy_setopt(curl, CURLOPT_PROXYHEADER, proxyHeaders.list);
    // No proxy unless the settings name one: none from the environment either.
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(curl, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
    // The proxy's answer to CONNECT passes the header checks too (it never
    // reaches the body).
    curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_blob blob{const_cast<char *>(authority.constData()), size_t(authority.size()), CURL_BLOB_COPY};
    if (!authority.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    // libcurl's own limits end the transfer by its deadline as a rule; the
    // progress callback ends it wherever libcurl reads on without looking at
    // them (a proxy's answer to CONNECT that never ends), and the caller shuts
    // its connections should neither come.
    const qint64 timeoutMs = qMax<qint64>(1, deadline.remainingTime());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &openSocketCallback);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &closeSocketCallback);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &headerCallback);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

    const CURLcode result = curl_easy_perform(curl);
    long connectStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    curl_easy_cleanup(curl);

    if (result == CURLE_FILESIZE_EXCEEDED)
        reply.tooLarge = true;
    // Nothing that ended by the deadline or by a cancel is an answer.
    const bool stopped = shouldStop() || result == CURLE_ABORTED_BY_CALLBACK || result == CURLE_OPERATION_TIMEDOUT;
    // A connection that ended inside the headers brought no reply, whatever
    // libcurl made of it; nor did one whose last reply was an interim one.
    if (result == CURLE_OK && !reply.tooLarge && !stopped && !inHeaders && finalSeen) {
        reply.whole = true;
        reply.status = status;
        // A 407 is the proxy's only when the request went to the proxy itself.
        reply.proxyAuthRequired = proxyForm && status == 407;
        return;
    }
    reply.body.clear();
    // The proxy refused the tunnel for want of credentials, in a whole answer.
    reply.proxyAuthRequired = !reply.tooLarge && !stopped && tunnelRefusal == 407 && connectStatus == 407;
}

} // namespace

namespace {

// The job of a GET of url by route, ready to run; nothing when there is
// nothing to send (an unusable proxy, a deadline already past).
std::shared_ptr<Job> makeJob(const QUrl &url, const Route &route, const QDeadlineTimer &deadline, qint64 maxBytes)
{
    auto job = std::make_shared<Job>();
    // Credentials in the address are never sent; nor is the fragment.
    job->url = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment).toEncoded();
    if (route.viaProxy) {
        QUrl proxy;
        proxy.setScheme(QStringLiteral("http"));
        proxy.setHost(route.proxyHost, QUrl::StrictMode);
        proxy.setPort(route.proxyPort);
        if (!proxy.isValid() || proxy.host().isEmpty())
            return nullptr;
        job->proxy = proxy.toEncoded();
        if (route.proxyAuth)
            job->proxyAuthorization = basicCredentials(route.proxyUser, route.proxyPassword);
    }
    job->proxyForm = route.viaProxy && url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    job->tunnel = route.viaProxy && !job->proxyForm;
    job->authority = testAuthority();
    job->maxBytes = qMax<qint64>(0, maxBytes);
    // A deadline that never comes is a day away: every fetch ends.
    job->deadline = deadline.isForever() ? QDeadlineTimer(24 * 3600 * 1000) : deadline;
    if (job->deadline.hasExpired())
        return nullptr;
    return job;
}

// Shortly after the deadline the transfer's connections are shut, whatever
// libcurl is doing; it then ends at once.
int backstopMs(const Job &job)
{
    return int(qMin<qint64>(job.deadline.remainingTime() + kDeadlineGraceMs, std::numeric_limits<int>::max()));
}

// Transfers started without waiting whose threads have not been deleted yet.
// The application's end stops and waits for them, so that no transfer runs on
// while the program's data goes.
QHash<QThread *, std::shared_ptr<Job>> &started()
{
    static QHash<QThread *, std::shared_ptr<Job>> running;
    return running;
}

void endStarted()
{
    const auto running = std::exchange(started(), {});
    for (auto it = running.cbegin(); it != running.cend(); ++it) {
        it.value()->abort();
        it.key()->wait();
        delete it.key();
    }
}

} // namespace

Reply get(const QUrl &url, const Route &route, const QDeadlineTimer &deadline, qint64 maxBytes)
{
    const std::shared_ptr<Job> job = makeJob(url, route, deadline, maxBytes);
    if (!job)
        return Reply();

    std::unique_ptr<QThread> worker(QThread::create([job] { job->run(); }));
    worker->setObjectName(QStringLiteral("curlTransfer"));
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        QTimer backstop;
        backstop.setSingleShot(true);
        QObject::connect(&backstop, &QTimer::timeout, &loop, [job] { job->abort(); });
        worker->start();
        if (worker->isRunning()) {
            backstop.start(backstopMs(*job));
            loop.exec();
        }
        // A loop left early (the program is ending) stops the transfer.
        if (!worker->isFinished())
            job->abort();
    } else {
        worker->start();
        if (!worker->wait(QDeadlineTimer(backstopMs(*job))))
            job->abort();
    }
    worker->wait();
    return std::move(job->reply);
}

void start(const QUrl &url, const Route &route, const QDeadlineTimer &deadline, qint64 maxBytes, QObject *context,
           std::function<void(Reply)> done)
{
    const QPointer<QObject> receiver(context);
    const std::shared_ptr<Job> job = makeJob(url, route, deadline, maxBytes);
    if (!job) {
        QTimer::singleShot(0, context, [done] { done(Reply()); });
        return;
    }
    static const bool endsWithTheApplication = [] {
        qAddPostRoutine(endStarted);
        return true;
    }();
    Q_UNUSED(endsWithTheApplication);

    QThread *worker = QThread::create([job] { job->run(); });
    worker->setObjectName(QStringLiteral("curlTransfer"));
    started().insert(worker, job);
    // The worker's own signal reaches this thread through its event loop.
    QObject::connect(worker, &QObject::destroyed, [worker] { started().remove(worker); });
    QObject::connect(worker, &QThread::finished, worker, [worker, job, receiver, done] {
        worker->deleteLater();
        if (receiver)
            done(std::move(job->reply));
    });
    QObject::connect(context, &QObject::destroyed, worker, [job] { job->abort(); });
    QTimer::singleShot(backstopMs(*job), worker, [job] { job->abort(); });
    worker->start();
}

void setTestCertificateAuthority(const QByteArray &pem)
{
    testAuthority() = pem;
}

} // namespace curlTransfer
