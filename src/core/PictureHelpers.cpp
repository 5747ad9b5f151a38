// The picture helpers of modUsefulFunctions: scaling and extracting pictures into the
// program data folder. resizeImage is also called from worker threads: it touches no
// shared state.

#include "core/modUsefulFunctions.h"

#include "core/FileWrite.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace modUsefulFunctions {

namespace {

// Fits w x h into the positive maxima in one step, keeping proportions.
void fitWithin(int &w, int &h, int maxWidth, int maxHeight)
{
    double factor = 1.0;
    if (maxWidth > 0 && w > maxWidth)
        factor = std::min(factor, double(maxWidth) / w);
    if (maxHeight > 0 && h > maxHeight)
        factor = std::min(factor, double(maxHeight) / h);
    w = int(w * factor);
    h = int(h * factor);
}

} // namespace

QImage resizeImage(const QImage &picture, int width, int height, bool keepRatio, int maxWidth, int maxHeight)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return QImage();

    double ratio = 0.0;
    int newWidth = width;
    int newHeight = height;
    if (keepRatio) {
        ratio = picture.height() < picture.width() ? double(width) / picture.width()
                                                   : double(height) / picture.height();
        newWidth = int(picture.width() * ratio);
        newHeight = int(picture.height() * ratio);
    }

    if ((maxWidth > 0 && newWidth > maxWidth) || (maxHeight > 0 && newHeight > maxHeight)) {
        // Shrink in passes of about 2% of the size each, scaled by the ratio, until both
        // sides fit (a maximum of 0 sets no limit on its side). The passes are counted
        // rather than stepped in whole pixels: whole-pixel steps round to nothing for a
        // small ratio (and never end) and bend the proportions as they round.
        const double step = ratio / 50.0;
        const double factor = 1.0 - step;
        if (step < 1e-9 || step >= 1.0) {
            // No ratio to step by (keepRatio false, or too small to count), or a step
            // larger than the picture: one proportional fit.
            fitWithin(newWidth, newHeight, maxWidth, maxHeight);
        } else {
            const double logFactor = std::log1p(-step);
            auto passesFor = [logFactor](double size, int maximum) {
                return maximum > 0 && size > maximum ? std::ceil(std::log(maximum / size) / logFactor) : 0.0;
            };
            double scale = std::pow(factor, std::max(passesFor(newWidth, maxWidth), passesFor(newHeight, maxHeight)));
            auto exceeds = [&](double s) {
                return (maxWidth > 0 && int(newWidth * s) > maxWidth) || (maxHeight > 0 && int(newHeight * s) > maxHeight);
            };
            while (exceeds(scale)) // rounding of the pass count; one more pass at most
                scale *= factor;
            newWidth = int(newWidth * scale);
            newHeight = int(newHeight * scale);
        }
    }

    newWidth = std::max(newWidth, 1);
    newHeight = std::max(newHeight, 1);
    QImage result(newWidth, newHeight, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return QImage(); // too large to allocate
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, newWidth, newHeight), picture);
    painter.end();
    return result;
}

QImage StringToPicture(const QByteArray &data, const QString &fileName)
{
    // Only a plain name inside the program data folder.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return QImage();
    const QString folder = getProgramFolder();
    if (folder.isEmpty())
        return QImage();
    const QString path = folder + QLatin1Char('/') + fileName;

    if (!QFileInfo::exists(path)) {
        // Bytes that hold no picture (a missing or damaged resource) are not written, so
        // they cannot stand in the way of a good copy on a later run.
        QImage check;
        if (!check.loadFromData(data))
            return QImage();
        if (!writeFileAtomically(path, data))
            return QImage();
    }
    return QImage(path);
}

} // namespace modUsefulFunctions
