#include "platform/TitledMessageBox.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QSpacerItem>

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
    // The box sizes itself to its layout's minimum whenever the layout changes:
    // a row as wide as the title keeps that minimum wide enough.
    auto *grid = qobject_cast<QGridLayout *>(layout());
    if (grid && (!m_titleRoom || grid->indexOf(m_titleRoom) < 0)) {
        const QMargins margins = grid->contentsMargins();
        m_titleRoom = new QSpacerItem(titleWidth() - margins.left() - margins.right(), 0, QSizePolicy::Fixed,
                                      QSizePolicy::Minimum);
        grid->addItem(m_titleRoom, grid->rowCount(), 0, 1, grid->columnCount());
    }
    QMessageBox::showEvent(event);
}
