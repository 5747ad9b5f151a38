#include "windows/startup/ProgramEnd.h"

#include "core/EndKeeping.h"
#include "core/HeldMessages.h"
#include "core/ProgramLock.h"
#include "core/ProxyPassword.h"
#include "core/QuitSignals.h"
#include "core/modPrefsStore.h"
#include "core/seams.h"
#include "windows/startup/StartupWarmUp.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace programEnd {

namespace {

// The toolkit's X connection says this as it ends the process: its check of
// the connection before it handles the display's events ("The X11 connection
// broke (error N). Did the X11 server die?") and its Xlib handler of a broken
// connection ("The X11 connection broke: <why> (code N)"). Both end the
// process with exit(1) right after.
const QLatin1String kConnectionBroke("The X11 connection broke");

// How long a thread of the toolkit's that found the connection broken waits
// for the main thread to run the end (it finds the connection broken too, at
// its next look at the display) before the process ends all the same.
constexpr std::chrono::seconds kMainThreadEnds(30);

QtMessageHandler earlier = nullptr;

enum class Progress { none, running, done };
std::atomic<Progress> displayEnd{Progress::none};

void keepWhatWaits(int keyringGraceMs)
{
    // From now on a launch waits for this copy to end, and then runs.
    programLock::beginEnd();
    // Messages held from the parent (during a wait the program was told to
    // quit in) are shown now.
    seams::showWaitingMessages();
    // The proxy password typed is kept; a keyring write on its way gets the
    // grace to land before the settings keep the password, marked as the newest.
    modUsefulFunctions::finishProxyPassword(keyringGraceMs);
    // Settings still waiting for the store get a last try; the parent hears
    // which ones could not be saved.
    modPrefsStore::finishSaves();
    startupWarmUp::finish();
    programLock::release();
}

void endWithoutDisplay()
{
    // Nobody can answer a box now: the messages go to standard error.
    seams::setUnattended();
    endKeeping::keepNow();
    keepWhatWaits(0);
}

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (earlier)
        earlier(type, context, message);
    const QCoreApplication *app = QCoreApplication::instance();
    if (type != QtWarningMsg || !app || !message.startsWith(kConnectionBroke))
        return;
    if (QThread::currentThread() != app->thread()) {
        // The end is the main thread's. Once it has run, the main thread ends
        // the process: this one must not end it a second time meanwhile.
        const auto until = std::chrono::steady_clock::now() + kMainThreadEnds;
        while (displayEnd != Progress::done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (displayEnd == Progress::done)
            std::this_thread::sleep_for(std::chrono::seconds(1));
        return;
    }
    Progress idle = Progress::none;
    if (!displayEnd.compare_exchange_strong(idle, Progress::running))
        return; // the end runs already: the process ends with it
    endWithoutDisplay();
    displayEnd = Progress::done;
}

} // namespace

void watchDisplay()
{
    static bool watching = false;
    if (std::exchange(watching, true))
        return;
    earlier = qInstallMessageHandler(onMessage);
}

int finish(int code)
{
    // A second signal says not to wait for the keyring.
    keepWhatWaits(quitSignals::received() > 1 ? 0 : modUsefulFunctions::kKeyringEndGraceMs);
    return code;
}

} // namespace programEnd
