// Another program's window to drag from (support/OtherProgram.h,
// OtherProgramDragSource): a small window that stays above the others, at the
// place given, from which a press of the left button drags the text given, as
// text and, when it is an address, as a link, until the button comes up.
//
//   pn_dragsource <text> <x> <y>
//
// On its standard output it says "shown <x> <y> <width> <height>" (its place
// on the screen) once its window is on screen, "dragging" when the drag
// begins and "ended <action>" when it is over (0 for none: nothing took it).

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cstdio>

namespace {

void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

class DragSource : public QLabel {
public:
    explicit DragSource(const QString &text) : QLabel(text), m_text(text) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto *data = new QMimeData;
        data->setText(m_text);
        const QUrl address(m_text);
        if (address.isValid() && !address.scheme().isEmpty())
            data->setUrls({address});
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        say(QStringLiteral("dragging"));
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        say(QStringLiteral("ended %1").arg(int(action)));
    }

private:
    QString m_text;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: pn_dragsource <text> <x> <y>\n");
        return 2;
    }
    DragSource source(arguments.at(1));
    source.setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    source.setAutoFillBackground(true);
    source.setAlignment(Qt::AlignCenter);
    source.setGeometry(arguments.at(2).toInt(), arguments.at(3).toInt(), 160, 100);
    source.show();
    // Shown once the window is on screen and the window manager has put it in its place.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &source, [&] {
        if (!source.windowHandle() || !source.windowHandle()->isExposed())
            return;
        look.stop();
        const QRect place(source.mapToGlobal(QPoint(0, 0)), source.size());
        say(QStringLiteral("shown %1 %2 %3 %4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height()));
    });
    look.start(20);
    return app.exec();
}
