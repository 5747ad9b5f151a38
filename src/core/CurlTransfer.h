#pragma once
// One HTTP/1.1 GET through libcurl, on a connection of its own. libcurl reads
// the reply to the end it gives itself and refuses one that ends early or is
// malformed (a cut body, a bad chunk, endless header or trailer lines); on top
// of that a reply is taken only with a plain status line (its status read from
// the line itself, in any letter case), one decimal length (repeated lengths
// must agree), no header folded onto a further line, and bounded headers,
// interim answers included. https is verified against the system's
// certificate authorities.
//
// A transfer ends by its deadline whatever the other side sends, the proxy's
// answer to CONNECT included: libcurl's own limits and its progress callback
// end it, and its connections are shut a moment later should neither.
//
// The transfer runs on a worker thread of its own (its libcurl handle is made,
// used and freed there). get() waits for it: on the user-interface thread in a
// local event loop, where timers, repaints and network replies go on meanwhile
// (a fetch started from such a timer runs its own transfer) and the user's
// input is the caller's to judge (BusyWait.h). start() does not wait.
// http goes to the site or, in proxy form, to an HTTP proxy; https goes to the
// site or through the proxy's tunnel (CONNECT). The proxy's credentials go the
// same way on both roads: a "Proxy-Authorization" header to the proxy (never
// inside the tunnel), sent with the first request.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QUrl>
#include <functional>

class QObject;

namespace curlTransfer {

// How the request reaches the site.
struct Route {
    bool viaProxy = false;
    QString proxyHost;
    quint16 proxyPort = 0;
    bool proxyAuth = false; // send the credentials below to the proxy
    QString proxyUser;
    QString proxyPassword;
};

struct Reply {
    bool whole = false;             // a status and the whole body arrived
    bool tooLarge = false;          // dropped: it announced or sent more than the limit
    // The proxy demanded credentials: it answered 407 to the request in proxy
    // form (whole is then set too) or to the CONNECT of a tunnel. A 407 from
    // the site itself (directly or inside a tunnel) is an ordinary status.
    bool proxyAuthRequired = false;
    int status = 0;
    QByteArray location;    // the raw "Location" header
    QByteArray contentType; // the raw "Content-Type" header
    QByteArray body;
};

// GETs url (http or https) by route, until the deadline at the latest; takes in
// at most maxBytes of body.
Reply get(const QUrl &url, const Route &route, const QDeadlineTimer &deadline, qint64 maxBytes);

// The same GET, without waiting for it: done receives the reply on the thread
// of context (the user-interface thread) once the transfer has ended, by the
// deadline at the latest. When context is destroyed first, the transfer ends
// at once and done is never called. Transfers still running when the
// application ends are stopped and waited for.
void start(const QUrl &url, const Route &route, const QDeadlineTimer &deadline, qint64 maxBytes, QObject *context,
           std::function<void(Reply)> done);

// Tests only: the certificate authorities (PEM) that https trusts in place of
// the system's bundle; an empty text gives the system's back. Verification of
// the peer and of its name is never off.
void setTestCertificateAuthority(const QByteArray &pem);

} // namespace curlTransfer
