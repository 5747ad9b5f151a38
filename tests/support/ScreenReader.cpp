#include "support/ScreenReader.h"

#include "support/ProgramProcess.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QThread>

namespace {

const QString kServiceName = QStringLiteral("org.a11y.Bus");
const QString kObjectPath = QStringLiteral("/org/a11y/bus");
const QString kConnectionName = QStringLiteral("pebblenook-screen-reader");
// Where a program's tree of accessible objects begins, and what each one says.
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
// The bit of an object's state that says it is on screen.
constexpr uint kShowing = 1u << 25;
// A program's answer to one question; a tree deeper or larger than a
// program's windows make is not walked further.
constexpr int kAnswerWaitMs = 10000;
constexpr int kDeepest = 24;
constexpr int kMostObjects = 2000;

} // namespace

// Where a program finds the accessibility bus: this same bus.
class AccessibilityBus : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")
public:
    AccessibilityBus(QObject *parent, const QString &address) : QDBusAbstractAdaptor(parent), m_address(address) { }

public slots:
    QString GetAddress() const { return m_address; }

private:
    QString m_address;
};

// Whether the program is to put its objects on it: a screen reader runs.
class AccessibilityStatus : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isOn)
    Q_PROPERTY(bool ScreenReaderEnabled READ isOn)
public:
    explicit AccessibilityStatus(QObject *parent) : QDBusAbstractAdaptor(parent) { }
    bool isOn() const { return true; }
};

namespace pnTest {

struct ScreenReader::Service {
    QThread thread;
    QObject *object = nullptr;
    QDBusConnection connection{QString()};
};

namespace {

// Walks one connection's tree of accessible objects.
class TreeWalk {
public:
    TreeWalk(const QDBusConnection &bus, const QString &owner) : m_bus(bus), m_owner(owner) { }

    void visit(const QString &path, int depth, QStringList &texts)
    {
        if (depth > kDeepest || ++m_visited > kMostObjects)
            return;
        const QDBusMessage state = ask(path, kAccessible, QStringLiteral("GetState"), {});
        if (state.type() != QDBusMessage::ReplyMessage)
            return;
        const QList<uint> bits = qdbus_cast<QList<uint>>(state.arguments().value(0));
        if (!bits.isEmpty() && (bits.first() & kShowing) != 0) {
            const QDBusMessage name = ask(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                          QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
            const QString text = name.arguments().value(0).value<QDBusVariant>().variant().toString();
            if (name.type() == QDBusMessage::ReplyMessage && !text.isEmpty())
                texts << text;
        }
        const QDBusMessage children = ask(path, kAccessible, QStringLiteral("GetChildren"), {});
        if (children.type() != QDBusMessage::ReplyMessage)
            return;
        const QDBusArgument list = children.arguments().value(0).value<QDBusArgument>();
        QStringList paths;
        list.beginArray();
        while (!list.atEnd()) {
            QString service;
            QDBusObjectPath child;
            list.beginStructure();
            list >> service >> child;
            list.endStructure();
            if (service == m_owner && child.path() != path)
                paths << child.path();
        }
        list.endArray();
        for (const QString &child : std::as_const(paths))
            visit(child, depth + 1, texts);
    }

private:
    QDBusMessage ask(const QString &path, const QString &interface, const QString &method,
                     const QVariantList &arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(m_owner, path, interface, method);
        call.setArguments(arguments);
        return m_bus.call(call, QDBus::Block, kAnswerWaitMs);
    }

    QDBusConnection m_bus;
    QString m_owner;
    int m_visited = 0;
};

} // namespace

ScreenReader::ScreenReader() : m_service(std::make_unique<Service>())
{
    const QString address = ProgramProcess::sessionBusAddress();
    if (address.isEmpty()) {
        m_problem = QStringLiteral("no session bus for the programs");
        return;
    }
    m_service->connection = QDBusConnection::connectToBus(address, kConnectionName);
    if (!m_service->connection.isConnected()) {
        m_problem = QStringLiteral("cannot connect to the session bus at %1").arg(address);
        return;
    }
    m_service->object = new QObject;
    new AccessibilityBus(m_service->object, address);
    new AccessibilityStatus(m_service->object);
    m_service->object->moveToThread(&m_service->thread);
    QObject::connect(&m_service->thread, &QThread::finished, m_service->object, &QObject::deleteLater);
    m_service->thread.start();
    if (!m_service->connection.registerObject(kObjectPath, m_service->object, QDBusConnection::ExportAdaptors)
        || !m_service->connection.registerService(kServiceName))
        m_problem = QStringLiteral("cannot own %1: %2").arg(kServiceName, m_service->connection.lastError().message());
}

ScreenReader::~ScreenReader()
{
    if (m_service->connection.isConnected()) {
        m_service->connection.unregisterService(kServiceName);
        m_service->connection.unregisterObject(kObjectPath);
    }
    QDBusConnection::disconnectFromBus(kConnectionName);
    if (m_service->object) {
        m_service->thread.quit();
        m_service->thread.wait();
    }
}

bool ScreenReader::isServing() const
{
    if (!m_service->connection.isConnected())
        return false;
    const QDBusReply<QString> owner = m_service->connection.interface()->serviceOwner(kServiceName);
    return owner.isValid() && owner.value() == m_service->connection.baseService();
}

QStringList ScreenReader::textsShownBy(qint64 pid) const
{
    QStringList texts;
    if (!m_service->connection.isConnected())
        return texts;
    QDBusConnectionInterface *bus = m_service->connection.interface();
    const QDBusReply<QStringList> names = bus->registeredServiceNames();
    if (!names.isValid())
        return texts;
    // A program has a connection of its own for the accessible objects.
    for (const QString &name : names.value()) {
        if (!name.startsWith(u':'))
            continue;
        const QDBusReply<uint> owner = bus->servicePid(name);
        if (owner.isValid() && qint64(owner.value()) == pid)
            TreeWalk(m_service->connection, name).visit(kRootPath, 0, texts);
    }
    return texts;
}

} // namespace pnTest

#include "ScreenReader.moc"
