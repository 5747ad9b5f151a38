/*
 * Text that isStorableSiteText refuses is Invalid, never Intermediate; the cursor position is
 * ignored.
 */
#include "windows/sites/SiteTextValidator.h"

#include "filter/SiteListText.h"

QValidator::State SiteTextValidator::validate(QString &input, int &) const
{
    return modPebblenook::isStorableSiteText(input) ? Acceptable : Invalid;
}
