#pragma once
// The program itself as a separate process: build/bin/pebblenook (beside the
// test executables), started with the test's environment, so in the test's
// data folder. Link the test to the program with add_dependencies(<test>
// pebblenook).

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <functional>

namespace pnTest {

class ProgramProcess {
public:
    // Starts the program and waits until it has started.
    ProgramProcess();
    // The same, with the process prepared first (its environment, what the
    // child does before the program runs).
    explicit ProgramProcess(const std::function<void(QProcess &)> &prepare);
    // Kills it when it still runs.
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess &) = delete;
    ProgramProcess &operator=(const ProgramProcess &) = delete;

    static QString programPath();
    // The session bus the programs a test starts are given (the test's own
    // when it runs outside CTest), or the empty string when there is none.
    static QString sessionBusAddress();

    qint64 pid() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Waits, with the event loop running, until it has ended; whether it has.
    bool ends(int timeoutMs);
    // Whether it ended by itself (no signal) with that exit code.
    bool endedWith(int code) const;
    // How it ended, for a failure's message: its exit code, the signal that
    // ended it, or that it still runs.
    QByteArray howItEnded() const;
    // All it has written on standard error so far.
    QByteArray errorText();
    // Reads what it writes on standard error, waiting up to waitMs for more,
    // without running the event loop: the test's own sockets and timers wait
    // meanwhile, as those of a program whose event loop is busy elsewhere.
    void readErrorsHoldingEvents(int waitMs);
    // Kills it (SIGKILL) and waits until it is gone.
    void kill();
    // Stops it (SIGSTOP) where it is, or lets it go on (SIGCONT).
    void pause();
    void resume();

private:
    QProcess m_process;
    QByteArray m_errorText;
};

} // namespace pnTest
