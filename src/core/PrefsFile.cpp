#include "core/PrefsFile.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryFile>
#include <QUrl>
#include <QVariant>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace prefsFile {

namespace {

const QString kCreateTable = QStringLiteral("CREATE TABLE prefs ( Name TEXT, Value TEXT);");

// The file being built takes this after the store's name, then six letters
// that QTemporaryFile chooses; SQLite's journal of it adds its own ending.
const QString kBuildingMark = QStringLiteral(".new-");
constexpr int kBuildingLetters = 6;
const QString kJournalEnding = QStringLiteral("-journal");

// One connection to a database file; closed and unregistered when it goes.
class Connection {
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

    // Opens an existing database file for reading and writing. SQLite is told
    // never to create the file, so a store removed behind our back stays
    // missing, and never to wait for a lock unless a statement asks for it.
    bool open(const QString &path) { return open(path, QStringLiteral("mode=rw"), QString()); }

    // Opens a file that no one writes for reading only, as it stands: SQLite
    // neither locks it nor looks at any file beside it (a journal, a log).
    bool openAsItStands(const QString &path)
    {
        return open(path, QStringLiteral("mode=ro&immutable=1"), QStringLiteral(";QSQLITE_OPEN_READONLY"));
    }

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    bool open(const QString &path, const QString &query, const QString &options)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        if (!db.isValid())
            return false;
        QUrl uri = QUrl::fromLocalFile(path);
        uri.setQuery(query);
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=0") + options);
        return db.open();
    }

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

// The identity of the plain file at path (following links); nothing when there
// is no file there, or something else (a folder).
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

// Runs a statement without a result on db; whether it succeeded.
bool run(const QSqlDatabase &db, const QString &statement, QSqlError *error = nullptr)
{
    QSqlQuery query(db);
    const bool done = query.exec(statement);
    if (!done && error)
        *error = query.lastError();
    return done;
}

// The connection the main thread keeps open for the whole run, so that a read
// or a write does not pay for opening the file and reading its schema each time,
// and so that SQLite can tell it whether another connection changed the file.
// It is used only while the file at the path is still the one it opened;
// otherwise it is closed and the file found there opened anew.
class KeptConnection {
public:
    static KeptConnection &instance()
    {
        // Never destroyed: the connection closes as the application ends (a post
        // routine), while Qt's register of connections is there; static objects
        // may go after it.
        static KeptConnection *kept = new KeptConnection;
        return *kept;
    }

    // The open connection to the file at path, opening it when needed; an
    // invalid database (with the reason in error) when there is no file there or
    // it will not open.
    QSqlDatabase use(const QString &path, QSqlError &error)
    {
        const std::optional<FileIdentity> identity = fileIdentity(path);
        if (!identity) {
            drop();
            return QSqlDatabase();
        }
        if (m_connection && (m_path != path || m_identity != *identity))
            drop();
        if (!m_connection) {
            auto connection = std::make_unique<Connection>();
            if (!connection->open(path)) {
                error = connection->db().lastError();
                return QSqlDatabase();
            }
            if (!m_cleanupRegistered) {
                m_cleanupRegistered = true;
                qAddPostRoutine([] { KeptConnection::instance().drop(); });
            }
            m_connection = std::move(connection);
            m_path = path;
            m_identity = *identity;
        }
        return m_connection->db();
    }

    // Closes the connection, so that nothing it may still hold (a transaction
    // SQLite would not end, a lock) outlives the call; the next use opens anew.
    void drop()
    {
        m_connection.reset();
        m_form.reset();
        m_version.reset();
        m_waitMs = 0;
    }

    // Lets the connection's statements wait up to ms for another program's lock.
    bool allowWait(const QSqlDatabase &db, int ms)
    {
        if (m_waitMs == ms)
            return true;
        if (!run(db, QStringLiteral("pragma busy_timeout = %1").arg(ms)))
            return false;
        m_waitMs = ms;
        return true;
    }

    // The open file's text encoding, asked once per connection.
    std::optional<TextForm> textForm(const QSqlDatabase &db)
    {
        if (!m_form)
            m_form = askTextForm(db);
        return m_form;
    }

    // SQLite's count of the changes other connections made to the file, as of
    // the last whole read through this connection.
    std::optional<qint64> &version() { return m_version; }

private:
    std::unique_ptr<Connection> m_connection;
    std::optional<TextForm> m_form;
    std::optional<qint64> m_version;
    int m_waitMs = 0;
    QString m_path;
    FileIdentity m_identity;
    bool m_cleanupRegistered = false;
};

// SQLite's count of the changes other connections made to the file; it reads
// the file's header, so a held or damaged file answers nothing.
std::optional<qint64> askVersion(const QSqlDatabase &db, QSqlError &error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("pragma data_version")) || !query.next()) {
        error = query.lastError();
        return std::nullopt;
    }
    return query.value(0).toLongLong();
}

// The first row of the name: its rowid and value. Nothing when there is none;
// ok is false when the selection itself fails.
struct Lookup {
    bool ok = false;
    std::optional<qint64> rowId;
    QString value;
};

Lookup lookUp(const QSqlDatabase &db, const TextForm &form, const QString &name, QSqlError &error)
{
    Lookup result;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The name is bound, never spliced into the statement text.
    if (!query.prepare(QStringLiteral("select rowid, %1 from prefs where Name = %2 order by rowid limit 1")
                           .arg(form.column(QStringLiteral("Value")), form.placeholder()))) {
        error = query.lastError();
        return result;
    }
    query.addBindValue(form.bind(name));
    if (!query.exec()) {
        error = query.lastError();
        return result;
    }
    result.ok = true;
    if (query.next()) {
        result.rowId = query.value(0).toLongLong();
        result.value = form.read(query.value(1)); // NULL reads as the empty text
    }
    return result;
}

enum class Stored { written, unchanged, later, failed };

Stored store(const QSqlDatabase &db, const TextForm &form, const Change &change, QString &laterValue, QSqlError &error)
{
    const Lookup found = lookUp(db, form, change.name, error);
    if (!found.ok)
        return Stored::failed;
    if (found.rowId && found.value == change.value)
        return Stored::unchanged;
    if (change.checked && found.rowId && (!change.before || *change.before != found.value)) {
        laterValue = found.value;
        return Stored::later;
    }
    QSqlQuery query(db);
    if (found.rowId) {
        if (!query.prepare(QStringLiteral("update prefs set Value = %1 where rowid = ?").arg(form.placeholder())))
            return Stored::failed;
        query.addBindValue(form.bind(change.value));
        query.addBindValue(*found.rowId);
    } else {
        if (!query.prepare(QStringLiteral("insert into prefs (Name, Value) values (%1, %1)").arg(form.placeholder())))
            return Stored::failed;
        query.addBindValue(form.bind(change.name));
        query.addBindValue(form.bind(change.value));
    }
    if (query.exec())
        return Stored::written;
    error = query.lastError();
    return Stored::failed;
}

// The changes in one transaction on db; every query ends before it returns.
Writing writeIn(const QSqlDatabase &db, KeptConnection &kept, const QList<Change> &changes)
{
    Writing writing;
    // The write lock is taken before any row is looked up: SQLite waits for
    // another program's write to end only while this connection holds no lock,
    // so a transaction that read first would be refused at once instead.
    if (!run(db, QStringLiteral("begin immediate"), &writing.error))
        return writing;
    const std::optional<TextForm> form = kept.textForm(db);
    bool done = form.has_value();
    for (qsizetype i = 0; done && i < changes.size(); ++i) {
        QString laterValue;
        const Stored stored = store(db, *form, changes.at(i), laterValue, writing.error);
        if (stored == Stored::later)
            writing.later.append({changes.at(i).name, laterValue});
        done = stored != Stored::failed;
    }
    done = done && run(db, QStringLiteral("commit"), &writing.error);
    if (!done) {
        run(db, QStringLiteral("rollback"));
        writing.later.clear();
    }
    writing.landed = done;
    return writing;
}

// Adds a row for each name, in the order of the names, to a new store (in UTF-8).
bool insertRows(const QSqlDatabase &db, const Rows &rows)
{
    if (rows.isEmpty())
        return true;
    const TextForm form;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("insert into prefs (Name, Value) values (%1, %1)").arg(form.placeholder())))
        return false;
    QStringList names = rows.keys();
    names.sort();
    for (const QString &name : std::as_const(names)) {
        query.addBindValue(form.bind(name));
        query.addBindValue(form.bind(rows.value(name)));
        if (!query.exec())
            return false;
    }
    return true;
}

} // namespace

Reading read(const QString &path, int waitMs, bool whole)
{
    Reading reading;
    KeptConnection &kept = KeptConnection::instance();
    const QSqlDatabase db = kept.use(path, reading.error);
    if (!db.isValid() || !db.isOpen() || !kept.allowWait(db, waitMs))
        return reading;
    // The count is asked before the rows: a change made between the two is
    // taken for a change again at the next read, never missed.
    const std::optional<qint64> version = askVersion(db, reading.error);
    if (!version)
        return reading;
    if (!whole && kept.version() == version) {
        reading.outcome = Reading::unchanged;
        return reading;
    }
    const std::optional<TextForm> form = kept.textForm(db);
    if (!form)
        return reading;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select %1, %2 from prefs order by rowid")
                        .arg(form->column(QStringLiteral("Name")), form->column(QStringLiteral("Value"))))) {
        reading.error = query.lastError();
        return reading;
    }
    while (query.next()) {
        if (query.isNull(0))
            continue; // a row without a name answers no name
        // The first row of a name is its row; a NULL value reads as the empty text.
        const QString name = form->read(query.value(0));
        if (!reading.rows.contains(name))
            reading.rows.insert(name, form->read(query.value(1)));
    }
    if (query.lastError().isValid()) {
        reading.error = query.lastError();
        reading.rows.clear();
        return reading;
    }
    kept.version() = version;
    reading.outcome = Reading::read;
    return reading;
}

Writing write(const QString &path, const QList<Change> &changes, int waitMs)
{
    KeptConnection &kept = KeptConnection::instance();
    Writing writing;
    {
        const QSqlDatabase db = kept.use(path, writing.error);
        if (!db.isValid() || !db.isOpen() || !kept.allowWait(db, waitMs))
            return writing;
        writing = writeIn(db, kept, changes);
        if (writing.landed)
            kept.allowWait(db, 0);
    }
    // A failed write closes the connection, so that nothing it may still hold (a
    // transaction SQLite would not end, a lock) outlives the call; only once the
    // handle above has gone, or Qt warns of a connection still in use.
    if (!writing.landed)
        kept.drop();
    return writing;
}

bool create(const QString &path, const Rows &rows)
{
    // Built under a temporary name next to the store and given its name only
    // once its table and every row are in place, so that an interrupted
    // creation, a full disk or another program's lock never leaves a half-made
    // "prefs.rsd" behind to be read back. The file is owner-only from its first
    // byte: the settings may hold a proxy password.
    QTemporaryFile building(path + kBuildingMark + QString(kBuildingLetters, QLatin1Char('X')));
    if (!building.open())
        return false;
    building.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    building.close();
    const QString name = building.fileName();
    bool created = false;
    {
        Connection connection;
        if (connection.open(name)) {
            const QSqlDatabase db = connection.db();
            created = run(db, QStringLiteral("begin")) && run(db, kCreateTable) && insertRows(db, rows)
                && run(db, QStringLiteral("commit"));
            if (!created)
                run(db, QStringLiteral("rollback"));
        }
    }
    // What a failed write may have left beside the file goes with it.
    QFile::remove(name + kJournalEnding);
    // The rename never replaces a file that appeared meanwhile.
    if (!created || !QFile::rename(name, path))
        return false;
    building.setAutoRemove(false);
    return true;
}

Leftovers leftovers(const QString &path)
{
    Leftovers found;
    const QFileInfo store(path);
    const QDir folder = store.dir();
    const QRegularExpression form(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(store.fileName() + kBuildingMark)
        + QStringLiteral("[A-Za-z]{%1}(%2)?").arg(kBuildingLetters).arg(QRegularExpression::escape(kJournalEnding))));
    // Plain files only, never followed through a link; newest first.
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Time);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (!entry.isFile() || entry.isSymLink() || !form.match(name).hasMatch())
            continue;
        (name.endsWith(kJournalEnding) ? found.journals : found.built) << entry.filePath();
    }
    return found;
}

bool isWholeLeftover(const QString &file)
{
    // SQLite writes the journal before it changes the file, and removes it as
    // the making commits: a file with its journal beside it was never completed.
    if (QFileInfo::exists(file + kJournalEnding))
        return false;
    const QFileInfo info(file);
    if (!info.isFile() || info.isSymLink())
        return false;
    Connection connection;
    if (!connection.openAsItStands(file))
        return false;
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    return query.exec(QStringLiteral("select count(*) from prefs")) && query.next();
}

void close()
{
    KeptConnection::instance().drop();
}

bool isDamage(const QSqlError &error)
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

} // namespace prefsFile
