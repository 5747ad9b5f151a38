#include "core/ProxyPassword.h"

#include "core/BusyWait.h"
#include "core/modLivery.h"
#include "core/Settings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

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
template <class Job, class OnSuccess>
bool runJob(Job *job, OnSuccess onSuccess)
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
    if (ok)
        onSuccess(job);
    delete job;
    return ok;
}

Keyring systemKeyring()
{
    Keyring k;
    k.read = [](const QString &key) -> std::optional<QString> {
        auto *job = new QKeychain::ReadPasswordJob(serviceName());
        job->setKey(key);
        QString secret;
        if (!runJob(job, [&secret](QKeychain::ReadPasswordJob *j) { secret = j->textData(); }))
            return std::nullopt;
        return secret;
    };
    k.write = [](const QString &key, const QString &secret) {
        auto *job = new QKeychain::WritePasswordJob(serviceName());
        job->setKey(key);
        job->setTextData(secret);
        return runJob(job, [](QKeychain::WritePasswordJob *) {});
    };
    return k;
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
    if (const std::optional<QString> secret = keyring().read(kSetting))
        return *secret;
    return stored;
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
