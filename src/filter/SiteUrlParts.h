#pragma once
// The pieces of an address that the filter and the pop-up rule compare.
// Internal to the filter module.

#include "filter/clsWebsite.h"

#include <QString>
#include <QStringView>

namespace modPebblenook::detail {

// The filter's own directory of an address: the path after the base, less a
// last piece that names a file (holds a "."): /games/puzzles/index.html gives
// /games/puzzles/, /games/puzzles stays, an empty path gives "/".
QString filterDirectory(const QString &url);

// Number of pieces a text falls into when cut at every "/" (n slashes, n + 1 pieces).
inline int pieceCount(QStringView text) { return int(text.count(u'/')) + 1; }

// The last piece of a text cut at every "/".
inline QStringView lastPiece(QStringView text) { return text.mid(text.lastIndexOf(u'/') + 1); }

// Parts of a record's address, derived from its lower-case URL.
struct RecordParts {
    QString url;       // the record's URL in lower case (shares the record's text)
    QString domain;
    QString base;
    QString directory;
    int pieces = 0;    // piece count of url
    int dirPieces = 0; // piece count of directory
};

// Stores the lower-case form of record.URL back into the record and returns
// the parts of that address. The parts of a slot are kept from one call to the
// next for as long as the record's URL text stays the same, so a long site list
// costs one pointer comparison per record and judgement.
const RecordParts &recordParts(qsizetype slot, clsWebsite &record);

// True when text is the very text recordParts last stored for that slot, and so
// known to be in lower case.
bool isKnownLowerCase(qsizetype slot, const QString &text);

// True when the record's URL in lower case equals lowerUrl (already lower case).
bool recordUrlEquals(qsizetype slot, const clsWebsite &record, const QString &lowerUrl);

} // namespace modPebblenook::detail
