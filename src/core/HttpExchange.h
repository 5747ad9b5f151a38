#pragma once
// One HTTP/1.1 GET on a connection of its own, read to the end its reply
// gives itself: the length it announced, its last (empty) chunk, or, for a
// reply that announces neither, the close of the connection. A connection that
// ends before that end brought no answer: the part that came is dropped, so a
// cut-off download is never taken for the whole. (QNetworkAccessManager in Qt
// 6.4 at times finishes such a reply without an error, as if it were whole, so
// the end of the reply is read here.)
//
// Runs a local event loop that takes no user input until the exchange is over
// or the time is up. http goes to the site or, in proxy form, to an HTTP proxy;
// https goes to the site or through the proxy's tunnel (CONNECT).

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace httpExchange {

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
    bool proxyAuthRequired = false; // the proxy refused the tunnel for want of credentials
    int status = 0;
    QByteArray location;    // the raw "Location" header
    QByteArray contentType; // the raw "Content-Type" header
    QByteArray body;
};

// GETs url (http or https) by route, waiting at most timeoutMs; takes in at
// most maxBytes of body.
Reply get(const QUrl &url, const Route &route, int timeoutMs, qint64 maxBytes);

} // namespace httpExchange
