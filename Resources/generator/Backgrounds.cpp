/*
 * Renders twelve full-size 1280 by 800 background patterns and their small previews.
 * backgroundPicture creates the image, seeds a random generator from the picture number and passes
 * the painter and generator to one pattern function. The patterns that scatter shapes take every
 * position and size from that generator, so a given number always gives the same picture. Every
 * pattern first fills the whole area, because a new QImage's pixels are not cleared.
 */
#include "Backgrounds.h"

#include "Scenery.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtMath>

using namespace scenery;

namespace {

constexpr int Width = 1280;
constexpr int Height = 800;
const QRectF Area(0, 0, Width, Height);

void clouds(QPainter &p, QRandomGenerator &random)
{
    sky(p, Area, QColor(150, 205, 255), QColor(225, 243, 255));
    // Eleven clouds anywhere in the picture, 140 to 299 wide, since bounded(n) returns 0 to n−1.
    // Clouds may hang partly off the edges.
    for (int i = 0; i < 11; ++i)
        cloud(p, QPointF(random.bounded(Width), random.bounded(Height)), 140 + random.bounded(160));
}

void meadow(QPainter &p, QRandomGenerator &random)
{
    sky(p, Area, QColor(170, 215, 255), QColor(230, 246, 255));
    sun(p, QPointF(1120, 110), 60);
    hills(p, Area, 560, QColor(170, 225, 140), QColor(140, 210, 110));
    for (int i = 0; i < 26; ++i)
        flower(p, QPointF(random.bounded(Width), 640 + random.bounded(120)), 12 + random.bounded(6), bright(i));
}

void polkaDots(QPainter &p, QRandomGenerator &)
{
    p.fillRect(Area, QColor(255, 248, 232));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 12; ++row)
        for (int column = 0; column < 18; ++column) {
            p.setBrush(pastel(row + column).darker(108));
            // Rows are 72 apart and columns 76 apart, with odd rows shifted half a column (38) to
            // stagger them. The colour index row + column makes colours run along diagonals.
            p.drawEllipse(QPointF(column * 76 + (row % 2) * 38, row * 72 + 20), 18, 18);
        }
}

void rainbow(QPainter &p, QRandomGenerator &)
{
    sky(p, Area, QColor(235, 247, 255), QColor(255, 255, 255));
    p.setBrush(Qt::NoBrush);
    const QColor bands[] = {QColor(255, 190, 190), QColor(255, 220, 170), QColor(255, 245, 170),
                            QColor(200, 240, 190), QColor(190, 220, 255), QColor(220, 200, 255)};
    for (int i = 0; i < 6; ++i) {
        p.setPen(QPen(bands[i], 46, Qt::SolidLine, Qt::FlatCap));
        // All bands share the centre (640, 820), just below the bottom edge. Radii step down by
        // the pen width of 46, from 640 to 410, so neighbouring bands touch. drawArc's 0 to
        // 180*16, in sixteenths of a degree, draws only the upper half.
        const qreal r = 640 - i * 46;
        p.drawArc(QRectF(640 - r, 820 - r, 2 * r, 2 * r), 0, 180 * 16);
    }
    cloud(p, QPointF(170, 760), 300);
    cloud(p, QPointF(1110, 760), 300);
}

void sea(QPainter &p, QRandomGenerator &random)
{
    sky(p, Area, QColor(190, 235, 250), QColor(120, 200, 230));
    p.setPen(QPen(QColor(90, 190, 120), 14, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 9; ++i) {
        const qreal x = 60 + i * 145;
        QPainterPath weed;
        weed.moveTo(x, Height);
        // Each stalk rises from the bottom edge in an S curve to a tip 200 to 259 pixels up.
        weed.cubicTo(x - 30, Height - 80, x + 30, Height - 140, x, Height - 200 - random.bounded(60));
        p.drawPath(weed);
    }
    for (int i = 0; i < 40; ++i) {
        const QPointF centre(random.bounded(Width), random.bounded(Height));
        const qreal r = 8 + random.bounded(26);
        p.setPen(QPen(QColor(255, 255, 255, 200), 3));
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawEllipse(centre, r, r);
    }
}

void confetti(QPainter &p, QRandomGenerator &random)
{
    p.fillRect(Area, QColor(255, 252, 245));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 260; ++i) {
        // save and restore around each piece keep the translations and rotations from piling up
        // across the 260 pieces.
        p.save();
        p.translate(random.bounded(Width), random.bounded(Height));
        p.rotate(random.bounded(180));
        QColor colour = bright(i);
        colour.setAlpha(110);
        p.setBrush(colour);
        if (i % 3 == 0)
            p.drawEllipse(QPointF(0, 0), 7, 7);
        else
            p.drawRoundedRect(QRectF(-12, -4, 24, 8), 3, 3);
        p.restore();
    }
}

void starryLavender(QPainter &p, QRandomGenerator &random)
{
    sky(p, Area, QColor(230, 220, 255), QColor(250, 245, 255));
    for (int i = 0; i < 70; ++i) {
        QColor colour = i % 2 ? QColor(255, 230, 120) : QColor(200, 180, 255);
        star(p, QPointF(random.bounded(Width), random.bounded(Height)), 10 + random.bounded(18), colour,
             random.bounded(100) / 100.0);
    }
}

void hearts(QPainter &p, QRandomGenerator &random)
{
    p.fillRect(Area, QColor(255, 238, 242));
    for (int i = 0; i < 80; ++i)
        heart(p, QPointF(random.bounded(Width), random.bounded(Height)), 24 + random.bounded(30),
              i % 2 ? QColor(255, 190, 205) : QColor(255, 214, 225).darker(105));
}

void candyStripes(QPainter &p, QRandomGenerator &)
{
    p.fillRect(Area, QColor(255, 255, 255));
    p.save();
    // The rotation is about the origin. In the turned frame the strips run from x −1400 to 2765
    // and y −800 to 2200. That is well past the picture's corners in that frame (about x −400 to
    // 1109, y 0 to 1333), so no corner stays white.
    p.rotate(-30);
    for (int i = -20; i < 40; ++i)
        p.fillRect(QRectF(i * 70, -800, 35, 3000), pastel(i));
    p.restore();
}

void balloonSky(QPainter &p, QRandomGenerator &random)
{
    sky(p, Area, QColor(200, 230, 255), QColor(245, 251, 255));
    for (int i = 0; i < 5; ++i)
        cloud(p, QPointF(random.bounded(Width), random.bounded(Height)), 160 + random.bounded(100));
    for (int i = 0; i < 16; ++i) {
        QColor colour = bright(i);
        colour = colour.lighter(125);
        // Centres keep 40 pixels from the sides and top and at least 120 from the bottom. That
        // leaves room for the string, which hangs up to 2.6 radii below the centre (at most 37 ×
        // 2.6 ≈ 96 pixels).
        balloon(p, QPointF(40 + random.bounded(Width - 80), 40 + random.bounded(Height - 160)),
                22 + random.bounded(16), colour);
    }
}

void pebbleBeach(QPainter &p, QRandomGenerator &random)
{
    sky(p, Area, QColor(255, 246, 222), QColor(250, 232, 196));
    for (int i = 0; i < 120; ++i) {
        QColor colour = pastel(i).darker(115);
        pebble(p, QPointF(random.bounded(Width), random.bounded(Height)), 30 + random.bounded(40), colour);
    }
}

void gingham(QPainter &p, QRandomGenerator &)
{
    p.fillRect(Area, QColor(255, 255, 255));
    const QColor band(180, 220, 250, 110);
    // Bands 40 wide repeat every 80 pixels both ways. Their translucent colour adds up where they
    // cross, giving darker squares.
    for (int x = 0; x < Width; x += 80)
        p.fillRect(QRectF(x, 0, 40, Height), band);
    for (int y = 0; y < Height; y += 80)
        p.fillRect(QRectF(0, y, Width, 40), band);
}

} // namespace

QImage backgroundPicture(int number)
{
    QImage picture(Width, Height, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(quint32(1000 + number)); // the same pictures at every build
    // Numbers 1 to 11 each pick a pattern; every other value, 12 included, gives the gingham.
    switch (number) {
    case 1: clouds(p, random); break;
    case 2: meadow(p, random); break;
    case 3: polkaDots(p, random); break;
    case 4: rainbow(p, random); break;
    case 5: sea(p, random); break;
    case 6: confetti(p, random); break;
    case 7: starryLavender(p, random); break;
    case 8: hearts(p, random); break;
    case 9: candyStripes(p, random); break;
    case 10: balloonSky(p, random); break;
    case 11: pebbleBeach(p, random); break;
    default: gingham(p, random); break;
    }
    return picture;
}

QImage backgroundPreview(const QImage &background)
{
    // Scaling ignores the aspect ratio, so 16:10 pictures become 5:3 previews.
    return background.scaled(50, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
