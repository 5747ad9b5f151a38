/*
 * Builds a list of named thumbnail cards. siteThumbnails turns a table of file name, title, colour
 * and motif into 240 by 180 cards, one per row, in table order. card paints a gradient in the
 * row's colour and lets drawMotif dispatch to a picture laid out mostly above y 124. It then lays
 * a white rounded panel from y 128, which covers anything lower, and writes the title on it in a
 * darker shade of the same colour.
 */
#include "SiteThumbnails.h"

#include "Scenery.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

using namespace scenery;

namespace {

// Ten picture kinds. drawMotif has a case for each, and several table rows share one.
enum class Motif { Television, Crayons, Stars, Blocks, Balloons, Play, Book, Bubbles, Landscape, Rocket };

constexpr int Width = 240;
constexpr int Height = 180;
// The upper part of a card, kept for the motif; the panel below starts at y 128.
const QRectF Scene(0, 0, Width, 124);

void television(QPainter &p, const QColor &accent)
{
    // Two lines run outward from the top of the set. They are drawn first so the set's body covers
    // their lower ends.
    p.setPen(QPen(QColor(60, 60, 60), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(100, 22), QPointF(84, 6));
    p.drawLine(QPointF(140, 22), QPointF(156, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 70, 80));
    p.drawRoundedRect(QRectF(62, 22, 116, 88), 14, 14);
    p.setBrush(accent.lighter(160));
    p.drawRoundedRect(QRectF(72, 32, 96, 68), 10, 10);
    star(p, QPointF(102, 62), 14, bright(2));
    heart(p, QPointF(138, 68), 22, bright(0));
}

void crayons(QPainter &p, const QColor &)
{
    for (int i = 0; i < 6; ++i) {
        const QColor colour = bright(i);
        p.save();
        // Each crayon's frame sits on its base at y 112, 29 pixels apart. The crayons tilt from
        // −8° to +7° in 3° steps, so the row fans out. Bodies rise 78 pixels and tips reach 98.
        p.translate(48 + i * 29, 112);
        p.rotate(-8 + i * 3);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRect(QRectF(-9, -78, 18, 78));
        QPolygonF tip;
        tip << QPointF(-9, -78) << QPointF(9, -78) << QPointF(0, -98);
        p.drawPolygon(tip);
        p.setBrush(colour.darker(130));
        p.drawRect(QRectF(-9, -60, 18, 6));
        p.drawRect(QRectF(-9, -18, 18, 6));
        p.restore();
    }
}

void stars(QPainter &p, const QColor &)
{
    star(p, QPointF(120, 62), 40, QColor(255, 214, 60), 0.1);
    star(p, QPointF(50, 36), 18, QColor(255, 255, 255), -0.2);
    star(p, QPointF(190, 40), 22, bright(0), 0.3);
    star(p, QPointF(60, 96), 14, bright(4), 0.5);
    star(p, QPointF(186, 98), 16, bright(3), -0.4);
}

void blocks(QPainter &p, const QColor &)
{
    const char *letters[] = {"A", "B", "C", "1", "2", "3"};
    // The bottom row holds A, B and C at y 84. Above them, at y 38, 1 and 2 sit between those
    // blocks. The sixth block, 3, sits at the right end of the bottom row.
    const QPointF places[] = {{54, 84}, {100, 84}, {146, 84}, {77, 38}, {123, 38}, {190, 84}};
    for (int i = 0; i < 6; ++i) {
        const QRectF box(places[i].x() - 21, places[i].y() - 21, 42, 42);
        p.setPen(QPen(bright(i).darker(140), 2));
        p.setBrush(bright(i));
        p.drawRoundedRect(box, 6, 6);
        // Text 28 pixels tall shrinks inside lettering if it would not fit the 42-pixel block.
        lettering(p, box, QLatin1String(letters[i]), Qt::white, bright(i).darker(160), 28, 1.5);
    }
}

void balloons(QPainter &p, const QColor &)
{
    balloon(p, QPointF(70, 46), 22, bright(0));
    balloon(p, QPointF(120, 34), 26, bright(2));
    balloon(p, QPointF(172, 48), 22, bright(4));
    cloud(p, QPointF(200, 98), 60);
    cloud(p, QPointF(40, 104), 50);
}

void play(QPainter &p, const QColor &accent)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawRoundedRect(QRectF(56, 18, 128, 88), 22, 22);
    p.setBrush(accent.darker(110));
    QPolygonF triangle;
    triangle << QPointF(106, 38) << QPointF(106, 86) << QPointF(146, 62);
    p.drawPolygon(triangle);
    star(p, QPointF(40, 34), 12, QColor(255, 230, 90));
    star(p, QPointF(204, 92), 14, QColor(255, 230, 90), 0.4);
}

void book(QPainter &p, const QColor &)
{
    p.setPen(QPen(QColor(120, 70, 30), 3));
    p.setBrush(QColor(255, 252, 240));
    // Each page is a closed path from the spine at x 120 out to an edge at x 44 or 196. It is
    // filled and outlined with the same pen and brush.
    QPainterPath left, right;
    left.moveTo(120, 36);
    left.cubicTo(96, 24, 64, 24, 44, 32);
    left.lineTo(44, 104);
    left.cubicTo(64, 96, 96, 96, 120, 108);
    left.closeSubpath();
    right.moveTo(120, 36);
    right.cubicTo(144, 24, 176, 24, 196, 32);
    right.lineTo(196, 104);
    right.cubicTo(176, 96, 144, 96, 120, 108);
    right.closeSubpath();
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(150, 150, 170), 2));
    for (int i = 0; i < 4; ++i) {
        p.drawLine(QPointF(56, 48 + i * 13), QPointF(108, 50 + i * 13));
        p.drawLine(QPointF(132, 50 + i * 13), QPointF(184, 48 + i * 13));
    }
    star(p, QPointF(120, 16), 11, QColor(255, 214, 60));
}

void bubbles(QPainter &p, const QColor &)
{
    for (int i = 0; i < 9; ++i) {
        // Positions come from fixed steps modulo the area, not random numbers, so the cards are
        // the same every run. For i = 1 the centre is (83, 61) and the radius 17.
        const QPointF centre(30 + (i * 53) % 190, 24 + (i * 37) % 90);
        const qreal r = 10 + (i * 7) % 20;
        p.setPen(QPen(QColor(255, 255, 255, 220), 3));
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawEllipse(centre, r, r);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(centre + QPointF(-r * 0.35, -r * 0.35), r * 0.2, r * 0.2);
    }
}

void landscape(QPainter &p, const QColor &)
{
    // This motif paints its own sky over the top 124 rows only, so the card gradient still shows
    // behind the panel.
    sky(p, Scene, QColor(110, 190, 255), QColor(200, 235, 255));
    sun(p, QPointF(190, 34), 16);
    cloud(p, QPointF(70, 34), 70);
    hills(p, Scene, 82, QColor(130, 205, 90), QColor(90, 175, 65));
    flower(p, QPointF(40, 92), 7, bright(0));
    flower(p, QPointF(200, 96), 7, bright(5));
}

void rocket(QPainter &p, const QColor &)
{
    p.fillRect(Scene, QColor(40, 40, 100));
    for (int i = 0; i < 14; ++i)
        star(p, QPointF((i * 71) % 230 + 5, (i * 29) % 110 + 6), 3 + i % 3, QColor(255, 250, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 170, 60));
    p.drawEllipse(QPointF(190, 90), 26, 26);
    p.setBrush(QColor(230, 120, 40));
    p.drawEllipse(QPointF(182, 84), 6, 6);
    p.save();
    // The rocket is drawn around the origin of a frame moved to (92, 64) and turned 35°. restore
    // returns to the card's frame before the panel and title.
    p.translate(92, 64);
    p.rotate(35);
    p.setBrush(QColor(255, 120, 40));
    QPolygonF flame;
    flame << QPointF(-10, 34) << QPointF(10, 34) << QPointF(0, 56);
    // The flame sits below the body's bottom edge at y 34. The fins overlap the body's sides from
    // y 14 down.
    p.drawPolygon(flame);
    p.setBrush(QColor(240, 240, 250));
    p.drawRoundedRect(QRectF(-14, -34, 28, 68), 14, 14);
    p.setBrush(bright(0));
    QPolygonF finLeft, finRight;
    finLeft << QPointF(-14, 14) << QPointF(-26, 36) << QPointF(-14, 32);
    finRight << QPointF(14, 14) << QPointF(26, 36) << QPointF(14, 32);
    p.drawPolygon(finLeft);
    p.drawPolygon(finRight);
    p.setBrush(QColor(80, 170, 255));
    p.drawEllipse(QPointF(0, -8), 7, 7);
    p.restore();
}

void drawMotif(QPainter &p, Motif motif, const QColor &accent)
{
    switch (motif) {
    case Motif::Television: television(p, accent); break;
    case Motif::Crayons: crayons(p, accent); break;
    case Motif::Stars: stars(p, accent); break;
    case Motif::Blocks: blocks(p, accent); break;
    case Motif::Balloons: balloons(p, accent); break;
    case Motif::Play: play(p, accent); break;
    case Motif::Book: book(p, accent); break;
    case Motif::Bubbles: bubbles(p, accent); break;
    case Motif::Landscape: landscape(p, accent); break;
    case Motif::Rocket: rocket(p, accent); break;
    }
}

QImage card(const QString &title, const QColor &background, Motif motif)
{
    QImage picture(Width, Height, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The background runs from a lighter version of the colour at the top to the colour itself at
    // the bottom.
    sky(p, QRectF(0, 0, Width, Height), background.lighter(115), background);
    drawMotif(p, motif, background);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 128, Width - 16, 44), 14, 14);
    // Outline width 0 skips the outline, so only the fill colour is drawn. Titles wider than the
    // 216-pixel box shrink.
    lettering(p, QRectF(12, 128, Width - 24, 44), title, background.darker(170), Qt::white, 26, 0);
    return picture;
}

} // namespace

QList<SiteThumbnail> siteThumbnails()
{
    struct Site {
        const char *file;
        const char *title;
        QColor background;
        Motif motif;
    };
    // Motifs repeat across rows, and colour and title tell the cards apart.
    const Site sites[] = {
        {"THMCartoonNetwork", "Cartoon Network", QColor(255, 196, 60), Motif::Television},
        {"THMCrayola", "Crayola", QColor(120, 200, 255), Motif::Crayons},
        {"THMDisney", "Disney", QColor(110, 120, 230), Motif::Stars},
        {"THMFunbrain", "FunBrain", QColor(130, 210, 110), Motif::Blocks},
        {"THMKidMango", "KidMango", QColor(255, 170, 80), Motif::Balloons},
        {"THMKidsVidz", "Kidz Vidz", QColor(240, 100, 120), Motif::Play},
        {"THMKidzui", "ZuiTube", QColor(90, 190, 200), Motif::Play},
        {"THMLeadingToReading", "Leading to Reading", QColor(250, 210, 110), Motif::Book},
        {"THMNick", "Nickelodeon", QColor(255, 140, 50), Motif::Bubbles},
        {"THMPBSKids", "PBS Kids", QColor(110, 180, 90), Motif::Landscape},
        {"THMPlayKidsGames", "Play Kids Games", QColor(180, 130, 230), Motif::Blocks},
        {"THMPoptropica", "Poptropica", QColor(70, 80, 160), Motif::Rocket},
        {"THMSesameStreet", "Sesame Street", QColor(120, 210, 150), Motif::Balloons},
        {"THMStarfall", "Starfall", QColor(60, 110, 200), Motif::Stars},
    };
    QList<SiteThumbnail> thumbnails;
    for (const Site &site : sites)
        thumbnails.append({QLatin1String(site.file) + QLatin1String(".dat"),
                           card(QLatin1String(site.title), site.background, site.motif)});
    return thumbnails;
}
