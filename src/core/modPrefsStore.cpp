#include "core/modPrefsStore.h"

#include "core/modUsefulFunctions.h"
#include "localization/modLanguages.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <optional>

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

bool createOnce()
{
    const QString path = DBPrefs;
    if (path.isEmpty())
        return false;
    // The file is made by us, owner-only, before SQLite writes into it: the settings may
    // hold a proxy password. NewOnly: never truncate a file that appeared meanwhile.
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
    }
    bool created = false;
    {
        Connection connection;
        if (connection.open(path)) {
            QSqlQuery query(connection.db());
            created = query.exec(kCreateTable);
        }
    }
    if (!created) {
        // A file without its table would fail every later read and write: take it away
        // so the next attempt (or the next launch) starts clean.
        QFile::remove(path);
    }
    return created;
}

} // namespace

void setDBPaths()
{
    const QString folder = modUsefulFunctions::getProgramFolder();
    DBPrefs = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + kFileName;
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

void savePrefsData(const QString &name, const QString &value)
{
    if (DBPrefs.isEmpty() || !QFileInfo::exists(DBPrefs))
        return;
    Connection connection;
    if (!connection.open(DBPrefs))
        return;
    QSqlDatabase db = connection.db();
    if (!db.transaction())
        return;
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
    if (done)
        db.commit();
    else
        db.rollback();
}

QString getPrefsData(const QString &name, const QString &defaultValue)
{
    if (DBPrefs.isEmpty())
        return defaultValue;
    if (!QFileInfo::exists(DBPrefs))
        return QString();
    Connection connection;
    if (!connection.open(DBPrefs))
        return QString();
    const Lookup found = lookUp(connection.db(), name);
    if (!found.ok)
        return QString();
    return found.rowId ? found.value : defaultValue;
}

} // namespace modPrefsStore
