#include "filter/ReasonTexts.h"

#include "localization/modLanguages.h"

#include <QHash>

namespace modPebblenook::detail {

QString reasonText(const char *key)
{
    // The lookup remembers its captions by key; the keys are made once.
    static QHash<const char *, QString> keys;
    auto it = keys.constFind(key);
    if (it == keys.cend())
        it = keys.insert(key, QString::fromLatin1(key));
    return modLanguages::getCaption(*it);
}

} // namespace modPebblenook::detail
