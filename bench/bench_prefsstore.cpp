// Settings store figures: saves made while another program holds the file, for
// a small and a large store. Each such save waits in memory; what it costs
// must not grow with the number of settings the store holds.

#include "bench.h"

#include "core/modDoLivery.h"
#include "core/modPrefsStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QString kHolder = QStringLiteral("bench-prefs-holder");

// Fills the store at path with `count` settings in one transaction.
bool fill(const QString &path, int count)
{
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kHolder);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            done = query.exec(QStringLiteral("begin"));
            done = done && query.prepare(QStringLiteral("insert into prefs (Name, Value) values (?, ?)"));
            for (int n = 0; done && n < count; ++n) {
                query.addBindValue(QStringLiteral("BenchUser%1txtSetting").arg(n));
                query.addBindValue(QStringLiteral("value %1").arg(n));
                done = query.exec();
            }
            done = done && query.exec(QStringLiteral("commit"));
        }
    }
    QSqlDatabase::removeDatabase(kHolder);
    return done;
}

// Time of `saves` saves of settings the store holds, made while another
// connection holds "begin exclusive" on the file; the saves land afterwards.
double savesUnderAHold(int held, int saves)
{
    modPrefsStore::setDBPaths();
    QFile::remove(modPrefsStore::DBPrefs);
    modPrefsStore::createDatabase();
    if (!fill(modPrefsStore::DBPrefs, held) || modPrefsStore::checkStore() != modPrefsStore::StoreState::Healthy)
        return -1;
    double ms = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kHolder);
        db.setDatabaseName(modPrefsStore::DBPrefs);
        QSqlQuery hold(db);
        if (db.open() && hold.exec(QStringLiteral("begin exclusive"))) {
            QElapsedTimer timer;
            timer.start();
            for (int n = 0; n < saves; ++n)
                modPrefsStore::savePrefsData(QStringLiteral("BenchUser%1txtSetting").arg(n), QStringLiteral("saved"));
            ms = timer.nsecsElapsed() / 1e6;
            hold.exec(QStringLiteral("rollback"));
        }
        hold = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(kHolder);
    modPrefsStore::finishSaves();
    return ms;
}

} // namespace

PN_BENCH("prefsstore")
{
    modDoLivery::doLivery();
    constexpr int kSaves = 2000;
    for (const int held : {2000, 40000}) {
        const double ms = savesUnderAHold(held, kSaves);
        bench::report(QStringLiteral("prefsstore_%1_saves_held_store_of_%2").arg(kSaves).arg(held), ms,
                      QStringLiteral("ms"));
    }
}
