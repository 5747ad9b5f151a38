#include "core/StoreLeftovers.h"

#include "core/PrefsFile.h"
#include "core/modPrefsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <utility>

namespace modPrefsStore {

void removeLeftovers()
{
    if (DBPrefs.isEmpty())
        return;
    const prefsFile::Leftovers found = prefsFile::leftovers(DBPrefs);
    QStringList remove = found.built + found.journals;
    const QFileInfo store(DBPrefs);
    if (!store.exists() && !store.isSymLink()) {
        // Judged while the journals are still there: one beside a file tells
        // that its making never completed.
        for (const QString &built : found.built) {
            // The rename never replaces a file that appeared meanwhile.
            if (prefsFile::isWholeLeftover(built) && QFile::rename(built, DBPrefs)) {
                remove.removeOne(built);
                break;
            }
        }
    }
    for (const QString &file : std::as_const(remove))
        QFile::remove(file);
}

} // namespace modPrefsStore
