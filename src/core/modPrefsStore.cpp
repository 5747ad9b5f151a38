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
#include <optional>
#include <utility>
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

// A name as a message can show it.
QString shownName(const QString &name)
{
    return QString::fromUtf8(name.toUtf8());
}

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Main thread only: whether the parent has heard that saves wait, how many
// retries have failed since saves began to wait, whether a save landed since
// the parent heard of the wait, and the timer that tries them again.
bool waitTold = false;
int failedRetries = 0;
bool landedSinceTold = false;
QPointer<QTimer> retryTimer;
// Main thread only: the names whose waiting saves gave way to another
// program's later value, not yet told to the parent; whether a file found gone
// or damaged is to be made again from memory at the next try; the path a
// damaged file was kept at, not yet told.
QStringList overtakenUntold;
bool remakeAsked = false;
QString keptUntold;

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
    failedRetries = 0;
    landedSinceTold = false;
    overtakenUntold.clear();
    remakeAsked = false;
    keptUntold.clear();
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

// The parent hears which settings another program changed after this program
// saved them (their saves here were dropped), once the work under way is done.
void tellOvertaken()
{
    if (overtakenUntold.isEmpty())
        return;
    QStringList names = std::exchange(overtakenUntold, {});
    names.removeDuplicates();
    tell(QStringLiteral("MSG_PREFSCHANGED"), names.join(QLatin1Char('\n')));
}

void tellOvertakenLater()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || overtakenUntold.isEmpty())
        return;
    QTimer::singleShot(0, app, [] { tellOvertaken(); });
}

// The rows read from the file become the values in memory. A save still
// waiting keeps its own (newer) value, unless the file now holds another
// value than when the save was made: that is another program's later value,
// which stays, and the waiting save is dropped. Main thread only.
void takeIn(prefsFile::Rows rows)
{
    Memory &m = memory();
    QMutexLocker lock(&m.mutex);
    for (auto change = m.waiting.begin(); change != m.waiting.end();) {
        const auto found = rows.constFind(change->name);
        const std::optional<QString> inFile = found != rows.cend() ? std::optional<QString>(*found) : std::nullopt;
        if (!change->checked) {
            // Made before the file was ever read: what it holds now is the value the save replaces.
            change->checked = true;
            change->before = inFile;
        }
        if (inFile && *inFile == change->value) {
            landedSinceTold = true; // the file holds it already
            change = m.waiting.erase(change);
        } else if (inFile && inFile != change->before) {
            overtakenUntold << shownName(change->name);
            change = m.waiting.erase(change);
        } else {
            rows.insert(change->name, change->value);
            ++change;
        }
    }
    m.values = std::move(rows);
    m.read = true;
}

// Whether the file at DBPrefs is gone, or is something that is no settings
// store (error is why it could not be read): then it is made again from memory.
bool isGoneOrDamaged(const QSqlError &error)
{
    const QFileInfo info(DBPrefs);
    if (!info.exists() && !info.isSymLink())
        return true;
    return info.isFile() && !info.isSymLink() && prefsFile::isDamage(error);
}

void retryLater();

// Takes in what another connection changed in the file, when it can be read
// at once; otherwise the values in memory stay. A file found gone or damaged
// is made again at the next try (never inside a read).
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
    if (reading.outcome == prefsFile::Reading::read) {
        takeIn(std::move(reading.rows));
        tellOvertakenLater();
    } else if (reading.outcome == prefsFile::Reading::failed && read && !remakeAsked
               && isGoneOrDamaged(reading.error)) {
        remakeAsked = true;
        retryLater();
    }
}

bool land(int waitMs, bool retry);

void retryLater()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return; // no event loop to try again in: the next save or the end tries
    if (!retryTimer) {
        retryTimer = new QTimer(app);
        retryTimer->setInterval(kRetryMs);
        QObject::connect(retryTimer, &QTimer::timeout, [] { land(kSaveWaitMs, true); });
    }
    if (!retryTimer->isActive())
        retryTimer->start();
}

// Makes the store again from memory, with every value, when the file is gone
// or damaged (a damaged one moved aside and kept first, as at start-up); only
// once memory holds the whole file. Whether it did; the parent hears it once.
bool remakeIfGone()
{
    Memory &m = memory();
    QList<prefsFile::Change> everything;
    {
        QMutexLocker lock(&m.mutex);
        if (!m.read)
            return false;
        QStringList names = m.values.keys();
        names.sort();
        for (const QString &name : std::as_const(names))
            everything.append({name, m.values.value(name), false, std::nullopt});
    }
    const QFileInfo info(DBPrefs);
    if (info.exists() || info.isSymLink()) {
        if (!info.isFile() || info.isSymLink())
            return false; // a folder or a link: not ours to move
        prefsFile::Reading reading = prefsFile::read(DBPrefs, 0, true);
        if (reading.outcome == prefsFile::Reading::read) {
            takeIn(std::move(reading.rows)); // a settings store after all: read like any change
            return false;
        }
        if (!prefsFile::isDamage(reading.error))
            return false; // busy or locked: the saves wait
        const QString keptAs = moveDamagedStoreAside();
        if (keptAs.isEmpty())
            return false;
        keptUntold = keptAs;
    }
    prefsFile::close();
    // Never replaces a file that appeared meanwhile (another copy made it
    // again first): that one is read and written like any other store.
    if (!prefsFile::create(DBPrefs) || !prefsFile::write(DBPrefs, everything, kSaveWaitMs).landed)
        return false;
    {
        QMutexLocker lock(&m.mutex);
        m.waiting.clear(); // every value, the waiting ones too, is in the new file
    }
    landedSinceTold = true;
    QString detail = QDir::toNativeSeparators(DBPrefs);
    if (!keptUntold.isEmpty()) {
        detail += QLatin1Char('\n') + modLanguages::getCaption(QStringLiteral("MSG_PREFSREMADEKEPT"))
            + QLatin1Char('\n') + QDir::toNativeSeparators(std::exchange(keptUntold, {}));
    }
    tell(QStringLiteral("MSG_PREFSREMADE"), detail);
    return true;
}

// Tries to put the waiting saves into the file, all in one transaction, and
// makes a file found gone or damaged again; whether none waits any more. A
// waiting save that another program's later value overtook is dropped, and the
// parent hears which. The parent hears that saves wait once one has waited
// past its first retry, and then that they have landed.
bool land(int waitMs, bool retry)
{
    Memory &m = memory();
    QList<prefsFile::Change> batch;
    {
        QMutexLocker lock(&m.mutex);
        batch = m.waiting;
    }
    prefsFile::Writing written;
    if (!batch.isEmpty())
        written = prefsFile::write(DBPrefs, batch, waitMs);
    if ((!batch.isEmpty() && !written.landed) || remakeAsked) {
        remakeAsked = false;
        remakeIfGone();
    }
    bool stillWaiting = false;
    {
        QMutexLocker lock(&m.mutex);
        if (written.landed) {
            // A save of a name made while the batch was written waits on with its newer value.
            for (const prefsFile::Change &change : std::as_const(batch))
                m.waiting.removeOne(change);
            for (const prefsFile::Later &later : std::as_const(written.later)) {
                const auto same = [&later](const prefsFile::Change &change) { return change.name == later.name; };
                if (std::none_of(m.waiting.cbegin(), m.waiting.cend(), same))
                    m.values.insert(later.name, later.value);
                overtakenUntold << shownName(later.name);
            }
            if (written.later.size() < batch.size())
                landedSinceTold = true;
        }
        stillWaiting = !m.waiting.isEmpty();
    }
    // The state is settled before a message box runs an event loop of its own.
    if (stillWaiting) {
        retryLater();
        if (retry)
            ++failedRetries;
        if (!waitTold && failedRetries > 0) {
            waitTold = true;
            landedSinceTold = false;
            tell(QStringLiteral("MSG_PREFSNOTSAVED"), QDir::toNativeSeparators(DBPrefs));
        }
    } else {
        failedRetries = 0;
        if (retryTimer && !remakeAsked)
            retryTimer->stop();
        if (waitTold) {
            waitTold = false;
            if (landedSinceTold)
                tell(QStringLiteral("MSG_PREFSSAVED"), QString());
        }
    }
    tellOvertaken();
    return !stillWaiting;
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
        const auto held = m.values.constFind(name);
        // The value held already: nothing changes, nothing waits, nothing reaches the file.
        if (held != m.values.cend() && *held == value)
            return true;
        othersWait = !m.waiting.isEmpty();
        const auto same = [&name](const prefsFile::Change &change) { return change.name == name; };
        const auto earlier = std::find_if(m.waiting.begin(), m.waiting.end(), same);
        if (earlier != m.waiting.end()) {
            earlier->value = value; // still over the value the file held when the first one was made
        } else {
            prefsFile::Change change{name, value, false, std::nullopt};
            // What the file held for the name, as far as memory knows: the
            // save lands only while the file still holds it. A file never read
            // is asked when it is first read.
            if (m.read) {
                change.checked = true;
                if (held != m.values.cend())
                    change.before = *held;
            }
            m.waiting.append(change);
        }
        m.values.insert(name, value);
    }
    land(othersWait ? 0 : kSaveWaitMs, false);
    return true;
}

void finishSaves()
{
    if (!onMainThread())
        return;
    followPath();
    if (land(kExitWaitMs, false))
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
