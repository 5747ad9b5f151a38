#pragma once
// SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, Ctrl+C in a terminal) end
// the program as a quit does, through its event loop; one that the program was
// started to ignore (nohup, a shell's background job) stays ignored, and the
// program never hears of it. The handler itself only writes the signal's
// number to a pipe, which is all a handler may safely do; the thread that
// installed it reads the pipe from its event loop and tells `arrived`, in
// order, once per signal. The pipe is read by every event loop of that
// thread, also by one that runs after the application's own has returned (the
// waits of the program's end), so a second signal can cut those short.

#include <QObject>

namespace quitSignals {

class Notice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void arrived(int signalNumber);
};

// Installs the handlers, once per process: from then on the signals not
// ignored at that moment are caught (and counted by caught()) instead of
// ending the process, and told once install() has made its notice. Call it
// first thing in main(), before the QCoreApplication exists.
void catchSignals();

// Installs the handlers when catchSignals() has not, and returns the object
// that tells of the signals, those caught before too; it lives as long as the
// application. Call it on the main thread, after the QCoreApplication exists.
Notice *install();

// How many signals have been told since install().
int received();

// How many signals the handlers have caught, told yet or not: for a wait
// outside the event loop (a launch that hands over), which nothing tells.
int caught();

} // namespace quitSignals
