#include "core/modPrefsStore.h"

#include "core/PrefsFile.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "localization/ProgramMessages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <sys/stat.h>

namespace modPrefsStore {

QString DBPrefs;

namespace {

const QString kFileName = QStringLiteral("prefs.rsd");

// How long the window's thread may wait on another program's lock: a save, at
// most a moment (and not at all while earlier saves wait already: they are
// tried again on their own); the last try as the program ends, a little longer;
// the start-up's one look at the store, a few seconds. A read never waits.
constexpr int kSaveWaitMs = 200;
constexpr int kExitWaitMs = 1000;
constexpr int kStartWaitMs = 5000;
// Saves that wait are tried again this often.
constexpr int kRetryMs = 3000;

// The settings in memory, shared by every thread.
struct Memory {
    QMutex mutex;
    QString path;                     // the store they are of
    bool read = false;                // whether its file has been read whole
    QHash<QString, QString> values;   // every name read or saved
    QList<prefsFile::Change> waiting; // saves not yet in the file, in order, one per name
};

Memory &memory()
{
    static Memory shared;
    return shared;
}

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Main thread only: whether the parent has heard that saves wait, and the
// timer that tries them again.
bool waitTold = false;
QPointer<QTimer> retryTimer;

void tell(const QString &key, const QString &detail)
{
    QString text = modLanguages::getCaption(key);
    if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    seams::services().messageBox(text);
}

// Nothing read, saved or told: the store at DBPrefs from the beginning.
void startAfresh()
{
    Memory &m = memory();
    {
        QMutexLocker lock(&m.mutex);
        m.path = DBPrefs;
        m.read = false;
        m.values.clear();
        m.waiting.clear();
    }
    waitTold = false;
    if (retryTimer)
        retryTimer->stop();
    prefsFile::close();
}

// Memory belongs to the store DBPrefs names (tests point it elsewhere).
void followPath()
{
    bool moved = false;
    {
        Memory &m = memory();
        QMutexLocker lock(&m.mutex);
        moved = m.path != DBPrefs;
    }
    if (moved)
        startAfresh();
}

// The rows read from the file become the values in memory; saves still
// waiting keep their own (newer) values.
void takeIn(prefsFile::Rows rows)
{
    Memory &m = memory();
    QMutexLocker lock(&m.mutex);
    for (const prefsFile::Change &change : std::as_const(m.waiting))
        rows.insert(change.name, change.value);
    m.values = std::move(rows);
    m.read = true;
}

// Takes in what another connection changed in the file, when it can be read
// at once; otherwise the values in memory stay.
void refresh()
{
    followPath();
    if (DBPrefs.isEmpty())
        return;
    bool read = false;
    {
        Memory &m = memory();
        QMutexLocker lock(&m.mutex);
        read = m.read;
    }
    prefsFile::Reading reading = prefsFile::read(DBPrefs, 0, !read);
    if (reading.outcome == prefsFile::Reading::read)
        takeIn(std::move(reading.rows));
}

bool land(int waitMs);

void retryLater()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return; // no event loop to try again in: the next save or the end tries
    if (!retryTimer) {
        retryTimer = new QTimer(app);
        retryTimer->setInterval(kRetryMs);
        QObject::connect(retryTimer, &QTimer::timeout, [] { land(kSaveWaitMs); });
    }
    if (!retryTimer->isActive())
        retryTimer->start();
}

// Tries to put the waiting saves into the file, all in one transaction;
// whether none waits any more. The parent hears when saves start to wait and
// when they have all landed, once each.
bool land(int waitMs)
{
    Memory &m = memory();
    QList<prefsFile::Change> batch;
    {
        QMutexLocker lock(&m.mutex);
        batch = m.waiting;
    }
    const bool written = !batch.isEmpty() && prefsFile::write(DBPrefs, batch, waitMs);
    bool stillWaiting = false;
    {
        QMutexLocker lock(&m.mutex);
        // A save of a name made while the batch was written waits on with its newer value.
        for (qsizetype i = 0; written && i < batch.size(); ++i)
            m.waiting.removeOne(batch.at(i));
        stillWaiting = !m.waiting.isEmpty();
    }
    // The state is settled before a message box runs an event loop of its own.
    if (stillWaiting) {
        retryLater();
        if (!waitTold) {
            waitTold = true;
            tell(QStringLiteral("MSG_PREFSNOTSAVED"), QDir::toNativeSeparators(DBPrefs));
        }
    } else {
        if (retryTimer)
            retryTimer->stop();
        if (waitTold) {
            waitTold = false;
            tell(QStringLiteral("MSG_PREFSSAVED"), QString());
        }
    }
    return !stillWaiting;
}

// A name as a message can show it.
QString shownName(const QString &name)
{
    return QString::fromUtf8(name.toUtf8());
}

// Takes rights to the folder or file at path away from group and others,
// giving nothing back that the owner took away.
void closeToOthers(const QString &path, mode_t kind)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info { };
    // A link is left alone: what it points at is not ours to change.
    if (path.isEmpty() || ::lstat(encoded.constData(), &info) != 0 || (info.st_mode & S_IFMT) != kind)
        return;
    const mode_t rights = info.st_mode & 07777;
    if (rights & (S_IRWXG | S_IRWXO))
        ::chmod(encoded.constData(), rights & ~mode_t(S_IRWXG | S_IRWXO));
}

} // namespace

void setDBPaths()
{
    const QString folder = modUsefulFunctions::getProgramFolder();
    DBPrefs = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + kFileName;
    startAfresh();
    // The settings may hold a proxy password: a folder or store found open to
    // others (made by hand, or by an older version) is closed to them.
    closeToOthers(folder, S_IFDIR);
    closeToOthers(DBPrefs, S_IFREG);
}

void createDatabase()
{
    // Two attempts; each one that ends without a file tells the user.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (DBPrefs.isEmpty() || QFileInfo::exists(DBPrefs))
            return;
        if (!prefsFile::create(DBPrefs))
            modLanguages::myMsgBox(QStringLiteral("TOLLGATE04"));
    }
}

StoreState checkStore()
{
    followPath();
    if (DBPrefs.isEmpty())
        return StoreState::Unreadable;
    const QFileInfo info(DBPrefs);
    if (!info.exists() && !info.isSymLink())
        return StoreState::Missing;
    if (!info.isFile())
        return StoreState::Unreadable;
    prefsFile::Reading reading = prefsFile::read(DBPrefs, kStartWaitMs, true);
    if (reading.outcome == prefsFile::Reading::read) {
        takeIn(std::move(reading.rows));
        return StoreState::Healthy;
    }
    prefsFile::close();
    return prefsFile::isDamage(reading.error) ? StoreState::Damaged : StoreState::Unreadable;
}

QString moveDamagedStoreAside()
{
    if (DBPrefs.isEmpty())
        return QString();
    prefsFile::close(); // the damaged file is not held open once it is kept aside
    const QString stamp = seams::services().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = DBPrefs + QStringLiteral(".damaged-") + stamp;
    QString target = base;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    // A rename keeps every byte of the old file; it is never deleted.
    return QFile::rename(DBPrefs, target) ? target : QString();
}

QString getPrefsData(const QString &name, const QString &defaultValue)
{
    if (DBPrefs.isEmpty())
        return defaultValue;
    if (onMainThread())
        refresh();
    Memory &m = memory();
    QMutexLocker lock(&m.mutex);
    if (m.path != DBPrefs)
        return QString(); // not located yet as far as memory knows
    const auto found = m.values.constFind(name);
    if (found != m.values.cend())
        return *found;
    // A file never read cannot tell a missing name from a name it holds.
    return m.read ? defaultValue : QString();
}

bool savePrefsData(const QString &name, const QString &value)
{
    if (DBPrefs.isEmpty())
        return false;
    if (!onMainThread()) {
        // Only the main thread touches the file: the save is handed to it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [name, value] { savePrefsData(name, value); }, Qt::QueuedConnection);
        return true;
    }
    // UTF-8 has no form for half a surrogate pair: the file would hold another
    // text than memory, and two such names would share a row.
    if (!name.isValidUtf16() || !value.isValidUtf16()) {
        tell(QStringLiteral("MSG_PREFSBADTEXT"), shownName(name));
        return false;
    }
    refresh();
    Memory &m = memory();
    bool othersWait = false;
    {
        QMutexLocker lock(&m.mutex);
        m.values.insert(name, value);
        othersWait = !m.waiting.isEmpty();
        const auto same = [&name](const prefsFile::Change &change) { return change.name == name; };
        const auto earlier = std::find_if(m.waiting.begin(), m.waiting.end(), same);
        if (earlier != m.waiting.end())
            earlier->value = value;
        else
            m.waiting.append({name, value});
    }
    land(othersWait ? 0 : kSaveWaitMs);
    return true;
}

void finishSaves()
{
    if (!onMainThread())
        return;
    followPath();
    if (land(kExitWaitMs))
        return;
    QStringList names;
    {
        Memory &m = memory();
        QMutexLocker lock(&m.mutex);
        for (const prefsFile::Change &change : std::as_const(m.waiting))
            names << shownName(change.name);
    }
    tell(QStringLiteral("MSG_PREFSLOST"),
         names.join(QLatin1Char('\n')) + QLatin1Char('\n') + QDir::toNativeSeparators(DBPrefs));
}

} // namespace modPrefsStore
