#pragma once
// The pieces of an address that the filter, the page test, the advertising
// check and the pop-up rule compare. Internal to the filter module.
//
// The pieces depend on nothing but the address text, so they are remembered
// for the texts seen lately: a window asks the page test, the advertising list
// and the filter about the same address one after the other, and a page's
// addresses come back (redirects, frames, back and forward).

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

// Parts of an address, taken from its lower-case form. The pieces each
// caller needs are worked out when first asked for.
class UrlParts {
public:
    QString url;            // the address in lower case
    // Texts compare without regard to letter case: the form of url by which
    // such texts are equal (case-folded).
    QString urlKey;
    bool webScheme = false; // isWebScheme of the address
    // The page test's answer for the address as handed in; -1 until asked.
    mutable signed char historyWorthy = -1;

    static UrlParts of(const QString &url);

    const QString &domain() const { needHost(); return m_domain; }         // getURLDomain of url
    const QString &domainKey() const { needHost(); return m_domainKey; }   // its case-folded form
    const QString &subDomain() const { needHost(); return m_subDomain; }   // getURLSubDomain of url
    const QString &base() const { needHost(); return m_base; }             // getURLBase of url
    const QString &baseKey() const { needHost(); return m_baseKey; }       // its case-folded form
    const QString &directory() const { needPath(); return m_directory; }   // filterDirectory of url
    int pieces() const { return m_pieces; }                                // piece count of url
    int dirPieces() const { needPath(); return m_dirPieces; }              // piece count of directory
    QStringView lastDirPiece() const { return lastPiece(directory()); }

private:
    void needHost() const;
    void needPath() const;

    int m_pieces = 0;
    mutable bool m_hasHost = false;
    mutable bool m_hasPath = false;
    mutable int m_dirPieces = 0;
    mutable QString m_domain;
    mutable QString m_domainKey;
    mutable QString m_subDomain;
    mutable QString m_base;
    mutable QString m_baseKey;
    mutable QString m_directory;
};

// The parts of an address (any letter case). The reference stays valid until
// the next call.
const UrlParts &partsOfUrl(const QString &url);

} // namespace modPebblenook::detail
