#pragma once
// One implicit instance per window class. instance() returns the open window or
// creates one; the new window is registered before its Open handler runs, so the
// handler (and whatever it calls) reaches the window being opened through
// instance(). A closed window is deleted (WA_DeleteOnClose) and created anew on
// the next use; a hidden one lives on. A window whose teardown has begun is no
// longer the open one: what its teardown sets off (a destroyed signal, a focus
// that moves, a page's last word) finds none, never a window, or a web view of
// it, half gone.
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
            registered() = window;
            window->Event_Open();
        }
        return slot();
    }

    // The open window, or nullptr; never creates one.
    static W *existing() { return slot(); }

protected:
    ImplicitWindow() = default;
    // A window calls it first thing in its destructor (the base's own
    // destructor comes after the window's members have gone).
    void leaveImplicitInstance()
    {
        if (registered() != this)
            return;
        registered() = nullptr;
        slot().clear();
    }
    ~ImplicitWindow() { leaveImplicitInstance(); }

private:
    static QPointer<W> &slot()
    {
        static QPointer<W> window;
        return window;
    }
    // The window in the slot, as this part of it: known without asking the
    // window itself, which may be half gone.
    static ImplicitWindow *&registered()
    {
        static ImplicitWindow *window = nullptr;
        return window;
    }
};
