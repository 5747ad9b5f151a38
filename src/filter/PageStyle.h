#pragma once
// The look shared by the two generated pages (home page and time-out page):
// the per-user background and colour settings, the background picture, the
// style element, the body opening and the page end.

#include <QColor>
#include <QString>

namespace modPebblenook {

// A colour of three components, each drawn afresh from 2 to 255.
QColor randomColor();

// Writes a background picture as JPEG and records its file name in the
// user's "bkgImageName" (the current user's when none is given).
//   file:    the target file (absolute path; "" for none);
//   index:   1 to 12 picks a preset picture when no picture is given;
//   picture: a chosen picture file ("" for none); it is copied next to file
//            under its own name and re-saved there as JPEG data.
// Nothing is written, and the setting is left alone, when there is no target
// inside the program data folder or no picture to write; the picture is not
// written when the setting cannot be stored.
void makeDefaultPicture(const QString &file, int index, const QString &picture);
void makeDefaultPicture(const QString &file, int index, const QString &picture, const QString &user);

namespace pages {

// Text for HTML, with & < > " and ' escaped.
QString htmlText(const QString &text);
// A file name for a src attribute: percent-encoded, then safe for HTML.
QString srcName(const QString &fileName);

// The settings of a user's page look.
struct PageLook {
    QString user;
    int bgType = 3;          // 0 random colour, 1 chosen colour, 2 chosen picture, 3 preset picture
    QColor chosenColour;     // "r", "g", "b"
    QColor textColour;       // "r2", "g2", "b2"
    bool stretch = true;     // "chkStretch"
    QString bkgImageName;    // "bkgImageName"
};
PageLook readPageLook(const QString &user);

// Writes the user's background picture from preset 1 when its file is missing.
void prepareBackground(const QString &user);

// The page colour: a new random colour for type 0, the chosen colour for type
// 1, the held colour otherwise.
QColor pageColour(const PageLook &look, const QColor &held);

// The style element with the given font-size value ("14", "72") and "</head>";
// a value that is not a plain number (digits, maybe a fraction) gives "14".
void appendStyle(QString &page, const PageLook &look, const QString &fontSize);
// The body tag, the background picture for types 2 and 3, and the opening of
// the content division.
void appendBodyOpening(QString &page, const PageLook &look, const QColor &colour);
// "</div>", "</body>", "</html>".
void appendPageEnd(QString &page);
// The document type line.
void appendDocType(QString &page);

// "rgb(R, G, B)" pieces: "R, G, B".
QString rgbText(const QColor &colour);

// Writes a generated page file whose old file has been removed; true when the
// whole page is in the file. A page that cannot be written is reported to the
// parent (which file, and why) once, until a write of it lands again.
bool writePage(const QString &path, const QString &text);
// The same for any generated file (the pictures scaled for the home page).
bool writeGeneratedFile(const QString &path, const QByteArray &bytes);

inline constexpr QLatin1StringView EndOfLine{"\n"};

} // namespace pages
} // namespace modPebblenook
