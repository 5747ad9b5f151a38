#pragma once
// The small drawing controls of the settings window: a canvas that shows a
// backdrop picture and reports a mouse press, and a rectangle filled with one
// colour and a thin black border.

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QLabel>

class PictureCanvas : public QLabel {
    Q_OBJECT
public:
    explicit PictureCanvas(QWidget *parent = nullptr);

    // The picture shown, drawn as it is from the top left corner.
    QImage backdrop() const { return m_backdrop; }
    void setBackdrop(const QImage &picture);

signals:
    void mouseDown();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_backdrop;
};

class FilledRectangle : public QFrame {
    Q_OBJECT
public:
    explicit FilledRectangle(QWidget *parent = nullptr);

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = Qt::white;
};
