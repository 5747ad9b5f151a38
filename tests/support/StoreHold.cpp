#include "StoreHold.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <chrono>

namespace pnTest {

StoreHold::StoreHold(const QString &path, Kind kind, int releaseAfterMs)
{
    static QAtomicInteger<int> counter;
    const QString name = QStringLiteral("pn-test-store-hold-%1").arg(counter.fetchAndAddRelaxed(1));
    m_thread = std::thread([this, path, kind, releaseAfterMs, name] {
        bool held = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            if (db.open()) {
                QSqlQuery query(db);
                if (kind == Kind::exclusive) {
                    held = query.exec(QStringLiteral("begin exclusive"));
                } else if (kind == Kind::writing) {
                    held = query.exec(QStringLiteral("begin immediate"))
                        && query.exec(QStringLiteral("insert into prefs (Name, Value) values ('pnTestHold', 'x')"));
                } else {
                    // The read lock stays until the transaction ends.
                    held = query.exec(QStringLiteral("begin")) && query.exec(QStringLiteral("select Value from prefs"))
                        && query.next();
                    query.finish();
                }
            }
            {
                std::unique_lock lock(m_mutex);
                m_started = true;
                m_held = held;
                m_changed.notify_all();
                if (held) {
                    const auto released = [this] { return m_releaseAsked; };
                    if (releaseAfterMs >= 0)
                        m_changed.wait_for(lock, std::chrono::milliseconds(releaseAfterMs), released);
                    else
                        m_changed.wait(lock, released);
                }
            }
            if (held)
                QSqlQuery(db).exec(QStringLiteral("rollback"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_started; });
}

StoreHold::~StoreHold()
{
    release();
}

void StoreHold::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_releaseAsked = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace pnTest
