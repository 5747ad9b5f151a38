/*
 * A single signal source, made on first use, that every caller shares.
 */
#include "filter/SiteListChanges.h"

namespace modPebblenook {

SiteListChanges &SiteListChanges::instance()
{
    static SiteListChanges changes;
    return changes;
}

} // namespace modPebblenook
