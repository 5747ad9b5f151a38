#pragma once
// The program's windows as they are at one moment: which windows there are,
// whether each shows and in what state, and which one is active. Something
// that opens, shows or hides windows for a while (the translator's file, which
// opens every window to read its texts) puts them back as they were with it.

#include <QList>
#include <QPointer>
#include <Qt>

class QWidget;

class WindowSnapshot {
public:
    // Takes the snapshot of the windows without a parent window.
    WindowSnapshot();

    // True when the window was there when the snapshot was taken.
    bool holds(const QWidget *window) const;

    // Gives each window of the snapshot that is still there back whether it
    // showed and its state, and the active window its activation. Windows made
    // since are left to their maker.
    void restore() const;

private:
    struct Kept {
        QPointer<QWidget> window;
        bool visible = false;
        Qt::WindowStates state;
    };
    QList<Kept> m_windows;
    QPointer<QWidget> m_active;
};
