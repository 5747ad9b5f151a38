#include "core/modPrefsStore.h"

#include "core/modUsefulFunctions.h"
#include "localization/ProgramMessages.h"

#include "core/seams.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUrl>
#include <QVariant>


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
    if (!QFileInfo(DBPrefs).isFile())
        return false;
    Connection connection;
    if (!connection.open(DBPrefs))
        return false;
    QSqlDatabase db = connection.db();
    if (!db.transaction())
        return false;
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
        return db.commit();
    db.rollback();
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
    Connection connection;
    if (!connection.open(DBPrefs))
        return isDamageCode(connection.db().lastError()) ? StoreState::Damaged : StoreState::Unreadable;
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("select Name, Value from prefs limit 1")))
        return StoreState::Healthy;
    return isDamageCode(query.lastError()) ? StoreState::Damaged : StoreState::Unreadable;
}

QString moveDamagedStoreAside()
{
    if (DBPrefs.isEmpty())
        return QString();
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
    if (!QFileInfo(DBPrefs).isFile())
        return std::nullopt;
    Connection connection;
    if (!connection.open(DBPrefs))
        return std::nullopt;
    const Lookup found = lookUp(connection.db(), name);
    if (!found.ok)
        return std::nullopt;
    return found.rowId ? found.value : defaultValue;
}

QString getPrefsData(const QString &name, const QString &defaultValue)
{
    return readPrefsData(name, defaultValue).value_or(QString());
}

} // namespace modPrefsStore
