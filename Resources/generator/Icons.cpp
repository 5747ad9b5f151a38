/*
 * Produces the program's icon files from a fixed table. For each entry it loads a Tango picture of
 * the entry's size, or draws the tick. It then writes either one PNG that keeps its alpha or, for
 * masked entries, an opaque PNG plus a grayscale mask PNG. writeIcons walks the table in order and
 * stops at the first missing source or failed write, leaving files already written in place.
 */
#include "Icons.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

struct Icon {
    const char *fileName; // name in the bundle, without ".png"
    int size;             // 16 for menus, 32 for toolbars and the kid-mode buttons
    const char *tango;    // Tango icon as context/name; nullptr for our own drawing
    const char *mask;     // mask file name without ".png"; nullptr for an unmasked icon
};

// Several rows reuse one Tango source at another size or with another mask. Each row still writes
// its own files.
const Icon icons[] = {
    // Menus
    {"v_1_0907", 16, "actions/process-stop", "v_1_0907Mask"},
    {"v_1_0906", 16, nullptr, "v_1_0906Mask"}, // green tick, drawn below
    {"v_1_0904", 16, "actions/bookmark-new", "v_1_0904Mask1"},
    {"v_1_02111", 16, "mimetypes/x-office-address-book", "v_1_0211Mask1"},
    {"v_1_09081", 16, "categories/preferences-system", nullptr},
    {"v_1_0709", 16, "actions/go-previous", "v_1_0709Mask3"},
    {"v_1_0608", 16, "actions/edit-cut", nullptr},
    {"v_1_0610", 16, "actions/edit-copy", nullptr},
    {"v_1_0609", 16, "actions/edit-paste", nullptr},
    {"v_1_0809", 16, "actions/edit-clear", nullptr},
    {"v_1_08013", 16, "actions/go-next", "v_1_0801Mask3"},
    {"v_1_01033", 16, "actions/go-home", "v_1_0103Mask3"},
    {"v_1_05012", 16, "emotes/face-smile", "v_1_0501Mask1"},
    {"v_1_0413", 16, "apps/preferences-desktop-locale", nullptr},
    {"Symbol-Information", 16, "status/dialog-information", nullptr},
    {"Symbol-Help", 16, "apps/help-browser", nullptr},
    // Main toolbar
    {"v_1_07092", 32, "actions/go-previous", "v_1_0709Mask1"},
    {"v_1_08011", 32, "actions/go-next", "v_1_0801Mask1"},
    {"v_1_01032", 32, "actions/go-home", nullptr},
    {"v_1_09041", 32, "actions/bookmark-new", nullptr},
    {"v_1_0211", 32, "mimetypes/x-office-address-book", "v_1_0211Mask"},
    {"v_1_0908", 32, "categories/preferences-system", nullptr},
    {"v_1_05011", 32, "emotes/face-smile", "v_1_0501Mask"},
    {"v_1_0308", 32, "apps/internet-web-browser", "v_1_0308Mask1"},
    // Kid-mode window
    {"Arrow_10", 32, "actions/go-previous", "Arrow_10Mask"},
    {"Arrow_8", 32, "actions/go-next", "Arrow_8Mask"},
    {"House", 32, "actions/go-home", "HouseMask"},
    {"Delete_3", 32, "actions/system-log-out", "Delete_3Mask"},
};

// A round green tick in the Tango manner, for "the passwords match".
QImage tick(int size)
{
    // A transparent canvas lets the tick's round edge carry alpha into the mask.
    QImage picture(size, size, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // All measures scale with size. At 16 the ring pen is about one pixel wide and the disc spans
    // roughly 1 to 15.
    p.setPen(QPen(QColor(78, 154, 6), s * 0.06));
    p.setBrush(QColor(115, 210, 22));
    p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    QPainterPath mark;
    mark.moveTo(s * 0.26, s * 0.52);
    mark.lineTo(s * 0.43, s * 0.7);
    mark.lineTo(s * 0.75, s * 0.3);
    p.setPen(QPen(Qt::white, s * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mark);
    return picture;
}

// The icon made opaque (straight colours kept, clear pixels white) and its mask.
void splitAlpha(const QImage &icon, QImage &opaque, QImage &mask)
{
    // ARGB32 is not premultiplied, so a half-transparent pixel keeps its full colour when its
    // alpha is dropped below.
    opaque = icon.convertToFormat(QImage::Format_ARGB32);
    mask = QImage(icon.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < opaque.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(opaque.scanLine(y));
        uchar *levels = mask.scanLine(y);
        for (int x = 0; x < opaque.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            // The mask inverts alpha: alpha 0 gives 255 (white, transparent), 255 gives 0 (black,
            // opaque) and 128 gives 127.
            levels[x] = uchar(255 - alpha);
            // Fully clear pixels become white, so their hidden colour never shows in the opaque
            // picture.
            line[x] = alpha == 0 ? qRgb(255, 255, 255) : qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
        }
    }
    opaque = opaque.convertToFormat(QImage::Format_RGB32);
}

bool save(const QImage &picture, const QString &path)
{
    if (picture.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

bool writeIcons(const QString &tangoFolder, const QString &outputFolder)
{
    const QDir tango(tangoFolder);
    const QDir out(outputFolder);
    for (const Icon &icon : icons) {
        QImage picture;
        if (icon.tango) {
            // For size 16 and actions/process-stop this is 16x16/actions/process-stop.png under
            // the Tango folder.
            const QString source = tango.filePath(QStringLiteral("%1x%1/%2.png").arg(icon.size).arg(QLatin1String(icon.tango)));
            picture.load(source);
            if (picture.isNull()) {
                std::fprintf(stderr, "Tango icon missing: %s (install tango-icon-theme)\n", qPrintable(source));
                return false;
            }
        } else {
            picture = tick(icon.size);
        }
        const QString name = QLatin1String(icon.fileName);
        if (!icon.mask) {
            // Unmasked icons keep their alpha channel in a single ARGB PNG.
            if (!save(picture.convertToFormat(QImage::Format_ARGB32), out.filePath(name + QLatin1String(".png"))))
                return false;
            continue;
        }
        QImage opaque, mask;
        splitAlpha(picture, opaque, mask);
        // The icon is written before its mask; if the mask write fails, the icon file stays.
        if (!save(opaque, out.filePath(name + QLatin1String(".png")))
            || !save(mask, out.filePath(QLatin1String(icon.mask) + QLatin1String(".png"))))
            return false;
    }
    return true;
}
