#pragma once
// URL helpers and general utilities. The HTTP fetch helpers live in HttpFetch.h.

#include <QDateTime>
#include <QImage>
#include <QByteArray>
#include <QString>

class QWidget;

namespace modUsefulFunctions {

// URL helpers
QString getURLBase(const QString &url);
QString getURLDomain(const QString &url);
QString getURLSubDomain(const QString &url);
QString getURLDirectory(const QString &url);
QString getURLFile(const QString &url);
QString getURLExtension(const QString &url);
// Whether a scheme (the part of an address before ":", without "://") is "http" or
// "https", in any letter case (compared case-folded).
bool isWebScheme(QStringView scheme);

// General utilities
QDateTime Now(); // the clock of the seams (tests can set it)
// The number the text begins with (blanks, sign, digits, fraction, exponent), the fraction
// dropped, saturated at the 32-bit limits; 0 when the text does not begin with a number.
int cInt(const QString &text);
// True for "true" in any letter case, "1" and "-1"; nothing is trimmed.
bool cBool(const QString &text);
// The text in lower case, as QString::toLower gives it, in time linear in its length.
QString lcase(const QString &text);
void AdjustButtons(QWidget *window); // a hook every window calls as it opens; does nothing
QString getApplicationData();  // per-user application data folder
QString getPreferences();      // the same folder
// Program data folder, created (owner-only) when missing; its path is returned even when
// the creation failed. Empty when it cannot be named (no data location, or no branding yet).
QString getProgramFolder();
// The file of that name in the program data folder; empty when the folder cannot be named
// or the name is not a plain file name (empty, ".", "..", or with a folder separator or a
// NUL), so that no name can lead out of the folder.
QString programFile(const QString &name);
bool isConnected(); // the network-connected flag of the seams
// A new 32-bit picture of the whole source scaled to width x height, or, with keepRatio, by
// width / source width (wider source) else height / source height. Then shrunk in
// proportion until it fits the maxima that are above 0. Ends for every input; an empty
// source gives an empty picture. Safe to call from worker threads.
QImage resizeImage(const QImage &picture, int width, int height, bool keepRatio, int maxWidth, int maxHeight);
// The picture in the program data folder file of that plain name, first writing the bytes
// there when no such file exists (an existing file is never rewritten; bytes that hold no
// picture are not written). Empty when anything fails.
QImage StringToPicture(const QByteArray &data, const QString &fileName);

} // namespace modUsefulFunctions
