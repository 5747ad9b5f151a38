#include "core/modPrefsStore.h"

#include "core/PrefsFile.h"
#include "core/SettingCaptions.h"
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
// Saves that wait are tried again this often (a test may ask for sooner retries).
constexpr int kRetryMs = 3000;
int retryMs = kRetryMs;
// The retries made so far, for a test to wait for the next one.
int retries = 0;

// The settings in memory, shared by every thread.
struct Memory {
    QMutex mutex;
    QString path;                        // the store they are of
    bool read = false;                   // whether its file has been read whole
    QHash<QString, QString> values;      // every name read or saved
    QList<prefsFile::Change> waiting;    // saves not yet in the file, in order, one per name
    QHash<QString, qsizetype> waitingAt; // where each name's save stands in waiting

    // The waiting save of the name; nullptr when none waits.
    prefsFile::Change *waitingFor(const QString &name)
    {
        const auto at = waitingAt.constFind(name);
        return at == waitingAt.cend() ? nullptr : &waiting[*at];
    }
    void addWaiting(const prefsFile::Change &change)
    {
        waitingAt.insert(change.name, waiting.size());
        waiting.append(change);
    }
    // After saves were taken out of waiting.
    void indexWaiting()
    {
        waitingAt.clear();
        for (qsizetype i = 0; i < waiting.size(); ++i)
            waitingAt.insert(waiting.at(i).name, i);
    }
};

Memory &memory()
{
    static Memory shared;
    return shared;
}

// Names as a message shows them to the parent, each once.
QString shownNames(const QStringList &names)
{
    QStringList shown;
    for (const QString &name : names)
        shown << settingCaptions::shownName(name);
    shown.removeDuplicates();
    return shown.join(QLatin1Char('\n'));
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
// or damaged waits to be made again from memory (tried with the waiting
// saves, until it is made); the path a damaged file was kept at, not yet told.
QStringList overtakenUntold;
bool remakeWaiting = false;
QString keptUntold;
// Main thread only: whether a try to make the file again failed since it was
// found gone. Then only the retries and the last try at the end try again, not
// every save (each try writes every value).
bool remakeFailed = false;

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
        m.waitingAt.clear();
    }
    waitTold = false;
    failedRetries = 0;
    landedSinceTold = false;
    overtakenUntold.clear();
    remakeWaiting = false;
    remakeFailed = false;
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
    tell(QStringLiteral("MSG_PREFSCHANGED"), shownNames(std::exchange(overtakenUntold, {})));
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
            overtakenUntold << change->name;
            change = m.waiting.erase(change);
        } else {
            rows.insert(change->name, change->value);
            ++change;
        }
    }
    m.indexWaiting();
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
// is made again at the next try (never inside a read). Whether memory now
// holds what the file holds (it was read, or is unchanged since it was).
bool refresh()
{
    followPath();
    if (DBPrefs.isEmpty())
        return false;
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
        return true;
    }
    if (reading.outcome == prefsFile::Reading::unchanged)
        return true;
    if (read && !remakeWaiting && isGoneOrDamaged(reading.error)) {
        remakeWaiting = true;
        remakeFailed = false;
        retryLater();
    }
    return false;
}

bool land(int waitMs, bool retry);

void retryLater()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return; // no event loop to try again in: the next save or the end tries
    if (!retryTimer) {
        retryTimer = new QTimer(app);
        retryTimer->setInterval(retryMs);
        QObject::connect(retryTimer, &QTimer::timeout, [] {
            ++retries;
            land(kSaveWaitMs, true);
        });
    }
    if (!retryTimer->isActive())
        retryTimer->start();
}

enum class Remake {
    notNeeded, // a settings store stands there after all (read in, or busy), or
               // something not ours to move: the saves wait as for any store
    made,      // made again with every value
    failed,    // still to be made: not moved aside, or not made whole
};

// Makes the store again from memory, with every value, when the file is gone
// or damaged (a damaged one moved aside and kept first, as at start-up); only
// once memory holds the whole file. The new file is written whole under a
// temporary name and takes the store's name only then, so a full disk or a
// lock leaves no store without the values. The parent hears it once made.
Remake remakeIfGone()
{
    Memory &m = memory();
    {
        QMutexLocker lock(&m.mutex);
        if (!m.read)
            return Remake::notNeeded;
    }
    const QFileInfo info(DBPrefs);
    if (info.exists() || info.isSymLink()) {
        if (!info.isFile() || info.isSymLink())
            return Remake::notNeeded; // a folder or a link: not ours to move
        prefsFile::Reading reading = prefsFile::read(DBPrefs, 0, true);
        if (reading.outcome == prefsFile::Reading::read) {
            takeIn(std::move(reading.rows)); // a settings store after all: read like any change
            return Remake::notNeeded;
        }
        if (!prefsFile::isDamage(reading.error))
            return Remake::notNeeded; // busy or locked: the saves wait
        const QString keptAs = moveDamagedStoreAside();
        if (keptAs.isEmpty())
            return Remake::failed;
        keptUntold = keptAs;
    }
    prefsFile::close();
    prefsFile::Rows everything;
    {
        QMutexLocker lock(&m.mutex);
        everything = m.values; // the waiting saves' values too
    }
    // Never replaces a file that appeared meanwhile (another copy made it
    // again first): that one is read and written like any other store.
    if (!prefsFile::create(DBPrefs, everything))
        return QFileInfo::exists(DBPrefs) ? Remake::notNeeded : Remake::failed;
    {
        QMutexLocker lock(&m.mutex);
        m.waiting.clear(); // every value, the waiting ones too, is in the new file
        m.waitingAt.clear();
    }
    // The remake tells it all: saves that waited for it need no word of their own.
    waitTold = false;
    landedSinceTold = false;
    QString detail = QDir::toNativeSeparators(DBPrefs);
    if (!keptUntold.isEmpty()) {
        detail += QLatin1Char('\n') + modLanguages::getCaption(QStringLiteral("MSG_PREFSREMADEKEPT"))
            + QLatin1Char('\n') + QDir::toNativeSeparators(std::exchange(keptUntold, {}));
    }
    tell(QStringLiteral("MSG_PREFSREMADE"), detail);
    return Remake::made;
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
    if (!batch.isEmpty() && !remakeWaiting) {
        written = prefsFile::write(DBPrefs, batch, waitMs);
        // A file that went while saves waited is made again (only then: a busy
        // store costs a save no look at every value held).
        if (!written.landed && isGoneOrDamaged(written.error)) {
            remakeWaiting = true;
            remakeFailed = false;
        }
    }
    if (remakeWaiting && (retry || !remakeFailed)) {
        remakeWaiting = remakeIfGone() == Remake::failed;
        remakeFailed = remakeWaiting;
    }
    bool stillWaiting = false;
    {
        QMutexLocker lock(&m.mutex);
        if (written.landed) {
            // A save of a name made while the batch was written waits on with its newer value.
            QHash<QString, const prefsFile::Change *> landed;
            for (const prefsFile::Change &change : std::as_const(batch))
                landed.insert(change.name, &change);
            m.waiting.removeIf([&landed](const prefsFile::Change &change) {
                const prefsFile::Change *same = landed.value(change.name);
                return same && *same == change;
            });
            m.indexWaiting();
            for (const prefsFile::Later &later : std::as_const(written.later)) {
                if (!m.waitingFor(later.name))
                    m.values.insert(later.name, later.value);
                overtakenUntold << later.name;
            }
            if (written.later.size() < batch.size())
                landedSinceTold = true;
        }
        stillWaiting = !m.waiting.isEmpty() || remakeWaiting;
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
        if (retryTimer)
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
        tell(QStringLiteral("MSG_PREFSBADTEXT"), shownNames({name}));
        return false;
    }
    const bool fresh = refresh();
    Memory &m = memory();
    bool othersWait = false;
    {
        QMutexLocker lock(&m.mutex);
        const auto held = m.values.constFind(name);
        // The value held already, in a memory just read from the file: nothing
        // changes, nothing waits, nothing reaches the file. A memory that could
        // not be read again may be behind the file: the save waits and is
        // checked like any other.
        if (fresh && held != m.values.cend() && *held == value)
            return true;
        othersWait = !m.waiting.isEmpty();
        if (prefsFile::Change *earlier = m.waitingFor(name)) {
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
            m.addWaiting(change);
        }
        m.values.insert(name, value);
    }
    land(othersWait ? 0 : kSaveWaitMs, false);
    return true;
}

bool saveUnlessHeld(const QString &name, const QString &value)
{
    {
        Memory &m = memory();
        QMutexLocker lock(&m.mutex);
        const auto held = m.values.constFind(name);
        if (m.path == DBPrefs && held != m.values.cend() && *held == value)
            return true;
    }
    return savePrefsData(name, value);
}

void finishSaves()
{
    if (!onMainThread())
        return;
    followPath();
    remakeFailed = false; // a file still to be made again gets its last try too
    if (land(kExitWaitMs, false))
        return;
    QStringList names;
    {
        Memory &m = memory();
        QMutexLocker lock(&m.mutex);
        if (remakeWaiting) {
            // No file holds any of them.
            names = m.values.keys();
            names.sort();
        } else {
            for (const prefsFile::Change &change : std::as_const(m.waiting))
                names << change.name;
        }
    }
    // The file's path under words of its own, never read as one of the settings.
    tell(QStringLiteral("MSG_PREFSLOST"),
         shownNames(names) + QLatin1Char('\n') + modLanguages::getCaption(QStringLiteral("MSG_PREFSPLACE"))
             + QLatin1Char('\n') + QDir::toNativeSeparators(DBPrefs));
}

void setRetryInterval(int ms)
{
    retryMs = ms > 0 ? ms : kRetryMs;
    if (retryTimer)
        retryTimer->setInterval(retryMs);
}

int retriesMade()
{
    return retries;
}

} // namespace modPrefsStore
