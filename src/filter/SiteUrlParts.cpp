#include "filter/SiteUrlParts.h"

#include "core/modUsefulFunctions.h"

#include <vector>

namespace modPebblenook::detail {

QString filterDirectory(const QString &url)
{
    const QString path = modUsefulFunctions::getURLDirectory(url);
    const qsizetype lastSlash = path.lastIndexOf(u'/');
    if (QStringView(path).mid(lastSlash + 1).contains(u'.'))
        return path.left(lastSlash + 1);
    return path;
}

namespace {
std::vector<RecordParts> partsBySlot;
}

const RecordParts &recordParts(qsizetype slot, clsWebsite &record)
{
    if (qsizetype(partsBySlot.size()) <= slot)
        partsBySlot.resize(size_t(slot) + 1);
    RecordParts &parts = partsBySlot[size_t(slot)];

    // Same text object as last time: already lower case, parts still valid.
    if (!parts.url.isNull() && record.URL.isSharedWith(parts.url))
        return parts;

    const QString lower = record.URL.toLower();
    if (lower != parts.url || parts.url.isNull()) {
        parts.url = lower;
        parts.domain = modUsefulFunctions::getURLDomain(lower);
        parts.base = modUsefulFunctions::getURLBase(lower);
        parts.directory = filterDirectory(lower);
        parts.pieces = pieceCount(lower);
        parts.dirPieces = pieceCount(parts.directory);
    }
    // The record keeps its URL in lower case, sharing the text of its parts.
    record.URL = parts.url;
    return parts;
}

bool isKnownLowerCase(qsizetype slot, const QString &text)
{
    return slot < qsizetype(partsBySlot.size()) && !text.isNull()
        && text.isSharedWith(partsBySlot[size_t(slot)].url);
}

bool recordUrlEquals(qsizetype slot, const clsWebsite &record, const QString &lowerUrl)
{
    if (isKnownLowerCase(slot, record.URL))
        return record.URL == lowerUrl;
    return record.URL.toLower() == lowerUrl;
}

} // namespace modPebblenook::detail
