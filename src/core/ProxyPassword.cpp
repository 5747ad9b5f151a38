#include "core/ProxyPassword.h"

#include "core/BusyWait.h"
#include "core/modLivery.h"
#include "core/Settings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>
#include <utility>

namespace modUsefulFunctions {

namespace {

using settings::Key;

// The keyring's entry carries the setting's name. The flag "sProxyPassNewer"
// is on while the database copy is newer than the keyring's entry (it was
// changed while no keyring answered), so that even a password cleared then wins.
const QString kSetting = settings::name(Key::sProxyPass);

// A keyring that does not answer within this time counts as absent.
constexpr int kKeyringWaitMs = 5000;

QString serviceName()
{
    return modLivery::lvProgName.isEmpty() ? QStringLiteral("Pebblenook") : modLivery::lvProgName;
}

// Runs a keychain job to its end, or for at most kKeyringWaitMs, and tells
// whether it succeeded. The job is deleted once it has ended; a job that is
// still running then deletes itself when it ends.
bool runJob(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    bool done = false;
    QEventLoop loop;
    const auto connection = QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
    job->start();
    if (!done) {
        const BusyWait wait;
        loop.exec();
    }
    QObject::disconnect(connection);
    if (!done) {
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        return false;
    }
    const bool ok = job->error() == QKeychain::NoError;
    delete job;
    return ok;
}

Keyring systemKeyring()
{
    Keyring k;
    k.read = [](const QString &key, std::function<void(std::optional<QString>)> done) {
        auto *job = new QKeychain::ReadPasswordJob(serviceName());
        job->setKey(key); // the job deletes itself once it has ended
        // The first of the job's end and the wait's end answers.
        auto answer = [answered = std::make_shared<bool>(false), done](std::optional<QString> secret) {
            if (!std::exchange(*answered, true))
                done(std::move(secret));
        };
        QObject::connect(job, &QKeychain::Job::finished, job, [answer](QKeychain::Job *ended) {
            auto *read = static_cast<QKeychain::ReadPasswordJob *>(ended);
            answer(read->error() == QKeychain::NoError ? std::optional<QString>(read->textData()) : std::nullopt);
        });
        QTimer::singleShot(kKeyringWaitMs, job, [answer] { answer(std::nullopt); });
        job->start();
    };
    k.write = [](const QString &key, const QString &secret) {
        auto *job = new QKeychain::WritePasswordJob(serviceName());
        job->setKey(key);
        job->setTextData(secret);
        return runJob(job);
    };
    return k;
}

// Reads the keyring's entry under key and waits for it (BusyWait.h) unless it
// answers at once.
std::optional<QString> readAndWait(const QString &key)
{
    struct Read {
        bool done = false;
        std::optional<QString> secret;
        QPointer<QEventLoop> loop;
    };
    const auto read = std::make_shared<Read>();
    keyring().read(key, [read](std::optional<QString> secret) {
        read->done = true;
        read->secret = std::move(secret);
        if (read->loop)
            read->loop->quit();
    });
    if (!read->done) {
        QEventLoop loop;
        read->loop = &loop;
        // A keyring that never answers counts as absent.
        QTimer::singleShot(kKeyringWaitMs + 1000, &loop, &QEventLoop::quit);
        const BusyWait wait;
        loop.exec();
    }
    return read->done ? read->secret : std::nullopt;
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
}

namespace {

// The keyring holds the password now: no copy stays in the database.
void clearDatabaseCopy()
{
    if (!settings::text(Key::sProxyPass).isEmpty())
        settings::save(Key::sProxyPass, QString());
    if (!settings::text(Key::sProxyPassNewer).isEmpty())
        settings::save(Key::sProxyPassNewer, QString());
}

} // namespace

QString readProxyPassword()
{
    // A copy in the database was stored while the keyring was away (every
    // keyring write clears it), so it is the newest: it wins, and moves into
    // the keyring as soon as one answers.
    const QString stored = settings::text(Key::sProxyPass);
    const bool storedIsNewest = !stored.isEmpty()
        || settings::flagTrueOnly(Key::sProxyPassNewer);
    if (storedIsNewest) {
        if (keyring().write(kSetting, stored))
            clearDatabaseCopy();
        return stored;
    }
    if (const std::optional<QString> secret = readAndWait(kSetting))
        return *secret;
    return stored;
}

void readProxyPasswordLater(QObject *context, std::function<void(const QString &password)> done)
{
    const QString stored = settings::text(Key::sProxyPass);
    if (!stored.isEmpty() || settings::flagTrueOnly(Key::sProxyPassNewer)) {
        QTimer::singleShot(0, context, [done, stored] { done(stored); });
        return;
    }
    keyring().read(kSetting, [receiver = QPointer<QObject>(context), done](std::optional<QString> secret) {
        if (!receiver)
            return;
        // A keyring that answers at once answers from the event loop all the same.
        QTimer::singleShot(0, receiver.data(), [receiver, done, secret] {
            if (receiver)
                done(secret.value_or(QString()));
        });
    });
}

void storeProxyPassword(const QString &password)
{
    if (keyring().write(kSetting, password)) {
        clearDatabaseCopy();
        return;
    }
    // The settings store keeps its folder and file readable by their owner only.
    // The password held already stores nothing.
    settings::storeBack(Key::sProxyPass, password);
    settings::storeBack(Key::sProxyPassNewer, settings::flagText(true));
}

} // namespace modUsefulFunctions
