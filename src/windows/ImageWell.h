#pragma once
// A picture display that reports mouse presses. The picture is drawn centred
// and unscaled, as a picture well shows it.

#include <QImage>
#include <QLabel>

class ImageWell : public QLabel {
    Q_OBJECT
public:
    explicit ImageWell(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QImage image() const { return m_image; }

signals:
    void MouseDown(int x, int y);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_image;
};
