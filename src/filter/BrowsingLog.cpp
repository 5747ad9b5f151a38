// The browsing log "log.txt" and the refusal beep.

#include "filter/modPebblenook.h"

#include "core/Settings.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"

#include <QFile>
#include <QFileInfo>

namespace modPebblenook {

namespace {

bool isFalseText(const QString &value)
{
    return value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
}

// Whether the log settings let this line through. Only "False" suppresses a
// line; a store never read (every value empty) lets everything through.
bool lineWanted(bool bAllowed, bool bStatus)
{
    using settings::Key;
    const QString good = settings::text(Key::chkLogGood);
    if (bStatus) {
        if (settings::isTrueText(good))
            return true;
        if (settings::isTrueText(settings::text(Key::chkLogBad)))
            return true;
    }
    if (bAllowed)
        return !isFalseText(good);
    return !isFalseText(settings::text(Key::chkLogBad));
}

} // namespace

void writeLog(const QString &sText, bool bAllowed, const QString &sReason, bool bAdult, bool bStatus)
{
    Q_UNUSED(bAdult) // the line is the same for every caller

    if (!lineWanted(bAllowed, bStatus))
        return;

    const QString when = modUsefulFunctions::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString status;
    if (bStatus)
        status = QStringLiteral("Status");
    else if (bAllowed)
        status = QStringLiteral("Allowed");
    else
        status = QStringLiteral("Blocked - ") + sReason;

    const QString folder = modUsefulFunctions::getProgramFolder();
    if (folder.isEmpty())
        return;
    const QString path = folder + QStringLiteral("/log.txt");

    // Only a plain file is appended to: a folder, a pipe or a device in its
    // place drops the line rather than fail or hold up the page decision.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return;

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString line = when + u'\t' + status + u'\t' + sText + u'\n';
    file.write(line.toUtf8());
    file.close();
}

void RejectPage()
{
    if (settings::flagTrueOnly(settings::Key::chkSound) && seams::services().beep)
        seams::services().beep();
}

} // namespace modPebblenook
