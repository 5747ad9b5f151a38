#include "core/CurlTransfer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <atomic>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace curlTransfer {

namespace {

// Status lines and headers of a reply, interim answers and trailers included.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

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

// "HTTP/1.x" and a status of three digits, then a blank or the line end.
bool isStatusLine(const QByteArray &line)
{
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || (line[7] != '0' && line[7] != '1') || line[8] != ' ')
        return false;
    if (!isDigits(line.mid(9, 3)) || line[9] == '0')
        return false;
    return line.size() == 12 || line[12] == ' ';
}

// Everything a transfer needs, copied before the worker starts, and what it
// brings back; touched by the worker alone until it has finished.
struct Job {
    QByteArray url;
    QByteArray proxy; // "" for none
    QByteArray proxyAuthorization;
    QByteArray authority; // PEM, tests only
    qint64 maxBytes = 0;
    qint64 timeoutMs = 1;
    std::atomic_bool cancelled{false};

    // The reply being read.
    Reply reply;
    QByteArray contentLength; // of the reply being read
    qsizetype headerBytes = 0;
    bool inHeaders = false; // within the status line and headers of a reply

    void run();
    bool takeHeaderLine(const QByteArray &line);
    bool takeBody(const char *data, size_t size);
};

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

int progressCallback(void *job, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Job *>(job)->cancelled.load() ? 1 : 0;
}

bool Job::takeHeaderLine(const QByteArray &line)
{
    headerBytes += line.size();
    if (headerBytes > kMaxHeaderBytes)
        return false;
    const QByteArray text = line.trimmed();
    if (line.startsWith("HTTP/")) { // a new reply: an interim one or the final one
        if (!isStatusLine(text))
            return false;
        reply.location.clear();
        reply.contentType.clear();
        contentLength.clear();
        inHeaders = true;
        return true;
    }
    if (!inHeaders) // a trailer after the last chunk
        return true;
    if (text.isEmpty()) {
        inHeaders = false;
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
    curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_blob blob{const_cast<char *>(authority.constData()), size_t(authority.size()), CURL_BLOB_COPY};
    if (!authority.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &headerCallback);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    long connectStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    curl_easy_cleanup(curl);

    if (result == CURLE_FILESIZE_EXCEEDED)
        reply.tooLarge = true;
    // A connection that ended inside the headers brought no reply, whatever libcurl made of it.
    if (result == CURLE_OK && !reply.tooLarge && !inHeaders) {
        reply.whole = true;
        reply.status = int(status);
        return;
    }
    reply.body.clear();
    reply.proxyAuthRequired = !reply.tooLarge && connectStatus == 407;
}

} // namespace

Reply get(const QUrl &url, const Route &route, const QDeadlineTimer &deadline, qint64 maxBytes)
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
            return Reply();
        job->proxy = proxy.toEncoded();
        if (route.proxyAuth)
            job->proxyAuthorization = basicCredentials(route.proxyUser, route.proxyPassword);
    }
    job->authority = testAuthority();
    job->maxBytes = qMax<qint64>(0, maxBytes);
    job->timeoutMs = deadline.remainingTime();
    if (job->timeoutMs == 0)
        return Reply();
    if (job->timeoutMs < 0) // a deadline that never comes
        job->timeoutMs = 0;

    std::unique_ptr<QThread> worker(QThread::create([job] { job->run(); }));
    worker->setObjectName(QStringLiteral("curlTransfer"));
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        if (worker->isRunning())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        // A loop left early (the program is ending) stops the transfer.
        job->cancelled = true;
    } else {
        worker->start();
    }
    worker->wait();
    return std::move(job->reply);
}

void setTestCertificateAuthority(const QByteArray &pem)
{
    testAuthority() = pem;
}

} // namespace curlTransfer
