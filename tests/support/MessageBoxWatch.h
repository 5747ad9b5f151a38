#pragma once
// The program's real message boxes (seams::installWidgetSeams) as a parent
// meets them. A MessageBoxWatch looks at the screen from the event loop, also
// from inside a box's own: every message box that comes on screen is seen
// once (onSight), and answered with OK as soon as answerWhen allows (always,
// unless the test says otherwise). seen holds the texts of the boxes in the
// order they came on screen, answered those of the boxes answered.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace pnTest {

class MessageBoxWatch {
public:
    MessageBoxWatch()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }

    // The message boxes on screen now.
    static QList<QMessageBox *> boxesOnScreen()
    {
        QList<QMessageBox *> boxes;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (box && box->isVisible())
                boxes << box;
        }
        return boxes;
    }

    QStringList seen;
    QStringList answered;
    std::function<void(QMessageBox *)> onSight;
    std::function<bool(QMessageBox *)> answerWhen;

private:
    void look()
    {
        const QList<QMessageBox *> boxes = boxesOnScreen();
        for (QMessageBox *box : boxes) {
            if (!box->property("pnTestSeen").toBool()) {
                box->setProperty("pnTestSeen", true);
                seen << box->text();
                if (onSight)
                    onSight(box);
            }
            if (answerWhen && !answerWhen(box))
                continue;
            if (QAbstractButton *ok = box->button(QMessageBox::Ok)) {
                answered << box->text();
                ok->click();
            }
        }
    }

    QTimer m_timer;
};

} // namespace pnTest
