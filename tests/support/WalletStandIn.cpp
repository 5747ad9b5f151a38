#include "support/WalletStandIn.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusReply>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <utility>
#include <vector>

namespace pnTest {

namespace {
const QString kServiceName = QStringLiteral("org.kde.kwalletd5");
const QString kObjectPath = QStringLiteral("/modules/kwalletd5");
const QString kConnectionName = QStringLiteral("pebblenook-wallet-stand-in");
constexpr int kHandle = 7;
} // namespace

struct WalletStandIn::State {
    mutable QMutex mutex;
    QMap<QString, QString> entries;
    QStringList writes;
    QMap<QString, int> calls;
    QMap<QString, int> methodDelayMs; // over delayMs
    std::atomic<int> delayMs{0};
    std::atomic<WalletStandIn::Writes> writeAnswer{WalletStandIn::Writes::taken};
};

} // namespace pnTest

// The wallet's object on the bus; it lives on the stand-in's thread.
class WalletObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWallet")
public:
    explicit WalletObject(std::shared_ptr<pnTest::WalletStandIn::State> state) : m_state(std::move(state)) {}

public slots:
    bool isEnabled() { return answer(QStringLiteral("isEnabled"), true); }
    QString networkWallet() { return answer(QStringLiteral("networkWallet"), QStringLiteral("kdewallet")); }
    QString localWallet() { return answer(QStringLiteral("localWallet"), QStringLiteral("kdewallet")); }
    int open(const QString &, qlonglong, const QString &) { return answer(QStringLiteral("open"), pnTest::kHandle); }
    bool hasEntry(int, const QString &, const QString &key, const QString &)
    {
        return answer(QStringLiteral("hasEntry"), lookUp(key).has_value());
    }
    // 1: a password; 0: no such entry.
    int entryType(int, const QString &, const QString &key, const QString &)
    {
        return answer(QStringLiteral("entryType"), lookUp(key).has_value() ? 1 : 0);
    }
    QString readPassword(int, const QString &, const QString &key, const QString &)
    {
        return answer(QStringLiteral("readPassword"), lookUp(key).value_or(QString()));
    }
    int writePassword(int, const QString &, const QString &key, const QString &value, const QString &)
    {
        return write(QStringLiteral("writePassword"), key, value);
    }
    int removeEntry(int, const QString &, const QString &key, const QString &)
    {
        return write(QStringLiteral("removeEntry"), key, std::nullopt);
    }

private:
    std::optional<QString> lookUp(const QString &key) const
    {
        QMutexLocker lock(&m_state->mutex);
        const auto it = m_state->entries.constFind(key);
        return it == m_state->entries.cend() ? std::nullopt : std::optional<QString>(*it);
    }

    // A write (a value) or a removal (none), taken or refused as the test chose.
    int write(const QString &method, const QString &key, const std::optional<QString> &value)
    {
        const pnTest::WalletStandIn::Writes how = m_state->writeAnswer.load();
        {
            QMutexLocker lock(&m_state->mutex);
            m_state->writes << value.value_or(QString());
            if (how == pnTest::WalletStandIn::Writes::taken) {
                if (value)
                    m_state->entries.insert(key, *value);
                else
                    m_state->entries.remove(key);
            }
        }
        if (how == pnTest::WalletStandIn::Writes::refusedWithError)
            return refuse(method);
        return answer(method, how == pnTest::WalletStandIn::Writes::taken ? 0 : -1);
    }

    // The answer now, later, or never, as the test chose.
    template <typename T>
    T answer(const QString &method, const T &value)
    {
        const int delay = count(method);
        if (delay == 0)
            return value;
        setDelayedReply(true);
        send(delay, message().createReply(QVariant::fromValue(value)));
        return T();
    }

    // A D-Bus error in place of the answer, now, later, or never.
    int refuse(const QString &method)
    {
        setDelayedReply(true);
        send(count(method), message().createErrorReply(QStringLiteral("org.kde.KWallet.Error.WriteFailed"),
                                                       QStringLiteral("The wallet refused the write.")));
        return 0;
    }

    // Counts the call; its delay.
    int count(const QString &method)
    {
        QMutexLocker lock(&m_state->mutex);
        ++m_state->calls[method];
        return m_state->methodDelayMs.value(method, m_state->delayMs.load());
    }

public:
    // Sends every answer held so far (on the stand-in's thread).
    void answerHeld()
    {
        for (auto &[connection, reply] : std::exchange(m_held, {}))
            connection.send(reply);
    }

private:
    void send(int delay, const QDBusMessage &reply)
    {
        QDBusConnection connection = this->connection();
        if (delay < 0) {
            m_held.push_back({connection, reply});
            return;
        }
        QTimer::singleShot(delay, this, [connection, reply]() mutable { connection.send(reply); });
    }

    std::shared_ptr<pnTest::WalletStandIn::State> m_state;
    std::vector<std::pair<QDBusConnection, QDBusMessage>> m_held; // never sent unless answerHeld() says so
};

namespace pnTest {

struct WalletStandIn::Service {
    QThread thread;
    WalletObject *object = nullptr;
    QDBusConnection connection{QString()};
};

WalletStandIn::WalletStandIn() : m_state(std::make_shared<State>()), m_service(std::make_unique<Service>())
{
    m_service->connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName);
    m_service->object = new WalletObject(m_state);
    m_service->object->moveToThread(&m_service->thread);
    QObject::connect(&m_service->thread, &QThread::finished, m_service->object, &QObject::deleteLater);
    m_service->thread.start();
    if (!m_service->connection.isConnected())
        return;
    m_service->connection.registerObject(kObjectPath, m_service->object, QDBusConnection::ExportAllSlots);
    setServing(true);
}

WalletStandIn::~WalletStandIn()
{
    if (m_service->connection.isConnected()) {
        m_service->connection.unregisterObject(kObjectPath);
        m_service->connection.unregisterService(kServiceName);
    }
    QDBusConnection::disconnectFromBus(kConnectionName);
    m_service->thread.quit();
    m_service->thread.wait();
}

bool WalletStandIn::isServing() const
{
    if (!m_service->connection.isConnected())
        return false;
    const QDBusReply<QString> owner = m_service->connection.interface()->serviceOwner(kServiceName);
    return owner.isValid() && owner.value() == m_service->connection.baseService();
}

void WalletStandIn::setServing(bool on)
{
    if (!m_service->connection.isConnected())
        return;
    if (on)
        m_service->connection.registerService(kServiceName);
    else
        m_service->connection.unregisterService(kServiceName);
}

void WalletStandIn::setDelay(int milliseconds)
{
    m_state->delayMs.store(milliseconds);
}

void WalletStandIn::setDelay(const QString &method, int milliseconds)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->methodDelayMs.insert(method, milliseconds);
}

void WalletStandIn::answerHeld()
{
    QMetaObject::invokeMethod(m_service->object, [object = m_service->object] { object->answerHeld(); },
                              Qt::BlockingQueuedConnection);
}

void WalletStandIn::setWrites(Writes answer)
{
    m_state->writeAnswer.store(answer);
}

void WalletStandIn::setEntry(const QString &key, const QString &value)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->entries.insert(key, value);
}

std::optional<QString> WalletStandIn::entry(const QString &key) const
{
    QMutexLocker lock(&m_state->mutex);
    const auto it = m_state->entries.constFind(key);
    return it == m_state->entries.cend() ? std::nullopt : std::optional<QString>(*it);
}

void WalletStandIn::clear()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->entries.clear();
    m_state->writes.clear();
    m_state->calls.clear();
    m_state->methodDelayMs.clear();
    m_state->writeAnswer.store(Writes::taken);
}

QStringList WalletStandIn::writes() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->writes;
}

int WalletStandIn::calls(const QString &method) const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->calls.value(method);
}

void WalletStandIn::useKdeDesktop()
{
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    qputenv("KDE_SESSION_VERSION", "5");
    qunsetenv("DESKTOP_SESSION");
    qunsetenv("GNOME_DESKTOP_SESSION_ID");
}

} // namespace pnTest

#include "WalletStandIn.moc"
