#include "platform/TitledMessageBox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>

namespace {

// A title bar holds the window's icon and its buttons beside the title, and
// draws the title in a bold face.
constexpr int kTitleBarRoom = 120;

} // namespace

TitledMessageBox::TitledMessageBox(QWidget *parent) : QMessageBox(parent)
{
    setWindowTitle(QGuiApplication::applicationDisplayName());
}

int TitledMessageBox::titleWidth() const
{
    QFont bold = font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(windowTitle()) + kTitleBarRoom;
}

void TitledMessageBox::showEvent(QShowEvent *event)
{
    QMessageBox::showEvent(event); // sizes the box to its text and buttons
    const int wanted = titleWidth();
    if (width() >= wanted)
        return;
    const int height =
        layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(wanted) : this->height();
    setFixedSize(wanted, qMax(height, this->height()));
}
