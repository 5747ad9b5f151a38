// The banner list parser: any downloaded text leaves a banner state the main window can
// show, within bounded memory.

#include "FuzzSupport.h"

#include "core/modLivery.h"
#include "windows/browser/modBanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace modBanner;

    modLivery::lvBanner = true;
    const QString text = fuzzSupport::text(data, size);
    const bool shown = parseBannerList(text);
    FUZZ_CHECK(shown == modLivery::lvBanner);
    FUZZ_CHECK(shown || bannerArray.isEmpty());
    // Never more entries than the list has banners (each after a "|"), at most a thousand.
    FUZZ_CHECK(bannerArray.size() <= text.count(u'|'));
    FUZZ_CHECK(bannerArray.size() <= 1000);
    FUZZ_CHECK(bannerIndex >= 0 && bannerIndex <= bannerArray.size());
    bannerArray.clear();
    return 0;
}
