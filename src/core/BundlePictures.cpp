#include "core/BundlePictures.h"

#include "core/BundlePicture.h"

// Each accessor owns one BundlePicture, created at its first call; a masked
// picture refers to the BundlePicture of its mask, so that the mask keeps its
// own cache and is read once.
#define PN_BUNDLE_PICTURE(accessor, file, mask)                        \
    static BundlePicture &accessor##Entry()                             \
    {                                                                   \
        static BundlePicture entry(QStringLiteral(file), mask);         \
        return entry;                                                   \
    }                                                                   \
    QImage accessor() { return accessor##Entry().picture(); }

// Masks
PN_BUNDLE_PICTURE(v_1_0907Mask, "v_1_0907Mask.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0906Mask, "v_1_0906Mask.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0904Mask1, "v_1_0904Mask1.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0211Mask1, "v_1_0211Mask1.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0709Mask3, "v_1_0709Mask3.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0801Mask3, "v_1_0801Mask3.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0103Mask3, "v_1_0103Mask3.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0501Mask1, "v_1_0501Mask1.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0709Mask1, "v_1_0709Mask1.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0801Mask1, "v_1_0801Mask1.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0211Mask, "v_1_0211Mask.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0501Mask, "v_1_0501Mask.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0308Mask1, "v_1_0308Mask1.png", nullptr)
PN_BUNDLE_PICTURE(Arrow_10Mask, "Arrow_10Mask.png", nullptr)
PN_BUNDLE_PICTURE(Arrow_8Mask, "Arrow_8Mask.png", nullptr)
PN_BUNDLE_PICTURE(HouseMask, "HouseMask.png", nullptr)
PN_BUNDLE_PICTURE(Delete_3Mask, "Delete_3Mask.png", nullptr)

// Pictures
PN_BUNDLE_PICTURE(programsplash, "programsplash.jpg", nullptr)
PN_BUNDLE_PICTURE(programbanner, "programbanner.jpg", nullptr)
PN_BUNDLE_PICTURE(v_1_0907, "v_1_0907.png", &v_1_0907MaskEntry())
PN_BUNDLE_PICTURE(v_1_0906, "v_1_0906.png", &v_1_0906MaskEntry())
PN_BUNDLE_PICTURE(v_1_0904, "v_1_0904.png", &v_1_0904Mask1Entry())
PN_BUNDLE_PICTURE(v_1_02111, "v_1_02111.png", &v_1_0211Mask1Entry())
PN_BUNDLE_PICTURE(v_1_09081, "v_1_09081.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0709, "v_1_0709.png", &v_1_0709Mask3Entry())
PN_BUNDLE_PICTURE(v_1_0608, "v_1_0608.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0610, "v_1_0610.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0609, "v_1_0609.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0809, "v_1_0809.png", nullptr)
PN_BUNDLE_PICTURE(v_1_08013, "v_1_08013.png", &v_1_0801Mask3Entry())
PN_BUNDLE_PICTURE(v_1_01033, "v_1_01033.png", &v_1_0103Mask3Entry())
PN_BUNDLE_PICTURE(v_1_05012, "v_1_05012.png", &v_1_0501Mask1Entry())
PN_BUNDLE_PICTURE(v_1_0413, "v_1_0413.png", nullptr)
PN_BUNDLE_PICTURE(SymbolInformation, "Symbol-Information.png", nullptr)
PN_BUNDLE_PICTURE(SymbolHelp, "Symbol-Help.png", nullptr)
PN_BUNDLE_PICTURE(v_1_07092, "v_1_07092.png", &v_1_0709Mask1Entry())
PN_BUNDLE_PICTURE(v_1_08011, "v_1_08011.png", &v_1_0801Mask1Entry())
PN_BUNDLE_PICTURE(v_1_01032, "v_1_01032.png", nullptr)
PN_BUNDLE_PICTURE(v_1_09041, "v_1_09041.png", nullptr)
PN_BUNDLE_PICTURE(v_1_0211, "v_1_0211.png", &v_1_0211MaskEntry())
PN_BUNDLE_PICTURE(v_1_0908, "v_1_0908.png", nullptr)
PN_BUNDLE_PICTURE(v_1_05011, "v_1_05011.png", &v_1_0501MaskEntry())
PN_BUNDLE_PICTURE(v_1_03081, "v_1_0308.png", &v_1_0308Mask1Entry())
PN_BUNDLE_PICTURE(Arrow_10, "Arrow_10.png", &Arrow_10MaskEntry())
PN_BUNDLE_PICTURE(Arrow_8, "Arrow_8.png", &Arrow_8MaskEntry())
PN_BUNDLE_PICTURE(House, "House.png", &HouseMaskEntry())
PN_BUNDLE_PICTURE(Delete_3, "Delete_3.png", &Delete_3MaskEntry())

#undef PN_BUNDLE_PICTURE
