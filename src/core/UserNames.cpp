/*
 * Cleans a typed child user name so that, once run together with a per-user setting name, it
 * cannot be the default user's name or spell any global setting key.
 */
#include "core/UserNames.h"

#include "core/Settings.h"

#include <QStringList>

namespace modUserNames {

namespace {

bool joinsGlobalSetting(const QString &name)
{
    // Both lists are built once, on first call. The comparison ignores letter case, so "CURRUSE"
    // is refused just as "currUse" is.
    static const QStringList perUser = settings::keyNames(settings::Scope::perUser);
    static const QStringList global = settings::keyNames(settings::Scope::global);
    for (const QString &setting : perUser) {
        if (global.contains(settings::userKeyName(name, setting), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QString cleanUserName(const QString &typed)
{
    QString name = typed.trimmed();
    for (const QChar removed : {QLatin1Char(' '), QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':'),
                                QLatin1Char('|')})
        name.remove(removed);
    // The cut comes after the removals, so the 50 characters are all kept ones, and before the
    // checks, so the checks judge the name that would be stored.
    name.truncate(50);
    // The default user's own name stays its own in every language.
    if (name.isEmpty() || name.compare(DefaultUser, Qt::CaseInsensitive) == 0 || joinsGlobalSetting(name))
        return QString();
    return name;
}

} // namespace modUserNames
