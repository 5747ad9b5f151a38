#pragma once
// The program's message box: titled with the program's name, and at least as
// wide as the window manager's title bar needs to show that title whole beside
// its icon and buttons (Qt sizes a message box by its text and buttons, and
// allows the title only a little room).

#include <QMessageBox>

class QSpacerItem;

// The property that marks a box of the kid-mode window's own (its exit
// password's answer), which stays over the child's window; every other box is
// the parent's.
inline constexpr char kChildWindowMessage[] = "pnChildWindowMessage";

class TitledMessageBox : public QMessageBox {
public:
    explicit TitledMessageBox(QWidget *parent = nullptr);

    // The width the title needs, room for the title bar's icon and buttons included.
    int titleWidth() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QSpacerItem *m_titleRoom = nullptr;
};
