#include "windows/settings/SettingsCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

PictureCanvas::PictureCanvas(QWidget *parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PictureCanvas::setBackdrop(const QImage &picture)
{
    m_backdrop = picture;
    setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void PictureCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit mouseDown();
    event->accept(); // the press goes no further
}

FilledRectangle::FilledRectangle(QWidget *parent)
    : QFrame(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void FilledRectangle::setFillColor(const QColor &colour)
{
    m_fill = colour;
    update();
}

void FilledRectangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
