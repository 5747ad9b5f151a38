/*
 * Serves the bundle's text and data files, one accessor per file, each backed by its own
 * BundleFile that reads the file at most once per run. Every accessor first asks standIn for bytes
 * registered under its file name by setStandIn and returns those when present. The registry is a
 * mutex-guarded hash with an atomic flag, so lookups skip the lock while nothing is registered.
 * presetBackgroundBytes and presetPreviewBytes pick one of twelve accessors by a 1-based number.
 */
#include "core/BundleTexts.h"

#include "core/BundleFile.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>

namespace bundleTexts {

namespace {

struct StandIns {
    QMutex mutex;
    QHash<QString, QByteArray> bytes;
    std::atomic<bool> any{false}; // the run's usual case: no look-up at all
};

// A function-local static, so the registry is built at first use, whichever of setter or lookup
// comes first.
StandIns &standIns()
{
    static StandIns all;
    return all;
}

} // namespace

// A value adds or replaces the bytes for fileName; std::nullopt removes them.
void setStandIn(const QString &fileName, std::optional<QByteArray> bytes)
{
    StandIns &all = standIns();
    QMutexLocker lock(&all.mutex);
    if (bytes)
        all.bytes.insert(fileName, *bytes);
    else
        all.bytes.remove(fileName);
    // Updated under the lock together with the hash, so the flag turns false again once the last
    // entry is removed.
    all.any = !all.bytes.isEmpty();
}

std::optional<QByteArray> standIn(const QString &fileName)
{
    StandIns &all = standIns();
    // Read before locking, so a lookup costs one atomic load while the hash is empty.
    if (!all.any)
        return std::nullopt;
    QMutexLocker lock(&all.mutex);
    const auto found = all.bytes.constFind(fileName);
    if (found == all.bytes.cend())
        return std::nullopt;
    // The caller gets its own QByteArray; a later setStandIn does not change it.
    return *found;
}

} // namespace bundleTexts

// Each accessor owns one BundleFile, created at its first call.
#define PN_BUNDLE_DATA(accessor, file)                                      \
    QByteArray accessor()                                                    \
    {                                                                        \
        if (std::optional<QByteArray> standIn = bundleTexts::standIn(QStringLiteral(file))) \
            return *standIn;                                                 \
        static BundleFile entry(QStringLiteral(file));                       \
        return entry.bytes();                                                \
    }

PN_BUNDLE_DATA(HelpEN, "HelpEN.txt")
PN_BUNDLE_DATA(installagreement, "installagreement.txt")
PN_BUNDLE_DATA(adserverstxt, "adservers.txt.txt")
PN_BUNDLE_DATA(Localization, "Localization.txt")
PN_BUNDLE_DATA(LocalizationGlobal, "LocalizationGlobal.txt")

PN_BUNDLE_DATA(bkgPic01, "bkgPic01.dat")
PN_BUNDLE_DATA(bkgPic02, "bkgPic02.dat")
PN_BUNDLE_DATA(bkgPic03, "bkgPic03.dat")
PN_BUNDLE_DATA(bkgPic04, "bkgPic04.dat")
PN_BUNDLE_DATA(bkgPic05, "bkgPic05.dat")
PN_BUNDLE_DATA(bkgPic06, "bkgPic06.dat")
PN_BUNDLE_DATA(bkgPic07, "bkgPic07.dat")
PN_BUNDLE_DATA(bkgPic08, "bkgPic08.dat")
PN_BUNDLE_DATA(bkgPic09, "bkgPic09.dat")
PN_BUNDLE_DATA(bkgPic10, "bkgPic10.dat")
PN_BUNDLE_DATA(bkgPic11, "bkgPic11.dat")
PN_BUNDLE_DATA(bkgPic12, "bkgPic12.dat")
PN_BUNDLE_DATA(thbkgPic01, "thbkgPic01.dat")
PN_BUNDLE_DATA(thbkgPic02, "thbkgPic02.dat")
PN_BUNDLE_DATA(thbkgPic03, "thbkgPic03.dat")
PN_BUNDLE_DATA(thbkgPic04, "thbkgPic04.dat")
PN_BUNDLE_DATA(thbkgPic05, "thbkgPic05.dat")
PN_BUNDLE_DATA(thbkgPic06, "thbkgPic06.dat")
PN_BUNDLE_DATA(thbkgPic07, "thbkgPic07.dat")
PN_BUNDLE_DATA(thbkgPic08, "thbkgPic08.dat")
PN_BUNDLE_DATA(thbkgPic09, "thbkgPic09.dat")
PN_BUNDLE_DATA(thbkgPic10, "thbkgPic10.dat")
PN_BUNDLE_DATA(thbkgPic11, "thbkgPic11.dat")
PN_BUNDLE_DATA(thbkgPic12, "thbkgPic12.dat")
PN_BUNDLE_DATA(THMCartoonNetwork, "THMCartoonNetwork.dat")
PN_BUNDLE_DATA(THMCrayola, "THMCrayola.dat")
PN_BUNDLE_DATA(THMDisney, "THMDisney.dat")
PN_BUNDLE_DATA(THMFunbrain, "THMFunbrain.dat")
PN_BUNDLE_DATA(THMKidMango, "THMKidMango.dat")
PN_BUNDLE_DATA(THMKidsVidz, "THMKidsVidz.dat")
PN_BUNDLE_DATA(THMKidzui, "THMKidzui.dat")
PN_BUNDLE_DATA(THMLeadingToReading, "THMLeadingToReading.dat")
PN_BUNDLE_DATA(THMNick, "THMNick.dat")
PN_BUNDLE_DATA(THMPBSKids, "THMPBSKids.dat")
PN_BUNDLE_DATA(THMPlayKidsGames, "THMPlayKidsGames.dat")
PN_BUNDLE_DATA(THMPoptropica, "THMPoptropica.dat")
PN_BUNDLE_DATA(THMSesameStreet, "THMSesameStreet.dat")
PN_BUNDLE_DATA(THMStarfall, "THMStarfall.dat")

#undef PN_BUNDLE_DATA

QByteArray presetBackgroundBytes(int n)
{
    using Accessor = QByteArray (*)();
    // Index n - 1 maps the 1-based number to the array: n = 1 gives bkgPic01, n = 12 gives
    // bkgPic12.
    static constexpr Accessor accessors[] = {bkgPic01, bkgPic02, bkgPic03, bkgPic04, bkgPic05, bkgPic06,
                                             bkgPic07, bkgPic08, bkgPic09, bkgPic10, bkgPic11, bkgPic12};
    // Any n outside 1 to 12, including 0 and negatives, gives an empty array.
    return (n >= 1 && n <= 12) ? accessors[n - 1]() : QByteArray();
}

QByteArray presetPreviewBytes(int n)
{
    using Accessor = QByteArray (*)();
    static constexpr Accessor accessors[] = {thbkgPic01, thbkgPic02, thbkgPic03, thbkgPic04, thbkgPic05, thbkgPic06,
                                             thbkgPic07, thbkgPic08, thbkgPic09, thbkgPic10, thbkgPic11, thbkgPic12};
    // Same 1-based mapping, over thbkgPic01 to thbkgPic12.
    return (n >= 1 && n <= 12) ? accessors[n - 1]() : QByteArray();
}
