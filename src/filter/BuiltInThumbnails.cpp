/*
 * Finds a built-in thumbnail by key in a fixed table of fourteen entries (key, file name to
 * extract to, bundle reference). The table is searched in order with a case-insensitive
 * comparison; the first match is returned by address, and nullptr when none matches.
 */
#include "filter/BuiltInThumbnails.h"

#include "core/BundleTexts.h"

#include <array>

namespace modPebblenook {

namespace {

// Searched in this order; the first key that matches wins. The file names are
// the ones the program has always extracted to, odd spellings included.
const std::array<BuiltInThumbnail, 14> &thumbnails()
{
    // A function-local static, so the table is built once on the first lookup, and the pointers
    // findBuiltInThumbnail returns stay valid for the rest of the program.
    static const std::array<BuiltInThumbnail, 14> table{{
        {QStringLiteral("CartoonNetwork"), QStringLiteral("THMBCartoonNetwork.jpg"), &THMCartoonNetwork},
        {QStringLiteral("Crayola"), QStringLiteral("THMCrayola.jpg"), &THMCrayola},
        {QStringLiteral("Disney"), QStringLiteral("THMDisney.jpg"), &THMDisney},
        {QStringLiteral("Funbrain"), QStringLiteral("THMFunbrain.jpg"), &THMFunbrain},
        {QStringLiteral("KidMango"), QStringLiteral("THMKidMango.jpg"), &THMKidMango},
        {QStringLiteral("KidzVidz"), QStringLiteral("THMKidsVidz.jpg"), &THMKidsVidz},
        {QStringLiteral("ZuiTube"), QStringLiteral("THMKidZui.jpg"), &THMKidzui},
        {QStringLiteral("LeadingToReading"), QStringLiteral("THMLeadingToReading.jpg"), &THMLeadingToReading},
        {QStringLiteral("Nickelodeon"), QStringLiteral("THMNick.jpg"), &THMNick},
        {QStringLiteral("PBSKids"), QStringLiteral("THMPBSKids.jpg"), &THMPBSKids},
        {QStringLiteral("PlayKidsGames"), QStringLiteral("THMPlayKidsGames.jpg"), &THMPlayKidsGames},
        {QStringLiteral("Poptropica"), QStringLiteral("THMPoptropica.jpg"), &THMPoptropica},
        {QStringLiteral("SesameStreet"), QStringLiteral("THMSesameStreet.jpg"), &THMSesameStreet},
        {QStringLiteral("StarFall"), QStringLiteral("THMStarfall.jpg"), &THMStarfall},
    }};
    return table;
}

} // namespace

const BuiltInThumbnail *findBuiltInThumbnail(QStringView key)
{
    for (const BuiltInThumbnail &thumbnail : thumbnails()) {
        // Case-insensitive, so "disney" and "DISNEY" both find the Disney entry, while a key that
        // differs in any other way, such as "Disney Channel", does not.
        if (key.compare(thumbnail.key, Qt::CaseInsensitive) == 0)
            return &thumbnail;
    }
    return nullptr;
}

} // namespace modPebblenook
