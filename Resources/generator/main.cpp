// Draws the bundle's pictures at build time: the icons (from the Tango icon theme)
// with their masks, the splash picture and banner, the site thumbnails and the
// preset backgrounds with their previews.
//
// Usage: pebblenook-bundlegen <tango icon folder> <output folder> <stamp file>

#include "Artwork.h"
#include "Backgrounds.h"
#include "Icons.h"
#include "SiteThumbnails.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <cstdio>

namespace {

bool writeJpeg(const QImage &picture, const QString &path, int quality)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && picture.save(&file, "JPEG", quality) && file.commit())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: pebblenook-bundlegen <tango icon folder> <output folder> <stamp file>\n");
        return 2;
    }
    const QDir out(args.at(2));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(args.at(2)));
        return 1;
    }

    if (QFontDatabase::families().isEmpty())
        std::fprintf(stderr, "warning: no fonts installed; the pictures will carry no lettering\n");

    bool ok = writeIcons(args.at(1), out.path());
    ok = ok && writeJpeg(splashPicture(), out.filePath(QStringLiteral("programsplash.jpg")), 92);
    ok = ok && writeJpeg(bannerPicture(), out.filePath(QStringLiteral("programbanner.jpg")), 92);
    for (const SiteThumbnail &thumbnail : siteThumbnails())
        ok = ok && writeJpeg(thumbnail.picture, out.filePath(thumbnail.fileName), 90);
    for (int number = 1; ok && number <= BackgroundCount; ++number) {
        const QString two = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
        const QImage background = backgroundPicture(number);
        ok = writeJpeg(background, out.filePath(QStringLiteral("bkgPic%1.dat").arg(two)), 85)
             && writeJpeg(backgroundPreview(background), out.filePath(QStringLiteral("thbkgPic%1.dat").arg(two)), 90);
    }
    if (!ok)
        return 1;

    QFile stamp(args.at(3));
    if (!stamp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    stamp.write("generated\n");
    return 0;
}
