/*
 * Holds the branding's icon table and looks pictures up in it by name.
 */
#include "core/modIcons.h"

namespace modIcons {

QList<clsIcons> aIconArray;

QImage getIcon(const QString &name)
{
    QImage answer;
    // The loop never stops early, so the last matching record wins.
    for (const clsIcons &record : std::as_const(aIconArray)) {
        if (record.Name.compare(name, Qt::CaseInsensitive) == 0)
            answer = record.Image;
    }
    return answer;
}

} // namespace modIcons
