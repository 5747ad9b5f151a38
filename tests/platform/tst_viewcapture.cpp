// The capture of what a widget shows: its own rendering of an area, clipped
// to the widget, in the area's own pixels.

#include "platform/ViewCapture.h"

#include <QtTest>
#include <QtWidgets>

class TestViewCapture : public QObject {
    Q_OBJECT

private slots:
    void capturesTheAreaItShows_data();
    void capturesTheAreaItShows();
};

void TestViewCapture::capturesTheAreaItShows_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("size");
    QTest::newRow("inside") << QRect(10, 20, 100, 50) << QSize(100, 50);
    QTest::newRow("clipped at the edges") << QRect(150, 100, 200, 200) << QSize(50, 100);
    QTest::newRow("outside") << QRect(300, 300, 10, 10) << QSize(0, 0);
    QTest::newRow("empty") << QRect(0, 0, 0, 0) << QSize(0, 0);
}

void TestViewCapture::capturesTheAreaItShows()
{
    QFETCH(QRect, area);
    QFETCH(QSize, size);
    QWidget view;
    view.resize(200, 200);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
    view.setPalette(palette);
    view.setAutoFillBackground(true);
    view.show();

    const QImage picture = platformCapture::captureVisibleArea(&view, area);
    QCOMPARE(picture.size(), size);
    if (size.isEmpty()) {
        QVERIFY(picture.isNull());
        return;
    }
    QCOMPARE(picture.format(), QImage::Format_ARGB32);
    QCOMPARE(picture.devicePixelRatio(), 1.0);
    QCOMPARE(picture.pixelColor(size.width() / 2, size.height() / 2), QColor(0x12, 0x34, 0x56));
    QVERIFY(platformCapture::captureVisibleArea(nullptr, area).isNull());
}

QTEST_MAIN(TestViewCapture)
#include "tst_viewcapture.moc"
