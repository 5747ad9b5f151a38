#include "core/BundlePicture.h"

#include <QDir>
#include <QPainter>

BundlePicture::BundlePicture(QString fileName, BundlePicture *mask, BundleFolderFinder folder)
    : m_fileName(std::move(fileName)), m_mask(mask), m_folder(std::move(folder))
{
}

QImage BundlePicture::picture()
{
    if (!m_picture.isNull())
        return m_picture;

    const QString folder = m_folder ? m_folder() : QString();
    if (folder.isEmpty())
        return {};

    // The format follows the extension; QImage gives a null picture for a missing
    // or unreadable file, and the cache then stays empty for the next call.
    m_picture = QImage(QDir(folder).filePath(m_fileName));
    if (m_picture.isNull() || !m_mask)
        return m_picture;

    const QImage mask = m_mask->picture();
    if (!mask.isNull())
        m_picture = applyPictureMask(m_picture, mask);
    return m_picture;
}

QImage applyPictureMask(const QImage &picture, const QImage &mask)
{
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);

    // The mask as the picture has it now (black opaque, white transparent), with
    // the mask picture drawn over it.
    QImage surface(result.size(), QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        const QRgb *from = reinterpret_cast<const QRgb *>(result.constScanLine(y));
        QRgb *to = reinterpret_cast<QRgb *>(surface.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const int level = 255 - qAlpha(from[x]);
            to[x] = qRgb(level, level, level);
        }
    }
    {
        QPainter painter(&surface);
        painter.drawImage(QPoint(0, 0), mask);
    }

    for (int y = 0; y < result.height(); ++y) {
        const QRgb *from = reinterpret_cast<const QRgb *>(surface.constScanLine(y));
        QRgb *to = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            to[x] = qRgba(qRed(to[x]), qGreen(to[x]), qBlue(to[x]), 255 - qGray(from[x]));
    }
    return result;
}
