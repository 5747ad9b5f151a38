/*
 * Paints two fixed pictures from the shared scenery pieces. Each function creates an image and
 * draws its layers back to front, so later pieces cover earlier ones, then returns it. The two
 * functions share no state.
 */
#include "Artwork.h"

#include "Scenery.h"

#include <QPainter>

using namespace scenery;

QImage splashPicture()
{
    QImage picture(480, 320, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, 0, 480, 320);
    sky(p, area, QColor(96, 178, 255), QColor(200, 236, 255));
    sun(p, QPointF(410, 62), 30);
    cloud(p, QPointF(90, 60), 110);
    cloud(p, QPointF(300, 40), 80);
    // Painted after the sky, so the hills cover the sky's lower part from about y 215 down.
    hills(p, area, 215, QColor(120, 200, 90), QColor(84, 170, 64));
    balloon(p, QPointF(52, 150), 20, bright(0));
    balloon(p, QPointF(86, 130), 16, bright(2));
    balloon(p, QPointF(430, 160), 18, bright(5));
    // Nine pebbles along the bottom. For i = 4 the centre is (240, 286), the width is 40 and the
    // colour is bright(5). Odd i shift 12 pixels to the right.
    for (int i = 0; i < 9; ++i)
        pebble(p, QPointF(40 + i * 50 + (i % 2) * 12, 292 - (i % 3) * 6), 34 + (i % 3) * 6, bright(i + 1));
    lettering(p, QRectF(20, 100, 440, 80), QStringLiteral("Pebblenook"), Qt::white, QColor(40, 70, 140), 64, 4);
    lettering(p, QRectF(20, 172, 440, 30), QStringLiteral("A safe little corner of the web"),
              QColor(40, 70, 140), Qt::white, 20, 2);
    lettering(p, QRectF(20, 222, 440, 20), QStringLiteral("Larkhaw Technologies"), Qt::white, QColor(40, 100, 40), 13, 1.5);
    return picture;
}

QImage bannerPicture()
{
    QImage picture(501, 73, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 501, 0);
    gradient.setColorAt(0, QColor(250, 252, 255));
    gradient.setColorAt(0.55, QColor(226, 242, 255));
    gradient.setColorAt(1, QColor(170, 216, 255));
    p.fillRect(QRectF(0, 0, 501, 73), gradient);
    cloud(p, QPointF(400, 22), 60);
    balloon(p, QPointF(470, 24), 10, bright(0));
    pebble(p, QPointF(372, 60), 26, bright(3));
    pebble(p, QPointF(402, 62), 20, bright(1));
    pebble(p, QPointF(428, 59), 28, bright(4));
    pebble(p, QPointF(458, 62), 22, bright(2));
    pebble(p, QPointF(484, 60), 24, bright(5));
    // The edge line sits on y 72, the last pixel row of a picture 73 high.
    p.setPen(QPen(QColor(120, 180, 230), 2));
    p.drawLine(QPointF(0, 72), QPointF(501, 72));
    return picture;
}
