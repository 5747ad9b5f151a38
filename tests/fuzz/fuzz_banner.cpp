// The banner list parser: any downloaded text leaves a banner state the main window can
// show, within bounded memory.

#include "FuzzSupport.h"

#include "core/modLivery.h"
#include "windows/browser/modBanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace modBanner;

    modLivery::lvBanner = true;
    const bool shown = parseBannerList(fuzzsupport::text(data, size));
    FUZZ_CHECK(shown == modLivery::lvBanner);
    FUZZ_CHECK(bannerIndex >= 0 && bannerIndex <= bannerArray.size());
    FUZZ_CHECK(bannerArray.size() <= 1000); // whatever its count says
    bannerArray.clear();
    return 0;
}
