#include "filter/SiteUrlParts.h"

#include "filter/modPebblenook.h"

#include "core/modUsefulFunctions.h"

#include <vector>

namespace modPebblenook::detail {

bool isWebScheme(QStringView url)
{
    const qsizetype colon = url.indexOf(u':');
    if (colon < 0)
        return false;
    const QStringView scheme = url.left(colon);
    return scheme.compare(u"http", Qt::CaseInsensitive) == 0 || scheme.compare(u"https", Qt::CaseInsensitive) == 0;
}

QString filterDirectory(const QString &url)
{
    const QString path = modUsefulFunctions::getURLDirectory(url);
    const qsizetype lastSlash = path.lastIndexOf(u'/');
    if (QStringView(path).mid(lastSlash + 1).contains(u'.'))
        return path.left(lastSlash + 1);
    return path;
}

void UrlParts::complete()
{
    if (completed)
        return;
    base = modUsefulFunctions::getURLBase(url);
    directory = filterDirectory(url);
    pieces = pieceCount(url);
    dirPieces = pieceCount(directory);
    completed = true;
}

namespace {

// The parts of one address text. `source` is the text as it was handed in;
// a later text that shares its data (or that of the lower-case form) is the
// same text, and one that merely equals it gets the same parts.
struct Entry {
    QString source;
    UrlParts parts;
    bool used = false;

    UrlParts &lookUp(const QString &text)
    {
        if (used && (text.isSharedWith(source) || text.isSharedWith(parts.url)))
            return parts;
        if (!used || text != source) {
            const QString lower = modUsefulFunctions::lcase(text);
            if (!used || lower != parts.url) {
                parts = UrlParts();
                parts.url = lower;
                parts.domain = modUsefulFunctions::getURLDomain(lower);
            }
        }
        source = text;
        used = true;
        return parts;
    }
};

Entry lastUrl;
std::vector<Entry> bySlot;

Entry &slotEntry(qsizetype slot)
{
    if (qsizetype(bySlot.size()) <= slot)
        bySlot.resize(size_t(slot) + 1);
    return bySlot[size_t(slot)];
}

} // namespace

UrlParts &partsOfUrl(const QString &url)
{
    return lastUrl.lookUp(url);
}

const UrlParts &recordParts(qsizetype slot, clsWebsite &record)
{
    Entry &entry = slotEntry(slot);
    UrlParts &parts = entry.lookUp(record.URL);
    parts.complete();
    // The record keeps its URL in lower case, sharing the text of its parts.
    if (!record.URL.isSharedWith(parts.url))
        record.URL = parts.url;
    return parts;
}

bool recordUrlEquals(qsizetype slot, const clsWebsite &record, const QString &lowerUrl)
{
    return slotEntry(slot).lookUp(record.URL).url == lowerUrl;
}

namespace {

struct SiteIndexState {
    SiteIndex index;
    bool valid = false;
    std::vector<const clsWebsite *> records; // per slot, nullptr for an empty one
    std::vector<const QChar *> urls;         // each record's URL data when indexed
};

SiteIndexState siteIndex;

bool indexStillHolds()
{
    const qsizetype size = aClsWebsites.size();
    if (!siteIndex.valid || qsizetype(siteIndex.records.size()) != size)
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        const clsWebsite *record = aClsWebsites.at(i).get();
        if (record != siteIndex.records[size_t(i)])
            return false;
        if (record && record->URL.constData() != siteIndex.urls[size_t(i)])
            return false;
    }
    return true;
}

} // namespace

const SiteIndex *settledSiteIndex()
{
    if (indexStillHolds())
        return &siteIndex.index;
    siteIndex.valid = false;

    const qsizetype size = aClsWebsites.size();
    for (qsizetype i = 0; i < size; ++i) {
        const clsWebsite *record = aClsWebsites.at(i).get();
        if (record && slotEntry(i).lookUp(record->URL).url != record->URL)
            return nullptr;
    }

    SiteIndexState fresh;
    fresh.records.resize(size_t(size), nullptr);
    fresh.urls.resize(size_t(size), nullptr);
    for (qsizetype i = 0; i < size; ++i) {
        clsWebsite *record = aClsWebsites.at(i).get();
        if (!record)
            continue;
        fresh.records[size_t(i)] = record;
        fresh.urls[size_t(i)] = record->URL.constData();
        if (record->URL.isEmpty())
            continue; // a record without an address matches nothing
        // Already in lower case: sharing the equal text changes nothing.
        const UrlParts &parts = recordParts(i, *record);
        fresh.index.slotsByDomain[parts.domain].append(i);
        fresh.index.addresses.insert(parts.url);
    }
    fresh.valid = true;
    siteIndex = std::move(fresh);
    return &siteIndex.index;
}

const UrlParts &settledParts(qsizetype slot)
{
    return bySlot[size_t(slot)].parts;
}

} // namespace modPebblenook::detail
