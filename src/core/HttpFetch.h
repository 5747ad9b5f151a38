#pragma once
// The program's own HTTP client: synchronous fetches of texts and pictures,
// directly or through the proxy of the connection settings.
//
// A fetch blocks its caller (it runs a local event loop, while libcurl
// transfers on a worker thread: CurlTransfer.h; the windows there when it
// began take no input meanwhile: BusyWait.h) until the answer is complete or
// the time-out has passed, except getPictureLater, which does not wait; the time-out is one deadline
// for the fetch and every redirect it follows, whatever the other side sends.
// The wait for the keyring's answer (the proxy's password; bounded on its own,
// ProxyPassword.h) is no part of it: the keyring is asked only when the
// password goes with the request.
// Redirects (301, 302) are followed here, one hop at a time, at most 10 of
// them; only http and https are ever fetched. An address is encoded once: its
// spaces and stray "%" are encoded, its escapes kept (TypedAddress.h). With a manual proxy, nothing is fetched unless its server
// and port are usable: a fetch never goes out directly in its place. The body
// is kept in memory; no file is written. Failures come back as texts in place
// of the result: "Connection Error" (no answer, which includes an answer whose
// connection ended before its body was whole, a malformed one, and a redirect
// without an address), the captions of
// "MSG_CONNECTION05" (an answer larger than the fetch's limit),
// "MSG_CONNECTION01" (too many redirects), "MSG_CONNECTION02" (a redirect to
// the address just requested) and "MSG_CONNECTION04" (the proxy demands
// credentials with its own 407, to a request in proxy form or to the CONNECT
// of a tunnel; the user is told with "MSG_CONNECTION03" and the connection
// settings window opens). A 407 from the site itself is an error status like
// any other.
//
// The web views never use any of this: they load their pages themselves.

#include <QImage>
#include <QString>
#include <functional>

class QObject;

namespace modUsefulFunctions {

// Where a fetch writes its progress lines: receives text to append as it is.
// An empty function means "no log area".
using LogArea = std::function<void(const QString &text)>;

// The most a fetch takes in, in bytes, by what it fetches. Nothing the program
// fetches comes near these; a larger answer is dropped as soon as it passes the
// limit (or announces a larger length) and the fetch fails with the caption of
// "MSG_CONNECTION05".
inline constexpr qint64 kTextFetchLimit = 4 * 1024 * 1024;    // language and help files, the test page
inline constexpr qint64 kPictureFetchLimit = 8 * 1024 * 1024; // banner pictures, site thumbnails
inline constexpr qint64 kListFetchLimit = 1024 * 1024;        // the banner list, the version check

// Returns the body of the answer as text (decoded by the charset its header
// names, UTF-8 otherwise), or one of the error texts.
QString getURLSource(const QString &url, const LogArea &logArea, int redirects, int timeout,
                     qint64 maxBytes = kTextFetchLimit);

// What a fetch brought: the body as its bytes came (whatever its status), or in
// place of it one of the error texts.
struct FetchedBody {
    QString error;          // "" when a body came
    QByteArray body;
    QByteArray contentType; // the raw "Content-Type" header
    // What getURLSource returns: the error text, or the body as text.
    QString text() const;
};

// As getURLSource (the same requests and log lines), with the body's bytes.
FetchedBody getURLBody(const QString &url, const LogArea &logArea, int redirects, int timeout,
                       qint64 maxBytes = kTextFetchLimit);

// Returns the body of the answer as a picture; a null QImage when there is
// none (an error status gives none, whatever its body).
QImage getPictureSource(const QString &url, const LogArea &logArea, int redirects, int timeout,
                        qint64 maxBytes = kPictureFetchLimit);

// What a picture fetched without waiting brought.
struct LaterPicture {
    QImage picture;            // a null one when none came
    bool proxyRefused = false; // the proxy demanded credentials (its own 407)
};

// As getPictureSource with no log area and a redirect count of 0, without
// waiting: the keyring (for the proxy's password) is asked without waiting
// too, the transfers run on worker threads while the caller's thread goes on,
// and done receives what came on the caller's thread, the user-interface
// thread. Nothing is shown meanwhile: after a proxy's refusal the caller
// decides whether the user hears of it (showProxyRefusal). Once context is
// destroyed the fetch stops and done is never called.
void getPictureLater(const QString &url, int timeout, QObject *context, std::function<void(const LaterPicture &)> done,
                     qint64 maxBytes = kPictureFetchLimit);

// Tells the user that the proxy demands credentials (a message box with the
// caption of "MSG_CONNECTION03"), then opens the connection settings window.
// One such message is open at a time: a refusal while it is adds no other.
void showProxyRefusal();

// The connection settings (ProxySettings.h) as separate values. auth, user and
// password are always written; useProxy, server and port only for the modes
// "0", "1" (no proxy) and "3" (manual proxy); any other mode leaves them as the
// caller set them. The password is read (from the keyring, ProxyPassword.h)
// only for the manual proxy mode; the other modes give an empty password.
void getProxySettings(bool &useProxy, QString &server, int &port, bool &auth, QString &user,
                      QString &password);

// Appends line and a line end to the log area; without one does nothing.
void outputToTextarea(const QString &line, const LogArea &logArea);

// The text every fetch returns when no answer arrives.
inline const QString kConnectionError = QStringLiteral("Connection Error");

// Installed by the program at start-up: shows the connection settings window after
// a proxy answered 407. Without one, nothing opens.
void setConnectionSettingsOpener(std::function<void()> opener);

// Tests: when positive, every fetch waits at most this many milliseconds,
// whatever time-out its caller passed. 0 restores the callers' time-outs.
void setTimeoutOverride(int milliseconds);

} // namespace modUsefulFunctions
