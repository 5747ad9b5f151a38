#include "core/QuitSignals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quitSignals {

namespace {

// The pipe from the handler to the event loop: [0] is read, [1] written.
int pipeEnds[2] = {-1, -1};
int told = 0;
// (lock-free, so the handler may count on it)
std::atomic<int> taken{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onQuitSignal(int number)
{
    // Async-signal-safe only: a lock-free count and write(2), with errno kept
    // for the code the signal interrupted. A full pipe drops the byte; the
    // bytes before it are enough to end the program.
    taken.fetch_add(1, std::memory_order_relaxed);
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    static_cast<void>(written);
    errno = saved;
}

void readPipe(Notice *notice)
{
    unsigned char bytes[16];
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i) {
            ++told;
            emit notice->arrived(int(bytes[i]));
        }
    }
}

} // namespace

void catchSignals()
{
    if (pipeEnds[0] >= 0)
        return;
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return; // the signals keep their usual effect
    }
    struct sigaction action { };
    action.sa_handler = onQuitSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        // A signal the program was started to ignore (SIGHUP under nohup,
        // SIGINT in a shell's background job) stays ignored.
        struct sigaction before { };
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(number, &action, nullptr);
    }
}

Notice *install()
{
    static QPointer<Notice> notice;
    if (notice)
        return notice;
    notice = new Notice(QCoreApplication::instance());
    catchSignals();
    if (pipeEnds[0] < 0)
        return notice;
    auto *reader = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, notice);
    QObject::connect(reader, &QSocketNotifier::activated, notice, [] { readPipe(notice); });
    return notice;
}

int received()
{
    return told;
}

int caught()
{
    return taken.load(std::memory_order_relaxed);
}

} // namespace quitSignals
