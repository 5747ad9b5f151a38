#include "core/modPrefsStore.h"

#include "core/modUsefulFunctions.h"
#include "localization/ProgramMessages.h"

#include "core/seams.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <sys/stat.h>

namespace modPrefsStore {

QString DBPrefs;

namespace {

const QString kFileName = QStringLiteral("prefs.rsd");
const QString kCreateTable = QStringLiteral("CREATE TABLE prefs ( Name TEXT, Value TEXT);");

// One short-lived connection to the store; closed and unregistered when it goes out of scope.
class Connection
{
public:
    Connection()
    {
        static QAtomicInteger<quint64> counter;
        m_name = QStringLiteral("pebblenook-prefs-%1").arg(counter.fetchAndAddRelaxed(1));
    }
    ~Connection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isValid())
                db.close();
        }
        if (QSqlDatabase::contains(m_name))
            QSqlDatabase::removeDatabase(m_name);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens an existing database file for reading and writing. SQLite is told never to
    // create the file, so a store removed behind our back stays missing.
    bool open(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        if (!db.isValid())
            return false;
        QUrl uri = QUrl::fromLocalFile(path);
        uri.setQuery(QStringLiteral("mode=rw"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        return db.open();
    }

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// The store file as the system knows it. Another device or inode number at the
// store's path means the file was replaced or made anew; as long as a connection
// holds the old file open, its inode number cannot be given to a new one.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

// The identity of the plain file at path (following links); nothing when there is
// no file there, or something else (a folder).
std::optional<FileIdentity> fileIdentity(const QString &path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

// The connection the main thread keeps open for the whole run, so that a read or a
// write does not pay for opening the file and reading its schema each time. It is
// used only while the file at DBPrefs is still the one it opened; otherwise it is
// closed and the file found there opened anew. Between calls it holds no lock, and
// every write is its own transaction, committed before the call returns.
class KeptConnection {
public:
    static KeptConnection &instance()
    {
        static KeptConnection kept;
        return kept;
    }

    // Whether the calling thread may use the kept connection (connections belong to
    // the thread that opened them).
    static bool usableHere()
    {
        const QCoreApplication *app = QCoreApplication::instance();
        return app && QThread::currentThread() == app->thread();
    }

    // The open connection to the file `identity` at path, opening it when needed;
    // an invalid database (with the failed open's error in `error`) when it will not open.
    QSqlDatabase use(const QString &path, const FileIdentity &identity, QSqlError *error = nullptr)
    {
        if (m_connection && (m_path != path || m_identity != identity))
            drop();
        if (!m_connection) {
            auto connection = std::make_unique<Connection>();
            if (!connection->open(path)) {
                if (error)
                    *error = connection->db().lastError();
                return QSqlDatabase();
            }
            if (!m_cleanupRegistered) {
                m_cleanupRegistered = true;
                qAddPostRoutine([] { KeptConnection::instance().drop(); });
            }
            m_connection = std::move(connection);
            m_path = path;
            m_identity = identity;
        }
        return m_connection->db();
    }

    void drop() { m_connection.reset(); }

private:
    std::unique_ptr<Connection> m_connection;
    QString m_path;
    FileIdentity m_identity;
    bool m_cleanupRegistered = false;
};

// A connection to the store file for one call: the kept one on the main thread, a
// short-lived one on any other.
class Session {
public:
    // Opens the plain file at path; isOpen() tells whether that worked.
    explicit Session(const QString &path)
    {
        const std::optional<FileIdentity> identity = fileIdentity(path);
        if (!identity)
            return;
        if (KeptConnection::usableHere()) {
            m_db = KeptConnection::instance().use(path, *identity, &m_openError);
        } else {
            m_own.emplace();
            if (m_own->open(path))
                m_db = m_own->db();
            else
                m_openError = m_own->db().lastError();
        }
        m_open = m_db.isValid() && m_db.isOpen();
    }
    ~Session() { m_db = QSqlDatabase(); } // let go before a short-lived connection closes

    // Closes the connection after a failed statement, so that nothing it may still
    // hold (a transaction SQLite would not end, a lock) outlives the call; the
    // next call opens the file anew.
    void discard()
    {
        m_db = QSqlDatabase();
        m_open = false;
        if (!m_own)
            KeptConnection::instance().drop();
    }

    bool isOpen() const { return m_open; }
    const QSqlDatabase &db() const { return m_db; }
    // Why the file would not open.
    const QSqlError &openError() const { return m_openError; }

private:
    std::optional<Connection> m_own;
    QSqlDatabase m_db;
    QSqlError m_openError;
    bool m_open = false;
};

// The first row of the name: its rowid and value. Nothing when there is none; an error
// (no table, not a database) when the selection itself fails.
struct Lookup {
    bool ok = false;
    std::optional<qint64> rowId;
    QString value;
};

Lookup lookUp(const QSqlDatabase &db, const QString &name)
{
    Lookup result;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The name is bound, never spliced into the statement text.
    if (!query.prepare(QStringLiteral("select rowid, Name, Value from prefs where Name = ? order by rowid")))
        return result;
    query.addBindValue(name);
    if (!query.exec())
        return result;
    result.ok = true;
    if (query.next()) {
        result.rowId = query.value(0).toLongLong();
        // A NULL value reads as the empty text.
        result.value = query.value(2).toString();
    }
    return result;
}

// Builds the store under a temporary name next to it and gives it its name only
// once its table is in place, so that an interrupted creation never leaves a
// half-made "prefs.rsd" behind. The file is owner-only from its first byte: the
// settings may hold a proxy password.
bool createOnce()
{
    const QString path = DBPrefs;
    if (path.isEmpty())
        return false;
    QTemporaryFile building(path + QStringLiteral(".new-XXXXXX"));
    if (!building.open())
        return false;
    building.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    building.close();
    bool created = false;
    {
        Connection connection;
        if (connection.open(building.fileName())) {
            QSqlQuery query(connection.db());
            created = query.exec(kCreateTable);
        }
    }
    // The rename never replaces a file that appeared meanwhile.
    if (!created || !QFile::rename(building.fileName(), path))
        return false;
    building.setAutoRemove(false);
    return true;
}

// SQLite's answers that mean the file is there but is no readable settings store.
bool isDamageCode(const QSqlError &error)
{
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff; // primary result code
    if (!numeric)
        return false;
    constexpr int kError = 1;    // SQLITE_ERROR: here, no table "prefs" (an empty file)
    constexpr int kCorrupt = 11; // SQLITE_CORRUPT
    constexpr int kNotADb = 26;  // SQLITE_NOTADB
    return code == kError || code == kCorrupt || code == kNotADb;
}

// Whether the failed save has been reported since the last one that landed.
bool saveFailureShown = false;

void reportFailedSave()
{
    if (saveFailureShown)
        return;
    saveFailureShown = true;
    seams::services().messageBox(modLanguages::getCaption(QStringLiteral("MSG_PREFSNOTSAVED")) + QLatin1Char('\n')
                                 + QDir::toNativeSeparators(DBPrefs));
}

bool storeValue(const QString &name, const QString &value)
{
    Session session(DBPrefs);
    if (!session.isOpen())
        return false;
    QSqlDatabase db = session.db();
    if (!db.transaction()) {
        db = QSqlDatabase();
        session.discard();
        return false;
    }
    const Lookup found = lookUp(db, name);
    bool done = false;
    if (found.ok) {
        QSqlQuery query(db);
        if (found.rowId) {
            done = query.prepare(QStringLiteral("update prefs set Value = ? where rowid = ?"));
            query.addBindValue(value);
            query.addBindValue(*found.rowId);
        } else {
            done = query.prepare(QStringLiteral("insert into prefs (Name, Value) values (?, ?)"));
            query.addBindValue(name);
            query.addBindValue(value);
        }
        done = done && query.exec();
    }
    if (done && db.commit())
        return true;
    db.rollback();
    db = QSqlDatabase();
    session.discard();
    return false;
}

} // namespace

void setDBPaths()
{
    const QString folder = modUsefulFunctions::getProgramFolder();
    DBPrefs = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + kFileName;
    saveFailureShown = false;
    // The settings may hold a proxy password: a folder or store found open to
    // others (made by hand, or by an older version) is made owner-only again.
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileInfo folderInfo(folder);
    if (folderInfo.isDir() && !folderInfo.isSymLink() && (folderInfo.permissions() & others))
        QFile::setPermissions(folder, owner | QFileDevice::ExeOwner);
    const QFileInfo storeInfo(DBPrefs);
    if (storeInfo.isFile() && !storeInfo.isSymLink() && (storeInfo.permissions() & (others | QFileDevice::ExeOwner)))
        QFile::setPermissions(DBPrefs, owner);
}

void createDatabase()
{
    // Two attempts; each one that ends without a file tells the user.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (DBPrefs.isEmpty() || QFileInfo::exists(DBPrefs))
            return;
        if (!createOnce())
            modLanguages::myMsgBox(QStringLiteral("TOLLGATE04"));
    }
}

StoreState checkStore()
{
    if (DBPrefs.isEmpty())
        return StoreState::Unreadable;
    const QFileInfo info(DBPrefs);
    if (!info.exists() && !info.isSymLink())
        return StoreState::Missing;
    if (!info.isFile())
        return StoreState::Unreadable;
    Session session(DBPrefs);
    if (!session.isOpen())
        return isDamageCode(session.openError()) ? StoreState::Damaged : StoreState::Unreadable;
    QSqlError error;
    {
        QSqlQuery query(session.db());
        query.setForwardOnly(true);
        if (query.exec(QStringLiteral("select Name, Value from prefs limit 1")))
            return StoreState::Healthy;
        error = query.lastError();
    }
    session.discard();
    return isDamageCode(error) ? StoreState::Damaged : StoreState::Unreadable;
}

QString moveDamagedStoreAside()
{
    if (DBPrefs.isEmpty())
        return QString();
    KeptConnection::instance().drop(); // the damaged file is not held open once it is kept aside
    const QString stamp = seams::services().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = DBPrefs + QStringLiteral(".damaged-") + stamp;
    QString target = base;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    // A rename keeps every byte of the old file; it is never deleted.
    return QFile::rename(DBPrefs, target) ? target : QString();
}

bool savePrefsData(const QString &name, const QString &value)
{
    if (DBPrefs.isEmpty())
        return false;
    if (!storeValue(name, value)) {
        reportFailedSave();
        return false;
    }
    saveFailureShown = false;
    return true;
}

std::optional<QString> readPrefsData(const QString &name, const QString &defaultValue)
{
    if (DBPrefs.isEmpty())
        return defaultValue;
    Session session(DBPrefs);
    if (!session.isOpen())
        return std::nullopt;
    const Lookup found = lookUp(session.db(), name);
    if (!found.ok) {
        session.discard();
        return std::nullopt;
    }
    return found.rowId ? found.value : defaultValue;
}

QString getPrefsData(const QString &name, const QString &defaultValue)
{
    return readPrefsData(name, defaultValue).value_or(QString());
}

} // namespace modPrefsStore
