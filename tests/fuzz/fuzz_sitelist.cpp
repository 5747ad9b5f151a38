// The site list reader and writer: whatever text is stored, reading it and writing the
// records back gives a text that reads as the same records; a record made of texts the
// site list accepts reads back as it was written.

#include "FuzzSupport.h"

#include "filter/SiteListText.h"

#include <algorithm>

using modPebblenook::SiteListRecord;

namespace {

bool sameRecord(const SiteListRecord &a, const SiteListRecord &b)
{
    return a.name == b.name && a.url == b.url && a.allowPageChange == b.allowPageChange
        && a.allowPreDirs == b.allowPreDirs && a.allowParallel == b.allowParallel
        && a.allowSubDirs == b.allowSubDirs && a.allowSubDomains == b.allowSubDomains
        && a.pictureRef == b.pictureRef && a.allowPopups == b.allowPopups;
}

bool sameRecords(const QList<SiteListRecord> &a, const QList<SiteListRecord> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameRecord);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace modPebblenook;

    // The whole input as a stored list.
    const QString stored = fuzzSupport::text(data, size);
    const QList<SiteListRecord> records = parseSiteList(stored);
    for (const SiteListRecord &record : records) {
        FUZZ_CHECK(isStorableSiteText(record.name));
        FUZZ_CHECK(isStorableSiteText(record.url));
        FUZZ_CHECK(record.fieldCount >= 1);
    }
    const QString written = siteListText(records);
    const QList<SiteListRecord> reread = parseSiteList(written);
    FUZZ_CHECK(sameRecords(records, reread));
    FUZZ_CHECK(siteListText(reread) == written);

    // The same input as the add-website dialog's texts: name, address, picture path,
    // then one byte of flags.
    const QStringList typed = fuzzSupport::pieces(data, size, 4);
    const ushort flags = typed.at(3).isEmpty() ? 0 : typed.at(3).at(0).unicode();
    const SiteListRecord added = siteFromAddWebsiteArguments(
        typed.at(0), typed.at(1), typed.at(2), flags & 1, flags & 2, flags & 4, flags & 8,
        flags & 16, flags & 32);
    if (isStorableSiteText(added.name) && isStorableSiteText(added.url)
        && isStorableSiteText(added.pictureRef)) {
        for (const bool editorForm : {false, true}) {
            const QString one = siteListRecordText(added, editorForm);
            const QList<SiteListRecord> back = parseSiteList(one);
            FUZZ_CHECK(back.size() == 1);
            FUZZ_CHECK(sameRecord(back.first(), added));
            // Behind a list that is already stored, too ("None" is no list to append to).
            const QList<SiteListRecord> both = parseSiteList((records.isEmpty() ? QString() : written) + one);
            FUZZ_CHECK(both.size() == records.size() + 1);
            FUZZ_CHECK(sameRecord(both.last(), added));
        }
    }
    return 0;
}
