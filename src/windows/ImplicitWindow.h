#pragma once
// One implicit instance per window class. instance() returns the open window or
// creates one; the new window is registered before its Open handler runs, so the
// handler (and whatever it calls) reaches the window being opened through
// instance(). A closed window is deleted (WA_DeleteOnClose) and created anew on
// the next use; a hidden one lives on.
//
// Usage: class frmAbout : public QDialog, public ImplicitWindow<frmAbout> { ...
//            public: void Event_Open(); ... };

#include <QPointer>
#include <Qt>

template <class W>
class ImplicitWindow {
public:
    static W *instance()
    {
        if (!slot()) {
            W *window = new W();
            window->setAttribute(Qt::WA_DeleteOnClose);
            slot() = window;
            window->Event_Open();
        }
        return slot();
    }

    // The open window, or nullptr; never creates one.
    static W *existing() { return slot(); }

private:
    static QPointer<W> &slot()
    {
        static QPointer<W> window;
        return window;
    }
};
