#include "core/ProxyPassword.h"

#include "core/BusyWait.h"
#include "core/modLivery.h"
#include "core/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>
#include <utility>
#include <vector>

namespace modUsefulFunctions {

namespace {

using settings::Key;

// The keyring's entry carries the setting's name. The flag "sProxyPassNewer"
// is on while the database copy is newer than the keyring's entry (it was
// changed while no keyring answered), so that even a password cleared then wins.
const QString kSetting = settings::name(Key::sProxyPass);

QString serviceName()
{
    return modLivery::lvProgName.isEmpty() ? QStringLiteral("Pebblenook") : modLivery::lvProgName;
}

// Whether the keyring gives the secret back: done receives the answer once
// the keyring has answered (never, when it does not answer). A keyring that
// has no entry for the key holds the empty secret.
void readBack(const QString &key, const QString &secret, std::function<void(bool)> done)
{
    auto *job = new QKeychain::ReadPasswordJob(serviceName());
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [secret, done](QKeychain::Job *ended) {
        auto *read = static_cast<QKeychain::ReadPasswordJob *>(ended);
        if (read->error() == QKeychain::NoError)
            done(read->textData() == secret);
        else
            done(read->error() == QKeychain::EntryNotFound && secret.isEmpty());
    });
    job->start();
}

Keyring systemKeyring()
{
    Keyring k;
    k.read = [](const QString &key, std::function<void(std::optional<QString>)> done) {
        auto *job = new QKeychain::ReadPasswordJob(serviceName());
        job->setKey(key); // the job deletes itself once it has ended
        QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job *ended) {
            auto *read = static_cast<QKeychain::ReadPasswordJob *>(ended);
            done(read->error() == QKeychain::NoError ? std::optional<QString>(read->textData()) : std::nullopt);
        });
        job->start();
    };
    // A write is believed only once a read of the keyring gives the secret
    // back: on the desktop wallet's path the library reports a write the
    // wallet refused (an error for an answer, or a failure code) as done.
    k.write = [](const QString &key, const QString &secret, std::function<void(bool)> done) {
        auto *job = new QKeychain::WritePasswordJob(serviceName());
        job->setKey(key);
        job->setTextData(secret);
        QObject::connect(job, &QKeychain::Job::finished, job, [key, secret, done](QKeychain::Job *ended) {
            if (ended->error() == QKeychain::NoError)
                readBack(key, secret, done);
            else
                done(false);
        });
        job->start();
    };
    return k;
}

// One read of the keyring on its way, and who waits for its answer.
struct Read {
    QElapsedTimer started;
    quint64 storesBefore = 0; // a store made after the read began makes its answer old
    std::vector<std::function<void(const QString &)>> waiters;
};

// One write of the keyring on its way.
struct Write {
    QString secret;
    bool ended = false;
};

// What the program knows of the password in this run.
struct State {
    quint64 epoch = 0; // resetKeyring() starts a new one: answers to older calls are dropped
    quint64 stores = 0;
    // The newest value typed or stored in this run; while one is typed and not
    // kept, or a write is on its way, or one waits, it is the password.
    QString latest;
    std::optional<QString> typed; // typed since the last value was kept
    std::optional<QString> kept;  // the newest value handed over to be kept
    std::shared_ptr<Write> writing;
    std::optional<QString> waiting; // the newest value kept, waiting for the write on its way
    bool stuck = false;             // the write on its way has outlasted kKeyringWaitMs
    // The last password the keyring gave or the parent stored: what a keyring
    // that does not answer in time stands for.
    std::optional<QString> known;
    std::shared_ptr<Read> read;
    // The program's end waits in this loop for the writes on their way.
    QPointer<QEventLoop> finishing;
};

State &state()
{
    static State s;
    return s;
}

// The fallback setting's copy, when it is the newest.
std::optional<QString> newestInSettings()
{
    const QString stored = settings::text(Key::sProxyPass);
    if (!stored.isEmpty() || settings::flagTrueOnly(Key::sProxyPassNewer))
        return stored;
    return std::nullopt;
}

// The settings keep the password: no keyring took it in time.
void keepInSettings(const QString &password)
{
    // The settings store keeps its folder and file readable by their owner only.
    settings::storeBack(Key::sProxyPass, password);
    settings::storeBack(Key::sProxyPassNewer, settings::flagText(true));
}

// The keyring holds the password now: no copy stays in the database. The mark
// goes first: a program killed between the two saves leaves an older whole
// value, never an empty one marked as the newest.
void clearDatabaseCopy()
{
    if (!settings::text(Key::sProxyPassNewer).isEmpty())
        settings::save(Key::sProxyPassNewer, QString());
    if (!settings::text(Key::sProxyPass).isEmpty())
        settings::save(Key::sProxyPass, QString());
}

void startWrite(const QString &secret);

void writeEnded(const std::shared_ptr<Write> &write, bool stored)
{
    State &s = state();
    write->ended = true;
    if (s.writing != write)
        return;
    s.writing.reset();
    s.stuck = false;
    // A refused write leaves the newest value kept in the settings, never
    // this write's own, which a newer one may have overtaken meanwhile.
    if (!stored)
        keepInSettings(s.waiting.value_or(write->secret));
    if (s.waiting) {
        const QString next = *std::exchange(s.waiting, std::nullopt);
        startWrite(next);
        return;
    }
    if (stored)
        clearDatabaseCopy();
    if (s.finishing)
        s.finishing->quit();
}

void startWrite(const QString &secret)
{
    State &s = state();
    auto write = std::make_shared<Write>();
    write->secret = secret;
    s.writing = write;
    const quint64 epoch = s.epoch;
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QTimer::singleShot(kKeyringWaitMs, app, [write, epoch] {
            State &now = state();
            if (write->ended || now.epoch != epoch || now.writing != write)
                return;
            // The keyring does not answer: the settings keep the newest value
            // kept until it does.
            now.stuck = true;
            keepInSettings(now.kept.value_or(write->secret));
        });
    }
    keyring().write(kSetting, secret, [write, epoch](bool stored) {
        if (state().epoch == epoch && !write->ended)
            writeEnded(write, stored);
    });
}

// Hands the value over to be kept: to the keyring, or, while the write on its
// way does not answer, to the settings as well.
void keep(const QString &password)
{
    State &s = state();
    s.kept = password;
    if (s.writing) {
        s.waiting = password;
        if (s.stuck)
            keepInSettings(password);
        return;
    }
    startWrite(password);
}

// The newest copy in the settings, when they hold one: it moves into the
// keyring, in the background.
std::optional<QString> moveNewestIntoKeyring()
{
    const std::optional<QString> stored = newestInSettings();
    if (stored) {
        state().latest = *stored;
        keep(*stored);
    }
    // A keyring that took it at once leaves nothing on its way.
    return stored;
}

// The password without asking the keyring, when the program has it: a value
// typed in this run and not kept yet, or kept and whose write has not ended,
// or the newest copy in the settings (which then moves into the keyring).
std::optional<QString> atHand()
{
    const State &s = state();
    if (s.typed || s.writing || s.waiting)
        return s.latest;
    return moveNewestIntoKeyring();
}

// What a keyring that has not answered in time stands for.
QString unanswered()
{
    const State &s = state();
    return s.known.value_or(settings::text(Key::sProxyPass));
}

// Asks the keyring (or joins the read on its way, while it is young enough to
// answer in time); waiter receives the password once it has answered.
void askKeyring(std::function<void(const QString &)> waiter)
{
    State &s = state();
    if (s.read && s.read->started.elapsed() < kKeyringWaitMs / 2) {
        s.read->waiters.push_back(std::move(waiter));
        return;
    }
    auto read = std::make_shared<Read>();
    read->started.start();
    read->storesBefore = s.stores;
    read->waiters.push_back(std::move(waiter));
    s.read = read;
    const quint64 epoch = s.epoch;
    keyring().read(kSetting, [read, epoch](std::optional<QString> secret) {
        State &now = state();
        if (now.epoch != epoch)
            return;
        if (now.read == read)
            now.read.reset();
        QString password;
        if (now.stores != read->storesBefore) {
            password = now.latest; // stored since the read began: the keyring's answer is old
        } else if (const std::optional<QString> stored = newestInSettings()) {
            password = *stored;
        } else {
            password = secret.value_or(settings::text(Key::sProxyPass));
            now.known = password;
        }
        const auto waiters = std::exchange(read->waiters, {});
        for (const auto &waiter : waiters)
            waiter(password);
    });
}

} // namespace

Keyring &keyring()
{
    static Keyring current = systemKeyring();
    return current;
}

void resetKeyring()
{
    keyring() = systemKeyring();
    State &s = state();
    const quint64 epoch = s.epoch + 1;
    s = State();
    s.epoch = epoch;
}

QString readProxyPassword()
{
    if (const std::optional<QString> password = atHand())
        return *password;
    struct Answer {
        std::optional<QString> password;
        QPointer<QEventLoop> loop;
    };
    const auto answer = std::make_shared<Answer>();
    askKeyring([answer](const QString &password) {
        answer->password = password;
        if (answer->loop)
            answer->loop->quit();
    });
    if (!answer->password) {
        QEventLoop loop;
        answer->loop = &loop;
        QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
        const BusyWait wait;
        loop.exec();
    }
    return answer->password ? *answer->password : unanswered();
}

void readProxyPasswordLater(QObject *context, std::function<void(const QString &password)> done)
{
    // The first of the keyring's answer and the end of the wait answers, from
    // the event loop.
    auto give = [answered = std::make_shared<bool>(false), receiver = QPointer<QObject>(context),
                 done](const QString &password) {
        if (std::exchange(*answered, true) || !receiver)
            return;
        QTimer::singleShot(0, receiver.data(), [receiver, done, password] {
            if (receiver)
                done(password);
        });
    };
    if (const std::optional<QString> password = atHand()) {
        give(*password);
        return;
    }
    askKeyring(give);
    QTimer::singleShot(kKeyringWaitMs, context, [give] { give(unanswered()); });
}

std::optional<QString> askProxyPassword(QObject *context, std::function<void(const QString &password)> late)
{
    if (const std::optional<QString> password = atHand())
        return password;
    struct Ask {
        bool inCall = true;
        std::optional<QString> password;
    };
    const auto ask = std::make_shared<Ask>();
    askKeyring([ask, receiver = QPointer<QObject>(context), late](const QString &password) {
        if (ask->inCall)
            ask->password = password;
        else if (receiver)
            late(password);
    });
    ask->inCall = false;
    return ask->password;
}

void storeProxyPassword(const QString &password)
{
    State &s = state();
    ++s.stores;
    s.latest = password;
    s.known = password;
    s.typed.reset();
    keep(password);
}

void typeProxyPassword(const QString &password)
{
    State &s = state();
    ++s.stores;
    s.latest = password;
    s.known = password;
    s.typed = password;
}

void keepTypedProxyPassword()
{
    State &s = state();
    if (s.typed)
        keep(*std::exchange(s.typed, std::nullopt));
}

void moveProxyPasswordToKeyring()
{
    static_cast<void>(atHand());
}

void finishProxyPassword(int graceMs)
{
    keepTypedProxyPassword();
    State &s = state();
    if ((s.writing || s.waiting) && graceMs > 0 && QCoreApplication::instance()) {
        // The keyring's answer comes from the event loop; the windows still
        // on screen take no input meanwhile.
        QEventLoop loop;
        s.finishing = &loop;
        QTimer::singleShot(graceMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // A write that has not landed by now may never: the settings keep the
    // newest value kept, marked as the newest, until the next start moves it
    // (moveProxyPasswordToKeyring).
    if (s.writing || s.waiting)
        keepInSettings(s.waiting.value_or(s.kept.value_or(s.latest)));
}

} // namespace modUsefulFunctions
