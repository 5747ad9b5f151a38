#include "platform/ViewCapture.h"

#include <QPixmap>
#include <QWidget>

namespace platformCapture {

QImage captureVisibleArea(QWidget *widget, const QRect &area)
{
    if (!widget)
        return {};
    const QRect clipped = area.intersected(widget->rect());
    if (clipped.isEmpty())
        return {};
    QImage picture = widget->grab(clipped).toImage();
    if (picture.isNull())
        return {};
    // A high-density screen renders more pixels than the area has; the
    // thumbnail works in the area's own pixels.
    if (picture.size() != clipped.size())
        picture = picture.scaled(clipped.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(1.0);
    return picture.convertToFormat(QImage::Format_ARGB32);
}

} // namespace platformCapture
