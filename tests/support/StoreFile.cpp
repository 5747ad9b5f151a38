#include "StoreFile.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QVariant>

namespace pnTest {

namespace {

// Runs one statement about the name on a connection of its own; fills in from the first row.
template<class Read>
bool askAbout(const QString &path, const QString &statement, const QString &name, Read read)
{
    static QAtomicInteger<int> counter;
    const QString connection = QStringLiteral("pn-test-store-file-%1").arg(counter.fetchAndAddRelaxed(1));
    bool answered = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // Read-only: a look never makes a file where there is none.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            query.prepare(statement);
            query.addBindValue(name.toUtf8());
            if (query.exec()) {
                answered = true;
                if (query.next())
                    read(query);
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return answered;
}

} // namespace

std::optional<QString> storedValue(const QString &path, const QString &name)
{
    std::optional<QString> value;
    askAbout(
        path,
        QStringLiteral("select cast(Value as blob) from prefs where Name = cast(? as text) order by rowid limit 1"),
        name, [&value](const QSqlQuery &query) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            value = decoder.decode(query.value(0).toByteArray());
        });
    return value;
}

int storedRows(const QString &path, const QString &name)
{
    int rows = -1;
    askAbout(path, QStringLiteral("select count(*) from prefs where Name = cast(? as text)"), name,
             [&rows](const QSqlQuery &query) { rows = query.value(0).toInt(); });
    return rows;
}

} // namespace pnTest
