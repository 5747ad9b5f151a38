#pragma once
// The pieces of an address that the filter, the page test, the advertising
// check and the pop-up rule compare. Internal to the filter module.
//
// The pieces depend on nothing but the address text, so they are kept for the
// texts last seen: a window asks the page test, the advertising list and the
// filter about the same address one after the other, and the site list stays
// the same from one page to the next.

#include "filter/clsWebsite.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

namespace modPebblenook::detail {

// Whether the text before the first ":" is "http" or "https", in any letter case.
bool isWebScheme(QStringView url);

// The filter's own directory of an address: the path after the base, less a
// last piece that names a file (holds a "."): /games/puzzles/index.html gives
// /games/puzzles/, /games/puzzles stays, an empty path gives "/".
QString filterDirectory(const QString &url);

// Number of pieces a text falls into when cut at every "/" (n slashes, n + 1 pieces).
inline int pieceCount(QStringView text) { return int(text.count(u'/')) + 1; }

// The last piece of a text cut at every "/".
inline QStringView lastPiece(QStringView text) { return text.mid(text.lastIndexOf(u'/') + 1); }

// Parts of an address in lower case.
struct UrlParts {
    QString url;       // the address in lower case
    QString domain;    // getURLDomain of url
    // Filled by complete():
    QString base;      // getURLBase of url
    QString directory; // filterDirectory of url
    int pieces = 0;    // piece count of url
    int dirPieces = 0; // piece count of directory

    void complete();
    bool isComplete() const { return completed; }

private:
    bool completed = false;
};

// The parts of an address (any letter case). The reference stays valid until
// the next call.
UrlParts &partsOfUrl(const QString &url);

// Stores the lower-case form of record.URL back into the record and returns
// the complete parts of that address.
const UrlParts &recordParts(qsizetype slot, clsWebsite &record);

// True when the record's URL in lower case equals lowerUrl (already lower
// case). The record is left as it is.
bool recordUrlEquals(qsizetype slot, const clsWebsite &record, const QString &lowerUrl);

// An index of aClsWebsites by domain and by address, for a site list in which
// every record already holds its URL in lower case, so that a scan of the list
// would change no record. It is checked against the list at every call (one
// pointer comparison per slot) and rebuilt when a record or an address changed.
struct SiteIndex {
    QHash<QString, QList<qsizetype>> slotsByDomain; // domain -> slots, in list order
    QSet<QString> addresses;                        // every record's URL
};

// The index, or nullptr while some record's URL is not in lower case.
const SiteIndex *settledSiteIndex();

// The complete parts of the record in slot, valid while settledSiteIndex() is.
const UrlParts &settledParts(qsizetype slot);

} // namespace modPebblenook::detail
