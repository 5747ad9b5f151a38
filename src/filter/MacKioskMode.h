#pragma once
// The presentation (kiosk) mode of the desktop: one call that applies a mode
// and an options word, and the text of its last failure.
//
// The values are those of the classic presentation-mode interface: mode 0 is
// the normal desktop, mode 3 hides everything but our window; the options
// disable the application menu (4), switching to other programs (8), the
// force-quit window (16), ending the session (32) and hiding the program (64).
// How much of that a desktop allows is up to the backend that is installed
// (the window library installs the X11 one; tests install a recording double).

#include <QString>

namespace MacKioskMode {

// Presentation modes.
enum Mode : int {
    ModeNormal = 0,        // the normal desktop
    ModeAllHidden = 3,     // everything hidden but our window
};

// Option bits, added together into the options word.
enum Option : int {
    DisableAppleMenu = 4,
    DisableProcessSwitch = 8,
    DisableForceQuit = 16,
    DisableSessionTerminate = 32,
    DisableHide = 64,
};

// Error codes a backend may return besides the desktop's own ones.
enum ErrorCode : int {
    NoError = 0,
    NoBackend = -1,        // no presentation-mode service is installed
    NoWindow = -2,         // there is no window to lock the desktop to
    ParamErr = -50,        // a mode this backend does not know
};

// The desktop's presentation-mode service.
class Backend {
public:
    virtual ~Backend() = default;
    // Applies mode and options; returns 0 on success, else an error code.
    virtual int setPresentationMode(int mode, int options) = 0;
};

// Installs the service (not owned; nullptr removes it).
void setBackend(Backend *backend);
Backend *backend();

// Failure text of the most recent failed call; kept until the next failure.
extern QString Error;

// Applies mode and options through the installed service. On failure Error
// becomes "SetSystemUIMode failed. Error code: " and the code, and the result
// is false.
bool SetPresentationMode(int mode, int options);

} // namespace MacKioskMode
