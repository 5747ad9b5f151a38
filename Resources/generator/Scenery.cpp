/*
 * Holds the drawing pieces the picture generators build on, plus two wrap-around colour palettes.
 * Each piece paints one shape onto the caller's painter at a given place, with sizes in proportion
 * to its radius or width argument. Every piece that changes the pen, brush or transform does so
 * between save and restore, so callers can chain them freely. sky changes no painter state, since
 * it only fills with a gradient.
 */
#include "Scenery.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace scenery {

void sky(QPainter &p, const QRectF &area, const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillRect(area, gradient);
}

void hills(QPainter &p, const QRectF &area, qreal horizon, const QColor &back, const QColor &front)
{
    p.save();
    p.setPen(Qt::NoPen);
    const qreal w = area.width();
    const qreal bottom = area.bottom();
    QPainterPath far;
    // The back hill starts at the horizon on the left, dips and rises through two curves and ends
    // level with it on the right. It is then closed along the bottom.
    far.moveTo(area.left(), horizon);
    far.cubicTo(area.left() + w * 0.25, horizon - area.height() * 0.12,
                area.left() + w * 0.45, horizon + area.height() * 0.05, area.left() + w * 0.7, horizon - area.height() * 0.06);
    far.cubicTo(area.left() + w * 0.85, horizon - area.height() * 0.1, area.right(), horizon, area.right(), horizon);
    far.lineTo(area.right(), bottom);
    far.lineTo(area.left(), bottom);
    far.closeSubpath();
    p.setBrush(back);
    p.drawPath(far);

    // The front hill line sits 8% of the height lower. For the splash, 320 high with the horizon
    // at 215, that is y 240.6.
    const qreal near = horizon + area.height() * 0.08;
    QPainterPath close;
    close.moveTo(area.left(), near);
    close.cubicTo(area.left() + w * 0.3, near + area.height() * 0.06,
                  area.left() + w * 0.55, near - area.height() * 0.1, area.right(), near + area.height() * 0.02);
    close.lineTo(area.right(), bottom);
    close.lineTo(area.left(), bottom);
    close.closeSubpath();
    p.setBrush(front);
    p.drawPath(close);
    p.restore();
}

void sun(QPainter &p, QPointF centre, qreal radius)
{
    p.save();
    p.setPen(QPen(QColor(255, 196, 0), radius * 0.12, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        const qreal a = i * M_PI / 6;
        // Twelve rays 30° apart, leaving a gap between the disc and 1.25 radii. With radius 30
        // they run from 37.5 to 48 pixels out, drawn with a 3.6-pixel pen.
        p.drawLine(centre + QPointF(qCos(a), qSin(a)) * radius * 1.25,
                   centre + QPointF(qCos(a), qSin(a)) * radius * 1.6);
    }
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, QColor(255, 244, 120));
    glow.setColorAt(1, QColor(255, 206, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

void cloud(QPainter &p, QPointF centre, qreal width, const QColor &colour)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Scale for the puffs. For width 110, h is 35.2 and the base bar is 21.1 high, starting 3.5
    // above the centre.
    const qreal h = width * 0.32;
    p.drawRoundedRect(QRectF(centre.x() - width / 2, centre.y() - h * 0.1, width, h * 0.6), h * 0.3, h * 0.3);
    p.drawEllipse(QPointF(centre.x() - width * 0.2, centre.y()), width * 0.2, width * 0.2);
    p.drawEllipse(QPointF(centre.x() + width * 0.08, centre.y() - h * 0.35), width * 0.25, width * 0.25);
    p.drawEllipse(QPointF(centre.x() + width * 0.3, centre.y() + h * 0.05), width * 0.16, width * 0.16);
    p.restore();
}

void balloon(QPainter &p, QPointF centre, qreal radius, const QColor &colour)
{
    p.save();
    p.setPen(QPen(QColor(90, 90, 90), qMax<qreal>(1, radius * 0.05)));
    QPainterPath string;
    string.moveTo(centre + QPointF(0, radius * 1.2));
    string.cubicTo(centre + QPointF(radius * 0.3, radius * 1.7), centre + QPointF(-radius * 0.3, radius * 2.1),
                   centre + QPointF(0, radius * 2.6));
    // The string is drawn first so the body covers where it starts. The body is 2.4 radii tall and
    // ends 1.2 radii below the centre.
    p.drawPath(string);
    p.setPen(Qt::NoPen);
    QRadialGradient shine(centre - QPointF(radius * 0.35, radius * 0.4), radius * 1.4);
    shine.setColorAt(0, colour.lighter(150));
    shine.setColorAt(1, colour);
    p.setBrush(shine);
    p.drawEllipse(QRectF(centre.x() - radius, centre.y() - radius * 1.2, radius * 2, radius * 2.4));
    QPolygonF knot;
    knot << centre + QPointF(0, radius * 1.15) << centre + QPointF(-radius * 0.15, radius * 1.35)
         << centre + QPointF(radius * 0.15, radius * 1.35);
    p.setBrush(colour.darker(120));
    p.drawPolygon(knot);
    p.restore();
}

void star(QPainter &p, QPointF centre, qreal radius, const QColor &colour, qreal turn)
{
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        // Points alternate between outer corners and inner corners at 0.45 radius, 36° apart,
        // starting straight up. turn adds radians to every angle.
        const qreal r = (i % 2 == 0) ? radius : radius * 0.45;
        const qreal a = -M_PI / 2 + i * M_PI / 5 + turn;
        points << centre + QPointF(qCos(a), qSin(a)) * r;
    }
    p.save();
    p.setPen(QPen(colour.darker(130), qMax<qreal>(1, radius * 0.08), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour);
    p.drawPolygon(points);
    p.restore();
}

void pebble(QPainter &p, QPointF centre, qreal width, const QColor &colour)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // A faint shadow goes first, offset down and right, then the shaded pebble over it. The oval
    // is width/2 by 0.32 × width, e.g. 17 by 10.9 for width 34.
    p.drawEllipse(centre + QPointF(width * 0.04, width * 0.06), width / 2, width * 0.32);
    QRadialGradient shine(centre - QPointF(width * 0.15, width * 0.12), width * 0.6);
    shine.setColorAt(0, colour.lighter(140));
    shine.setColorAt(1, colour);
    p.setBrush(shine);
    p.drawEllipse(centre, width / 2, width * 0.32);
    p.restore();
}

void heart(QPainter &p, QPointF centre, qreal size, const QColor &colour)
{
    QPainterPath path;
    const qreal s = size / 2;
    // The two halves mirror each other. Each runs between the bottom point (0, 0.9 × size/2) and
    // the dip at (0, −0.4 × size/2).
    path.moveTo(centre + QPointF(0, s * 0.9));
    path.cubicTo(centre + QPointF(-s * 1.4, -s * 0.1), centre + QPointF(-s * 0.6, -s * 1.1), centre + QPointF(0, -s * 0.4));
    path.cubicTo(centre + QPointF(s * 0.6, -s * 1.1), centre + QPointF(s * 1.4, -s * 0.1), centre + QPointF(0, s * 0.9));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
    p.restore();
}

void flower(QPainter &p, QPointF centre, qreal radius, const QColor &petals)
{
    p.save();
    p.setPen(QPen(QColor(70, 150, 60), radius * 0.25, Qt::SolidLine, Qt::RoundCap));
    // The stem is three radii long and drawn before the petals and centre, so they hide its top.
    p.drawLine(centre, centre + QPointF(0, radius * 3));
    p.setPen(Qt::NoPen);
    p.setBrush(petals);
    for (int i = 0; i < 6; ++i) {
        const qreal a = i * M_PI / 3;
        // Six petals 60° apart, each half a radius round, centred three quarters of a radius out.
        p.drawEllipse(centre + QPointF(qCos(a), qSin(a)) * radius * 0.75, radius * 0.5, radius * 0.5);
    }
    p.setBrush(QColor(255, 210, 40));
    p.drawEllipse(centre, radius * 0.45, radius * 0.45);
    p.restore();
}

void lettering(QPainter &p, const QRectF &box, const QString &text, const QColor &fill,
               const QColor &outline, qreal pixelSize, qreal outlineWidth)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qRound(pixelSize));
    // The size steps down one pixel at a time while the text is wider than the box less the
    // outline on each side. It stops at 6 pixels even if the text still does not fit.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(text) > box.width() - 2 * outlineWidth)
        font.setPixelSize(font.pixelSize() - 1);
    const QFontMetricsF metrics(font);
    const qreal x = box.center().x() - metrics.horizontalAdvance(text) / 2;
    const qreal y = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    QPainterPath path;
    path.addText(QPointF(x, y), font, text);
    p.save();
    if (outlineWidth > 0) {
        // A stroke twice the outline width, centred on the glyph edges, reaches outlineWidth
        // outside them. The fill drawn next hides the stroke's inner half.
        p.setPen(QPen(outline, outlineWidth * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(outline);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

QColor bright(int index)
{
    static const QColor colours[] = {
        QColor(239, 71, 111), QColor(255, 159, 28), QColor(255, 209, 102), QColor(6, 214, 160),
        QColor(17, 138, 178), QColor(131, 56, 236), QColor(58, 134, 255), QColor(251, 86, 7),
    };
    constexpr int count = int(sizeof colours / sizeof colours[0]);
    // The double modulo keeps negative indices in range. For −3: −3 % 8 = −3, then (−3 + 8) % 8 =
    // 5.
    return colours[((index % count) + count) % count];
}

QColor pastel(int index)
{
    static const QColor colours[] = {
        QColor(255, 214, 224), QColor(255, 236, 200), QColor(255, 249, 196), QColor(208, 244, 222),
        QColor(204, 232, 255), QColor(228, 214, 255), QColor(214, 240, 250), QColor(255, 224, 210),
    };
    constexpr int count = int(sizeof colours / sizeof colours[0]);
    return colours[((index % count) + count) % count];
}

} // namespace scenery
