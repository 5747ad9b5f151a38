#include "core/UserNames.h"

#include "core/modPrefsStore.h"

#include <QStringList>

namespace modUserNames {

namespace {

// The settings every user has of its own, stored under the user's name
// followed by the setting name.
const QStringList &perUserSettings()
{
    static const QStringList names{
        QStringLiteral("SiteList"),    QStringLiteral("chkPassword"), QStringLiteral("chkKiosk"),
        QStringLiteral("chkRunStart"), QStringLiteral("chkTimeout"),  QStringLiteral("txtTimeout"),
        QStringLiteral("txtThumbSize"), QStringLiteral("txtTextSize"), QStringLiteral("chkStretch"),
        QStringLiteral("bgtype"),      QStringLiteral("bkgImageName"), QStringLiteral("preSetBKG"),
        QStringLiteral("r"),           QStringLiteral("g"),           QStringLiteral("b"),
        QStringLiteral("r2"),          QStringLiteral("g2"),          QStringLiteral("b2"),
        QStringLiteral("chkSound2"),
    };
    return names;
}

// The settings the whole program shares, stored under their own names.
const QStringList &globalSettings()
{
    static const QStringList names{
        QStringLiteral("currUser"),   QStringLiteral("Users"),       QStringLiteral("Language"),
        QStringLiteral("ChoseLang"),  QStringLiteral("UserAgreement2"), QStringLiteral("LangVersion"),
        QStringLiteral("txtPassword"), QStringLiteral("chkLogGood"), QStringLiteral("chkLogBad"),
        QStringLiteral("chkSound"),   QStringLiteral("chkSound2"),   QStringLiteral("txtSearch"),
        QStringLiteral("iProxy"),     QStringLiteral("sProxyServer"), QStringLiteral("iProxyPort"),
        QStringLiteral("bProxyAuth"), QStringLiteral("sProxyUser"),  QStringLiteral("sProxyPass"),
        QStringLiteral("sProxyPassNewer"),
    };
    return names;
}

bool joinsGlobalSetting(const QString &name)
{
    for (const QString &setting : perUserSettings()) {
        if (globalSettings().contains(name + setting, Qt::CaseInsensitive))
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
    name.truncate(50);
    // The default user's own name stays its own in every language.
    if (name.isEmpty() || name.compare(DefaultUser, Qt::CaseInsensitive) == 0 || joinsGlobalSetting(name))
        return QString();
    return name;
}

QString currentUser()
{
    return modPrefsStore::getPrefsData(QStringLiteral("currUser"), DefaultUser);
}

} // namespace modUserNames
