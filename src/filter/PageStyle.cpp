#include "filter/PageStyle.h"

#include "core/BundleTexts.h"
#include "core/FileWrite.h"
#include "core/Settings.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "localization/ProgramMessages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

using settings::Key;
using modUsefulFunctions::cInt;
using modUsefulFunctions::programFile;

namespace modPebblenook {

namespace {

// True when path names a file directly inside the program data folder.
bool inProgramFolder(const QString &path)
{
    const QString folder = modUsefulFunctions::getProgramFolder();
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QFileInfo info(path);
    return QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(QFileInfo(folder).absoluteFilePath())
           && !programFile(info.fileName()).isEmpty();
}

bool saveJpeg(const QImage &image, const QString &path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "JPG") && writeFileAtomically(path, bytes);
}

// A stored text size as CSS takes it: a plain number, else the default.
QString cssSize(const QString &stored, QLatin1StringView fallback)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,4}(\\.[0-9]{1,3})?$"));
    const QString text = stored.trimmed();
    return text.size() <= 8 && number.match(text).hasMatch() ? text : QString(fallback);
}

int component(const QString &text)
{
    return qBound(0, cInt(text), 255);
}

} // namespace

QColor randomColor()
{
    // A generator seeded afresh at every call.
    QRandomGenerator generator(QRandomGenerator::system()->generate());
    const int red = generator.bounded(2, 256);
    const int green = generator.bounded(2, 256);
    const int blue = generator.bounded(2, 256);
    return QColor(red, green, blue);
}

void makeDefaultPicture(const QString &file, int index, const QString &picture)
{
    makeDefaultPicture(file, index, picture, settings::currentUser());
}

void makeDefaultPicture(const QString &file, int index, const QString &picture, const QString &user)
{
    QString target;
    QImage image;
    if (!picture.isEmpty()) {
        if (file.isEmpty())
            return;
        target = QFileInfo(file).absolutePath() + QLatin1Char('/') + QFileInfo(picture).fileName();
        if (!inProgramFolder(target))
            return;
        const QFileInfo source(picture);
        const QFileInfo copy(target);
        const bool same = copy.exists() && source.exists()
                          && source.canonicalFilePath() == copy.canonicalFilePath();
        // The picture in place is replaced only once its copy is complete.
        if (!same && !copyFileAtomically(picture, target))
            return;
        image.load(target);
    } else {
        if (index < 1 || index > 12 || !inProgramFolder(file))
            return;
        target = file;
        const QString name = QStringLiteral("bkgPic%1.jpg").arg(index, 2, 10, QLatin1Char('0'));
        image = modUsefulFunctions::StringToPicture(presetBackgroundBytes(index), name);
    }
    if (target.isEmpty() || image.isNull())
        return;
    // A name that could not be stored (the store busy) leaves the picture as it is.
    if (!settings::save(Key::bkgImageName, user, QFileInfo(target).fileName()))
        return;
    saveJpeg(image, target); // a picture that cannot be written is left as it is
}

namespace pages {

QString htmlText(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

QString srcName(const QString &fileName)
{
    return htmlText(QString::fromLatin1(QUrl::toPercentEncoding(fileName)));
}

PageLook readPageLook(const QString &user)
{
    PageLook look;
    look.user = user;
    look.bgType = settings::number(Key::bgtype, user);
    look.chosenColour = QColor(component(settings::text(Key::r, user)), component(settings::text(Key::g, user)),
                               component(settings::text(Key::b, user)));
    look.textColour = QColor(component(settings::text(Key::r2, user)), component(settings::text(Key::g2, user)),
                             component(settings::text(Key::b2, user)));
    look.stretch = settings::flag(Key::chkStretch, user);
    // The page falls back on the user's preset picture (the settings window shows none).
    look.bkgImageName = settings::textOr(Key::bkgImageName, user, user + QStringLiteral("background.jpg"));
    return look;
}

void prepareBackground(const QString &user)
{
    const QString presetName = user + QStringLiteral("background.jpg");
    const QString file = programFile(settings::textOr(Key::bkgImageName, user, presetName));
    if (!file.isEmpty()) {
        if (!QFileInfo::exists(file))
            makeDefaultPicture(file, 1, QString(), user);
    } else {
        makeDefaultPicture(programFile(presetName), 1, QString(), user);
    }
}

QColor pageColour(const PageLook &look, const QColor &held)
{
    switch (look.bgType) {
    case 0:
        return randomColor();
    case 1:
        return look.chosenColour;
    default:
        return held;
    }
}

QString rgbText(const QColor &colour)
{
    return QStringLiteral("%1, %2, %3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

void appendDocType(QString &page)
{
    page += QLatin1String("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                          "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
    page += EndOfLine;
}

void appendStyle(QString &page, const PageLook &look, const QString &fontSize)
{
    const QString textColour = QStringLiteral("color: rgb(") + rgbText(look.textColour) + QStringLiteral(");");
    const QString styleOpen = QStringLiteral("<style type=\"text/css\">");
    auto line = [&page](const QString &text) {
        page += text;
        page += EndOfLine;
    };
    line(styleOpen);
    line(QStringLiteral("h1 {"));
    line(QStringLiteral("font-family:'Lucida Casual', 'Comic Sans MS';"));
    line(QStringLiteral("font-size: ") + cssSize(fontSize, QLatin1StringView("14")) + QStringLiteral("px;"));
    line(textColour);
    line(QStringLiteral("}"));
    line(QStringLiteral("a {"));
    line(QStringLiteral("text-decoration:none;"));
    line(textColour);
    line(QStringLiteral("}"));
    line(QStringLiteral("html, body {"));
    line(QStringLiteral("height: 100%;"));
    line(QStringLiteral("margin: 0;"));
    line(QStringLiteral("padding: 0;"));
    line(QStringLiteral("}"));
    line(QStringLiteral("img#bg {"));
    line(QStringLiteral("position:fixed;"));
    if (look.stretch) {
        line(QStringLiteral("top:0;"));
        line(QStringLiteral("left:0;"));
        line(QStringLiteral("width:100%;"));
        line(QStringLiteral("height:100%;"));
    }
    line(QStringLiteral("}"));
    line(QStringLiteral("#content {"));
    line(QStringLiteral("position:relative;"));
    line(QStringLiteral("z-index:1;"));
    line(QStringLiteral("}"));
    line(QStringLiteral("<!--[if IE 6]>"));
    line(styleOpen);
    line(QStringLiteral("html { overflow-y: hidden; }"));
    line(QStringLiteral("body { overflow-y: auto; }"));
    line(QStringLiteral("#bg { position:absolute; z-index:-1; }"));
    line(QStringLiteral("#content { position:static; }"));
    line(QStringLiteral("</style>"));
    line(QStringLiteral("<![endif]-->"));
    line(QStringLiteral("</style>"));
    line(QStringLiteral("</head>"));
}

void appendBodyOpening(QString &page, const PageLook &look, const QColor &colour)
{
    // The engine reads a legacy colour attribute only as "#rrggbb": "rgb(…)"
    // there comes out as another colour.
    page += QStringLiteral("<body bgcolor=\"") + colour.name(QColor::HexRgb) + QStringLiteral("\">");
    QString picture;
    if (look.bgType == 3)
        picture = look.user + QStringLiteral("background.jpg");
    else if (look.bgType == 2)
        picture = look.bkgImageName;
    if (look.bgType == 2 || look.bgType == 3) {
        page += EndOfLine;
        page += QStringLiteral("<img src=\"") + srcName(picture) + QStringLiteral("\" id=\"bg\" />");
        page += EndOfLine;
    }
    page += QStringLiteral("<div id=\"content\">");
    page += EndOfLine;
}

void appendPageEnd(QString &page)
{
    for (const char *line : {"</div>", "</body>", "</html>"}) {
        page += QLatin1String(line);
        page += EndOfLine;
    }
}

namespace {

// The pages whose failed write the parent has been told of, until one lands.
QSet<QString> reportedPages;

// Writes the file; on failure, error says why.
bool writeFile(const QString &path, const QByteArray &bytes, QString &error)
{
    // These files are built anew at every use and their old files are already
    // gone, so they are written straight (no flush to the disk on the way); a
    // file that could not be written whole is removed rather than shown half.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = file.errorString();
        return false;
    }
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        error = file.errorString();
        file.remove();
        return false;
    }
    return true;
}

} // namespace

bool writePage(const QString &path, const QString &text)
{
    if (path.isEmpty())
        return false;
    QString error;
    if (writeFile(path, text.toUtf8(), error)) {
        reportedPages.remove(path);
        return true;
    }
    // The parent hears of it once, not at every rebuild of the page.
    if (!reportedPages.contains(path)) {
        reportedPages.insert(path);
        seams::services().messageBox(
            modLanguages::getCaption(QStringLiteral("MSG_PAGENOTWRITTEN")).arg(QDir::toNativeSeparators(path), error));
    }
    return false;
}

bool writeGeneratedFile(const QString &path, const QByteArray &bytes)
{
    QString error;
    return !path.isEmpty() && writeFile(path, bytes, error);
}

} // namespace pages
} // namespace modPebblenook
