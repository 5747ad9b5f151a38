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
#include <QStringDecoder>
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

// How text reaches the store and comes back. Qt hands SQLite UTF-16, and SQLite
// takes a U+FEFF or U+FFFE at its start for a byte-order mark (dropping it, or
// reading the rest byte-swapped), and hands U+FFFE and U+FFFF back as U+FFFD. A
// store in UTF-8, as every one this program makes, is therefore given and asked for
// the UTF-8 bytes themselves, stored as text: what is saved reads back exactly, and
// no name lands on another one's row. A store in another encoding (made by another
// program) keeps Qt's own text binding.
struct TextForm {
    bool utf8 = true;

    // The statement's placeholder for a text value.
    QString placeholder() const { return utf8 ? QStringLiteral("cast(? as text)") : QStringLiteral("?"); }
    // The column as the statement reads it.
    QString column(const QString &name) const { return utf8 ? QStringLiteral("cast(%1 as blob)").arg(name) : name; }
    QVariant bind(const QString &text) const
    {
        if (!utf8)
            return text;
        QByteArray bytes = text.toUtf8();
        if (bytes.isNull())
            bytes = QByteArray(""); // the empty text, never NULL
        return bytes;
    }
    QString read(const QVariant &value) const
    {
        if (!utf8)
            return value.toString();
        // A leading U+FEFF is the text's own, not a mark to drop.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(value.toByteArray());
    }
};

// The store's text encoding; nothing when it cannot be asked.
std::optional<TextForm> askTextForm(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("pragma encoding")) || !query.next())
        return std::nullopt;
    TextForm form;
    form.utf8 = query.value(0).toString().compare(u"UTF-8", Qt::CaseInsensitive) == 0;
    return form;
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

    void drop()
    {
        m_connection.reset();
        m_form.reset();
    }

    // The open file's text encoding, asked once per connection.
    std::optional<TextForm> &form() { return m_form; }

private:
    std::unique_ptr<Connection> m_connection;
    std::optional<TextForm> m_form;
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
    // How text is bound and read in this file; nothing when it cannot be asked.
    std::optional<TextForm> textForm()
    {
        if (!m_own) {
            std::optional<TextForm> &kept = KeptConnection::instance().form();
            if (!kept)
                kept = askTextForm(m_db);
            return kept;
        }
        return askTextForm(m_db);
    }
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

Lookup lookUp(const QSqlDatabase &db, const TextForm &form, const QString &name)
{
    Lookup result;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The name is bound, never spliced into the statement text.
    if (!query.prepare(QStringLiteral("select rowid, %1 from prefs where Name = %2 order by rowid")
                           .arg(form.column(QStringLiteral("Value")), form.placeholder())))
        return result;
    query.addBindValue(form.bind(name));
    if (!query.exec())
        return result;
    result.ok = true;
    if (query.next()) {
        result.rowId = query.value(0).toLongLong();
        // A NULL value reads as the empty text.
        result.value = form.read(query.value(1));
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

// Runs a statement without a result on db; whether it succeeded.
bool run(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    return query.exec(statement);
}

bool storeValue(const QString &name, const QString &value)
{
    Session session(DBPrefs);
    if (!session.isOpen())
        return false;
    QSqlDatabase db = session.db();
    // The write lock is taken before the row is looked up: SQLite waits (its busy
    // timeout) for another program's write to end only while this connection holds
    // no lock, so a transaction that read first would be refused at once instead.
    if (!run(db, QStringLiteral("begin immediate"))) {
        db = QSqlDatabase();
        session.discard();
        return false;
    }
    const std::optional<TextForm> form = session.textForm();
    bool done = false;
    if (form) {
        const Lookup found = lookUp(db, *form, name);
        if (found.ok) {
            QSqlQuery query(db);
            if (found.rowId) {
                done = query.prepare(
                    QStringLiteral("update prefs set Value = %1 where rowid = ?").arg(form->placeholder()));
                query.addBindValue(form->bind(value));
                query.addBindValue(*found.rowId);
            } else {
                done = query.prepare(
                    QStringLiteral("insert into prefs (Name, Value) values (%1, %1)").arg(form->placeholder()));
                query.addBindValue(form->bind(name));
                query.addBindValue(form->bind(value));
            }
            done = done && query.exec();
        }
    }
    if (done && run(db, QStringLiteral("commit")))
        return true;
    run(db, QStringLiteral("rollback"));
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
    const std::optional<TextForm> form = session.textForm();
    const Lookup found = form ? lookUp(session.db(), *form, name) : Lookup();
    if (!found.ok) {
        session.discard();
        return std::nullopt;
    }
    return found.rowId ? found.value : defaultValue;
}

void reportUnsaved()
{
    reportFailedSave();
}

QString getPrefsData(const QString &name, const QString &defaultValue)
{
    return readPrefsData(name, defaultValue).value_or(QString());
}

} // namespace modPrefsStore
