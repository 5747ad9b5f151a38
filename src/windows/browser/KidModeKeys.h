#pragma once
// While the kid-mode window is open, the keys that would open, close or leave
// a window do nothing, wherever the focus is: new window or tab (Ctrl+N,
// Ctrl+T), close (Ctrl+W, Ctrl+F4, Alt+F4), quit (Ctrl+Q), full screen on and
// off (F11, Escape), with or without Shift. Escape alone still answers a box
// (a page's alert or question, the exit password's message): in a modal
// dialog it is the box's Cancel, and leaves no window. Installed on the
// application by the kid-mode window for its lifetime.

#include <QObject>

class QKeyEvent;

class KidModeKeys : public QObject {
    Q_OBJECT
public:
    explicit KidModeKeys(QObject *parent = nullptr);
    ~KidModeKeys() override;

    // True when the key combination of event is one that is swallowed.
    static bool isBarred(const QKeyEvent &event);
    // True for Escape alone on its way to the modal dialog in front, a box it answers.
    static bool answersABox(const QObject *watched, const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
