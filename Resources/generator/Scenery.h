#pragma once
// Small drawing pieces shared by the generated pictures: sky, hills, sun, clouds,
// balloons, stars, pebbles and outlined lettering, all in flat cheerful colours.

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace scenery {

void sky(QPainter &p, const QRectF &area, const QColor &top, const QColor &bottom);
void hills(QPainter &p, const QRectF &area, qreal horizon, const QColor &back, const QColor &front);
void sun(QPainter &p, QPointF centre, qreal radius);
void cloud(QPainter &p, QPointF centre, qreal width, const QColor &colour = Qt::white);
void balloon(QPainter &p, QPointF centre, qreal radius, const QColor &colour);
void star(QPainter &p, QPointF centre, qreal radius, const QColor &colour, qreal turn = 0);
void pebble(QPainter &p, QPointF centre, qreal width, const QColor &colour);
void heart(QPainter &p, QPointF centre, qreal size, const QColor &colour);
void flower(QPainter &p, QPointF centre, qreal radius, const QColor &petals);

// Bold rounded lettering with a dark outline, centred in `box`, shrunk until it fits.
void lettering(QPainter &p, const QRectF &box, const QString &text, const QColor &fill,
               const QColor &outline, qreal pixelSize, qreal outlineWidth);

// A bright colour of the shared palette; `index` wraps around.
QColor bright(int index);
// A pale colour of the shared palette; `index` wraps around.
QColor pastel(int index);

} // namespace scenery
