#pragma once
// A pair of small arrow buttons, one above the other, beside a number field.
// Each click raises up() or down(); the control takes no keyboard focus.

#include <QWidget>

class QToolButton;

class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget *parent = nullptr);

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

signals:
    void up();
    void down();

private:
    QToolButton *m_up;
    QToolButton *m_down;
};
