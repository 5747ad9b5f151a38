/*
 * Computes the site list's column widths from the list's width and what each heading needs. widths
 * first tries 15 % for the name and 20 % for the address, and shareFlags splits the rest among the
 * flag columns. When those shares are too small, widths falls back to the headings' own widths.
 * widthForHeadings runs the same test on a design width to get the list width at which every
 * heading fits.
 */
#include "windows/sites/SiteColumns.h"

#include <numeric>

namespace siteColumns {

namespace {

int nameShare(int width)
{
    // Integer division truncates: 1000 gives 150, 999 gives 149.
    return width * 15 / 100;
}

int addressShare(int width)
{
    return width * 20 / 100;
}

int total(const QList<int> &values)
{
    return std::accumulate(values.cbegin(), values.cend(), 0);
}

// Shares `room` among the flag columns as evenly as their headings allow: a
// heading wider than an even share keeps its width, the others share the rest.
QList<int> shareFlags(int room, const QList<int> &needs)
{
    QList<int> result(needs.size(), 0);
    QList<int> open(needs.size());
    std::iota(open.begin(), open.end(), 0);
    bool settled = false;
    // Repeats until no open column needs more than an even share. With room 300 and needs {40,
    // 120, 30}, the share is 100, so the 120 is fixed and room drops to 180; the next share is 90,
    // and the other two take 90 each.
    while (!settled && !open.isEmpty()) {
        settled = true;
        const int share = room / int(open.size());
        for (auto it = open.begin(); it != open.end();) {
            if (needs.at(*it) > share) {
                result[*it] = needs.at(*it);
                room -= needs.at(*it);
                it = open.erase(it);
                settled = false;
            } else {
                ++it;
            }
        }
    }
    // The remainder of the division stays unused. If every column was fixed, or there are none,
    // open is empty and nothing is divided here.
    for (const int column : open)
        result[column] = room / int(open.size());
    return result;
}

} // namespace

Widths widths(int width, int nameNeeds, int addressNeeds, const QList<int> &flagNeeds)
{
    Widths result;
    result.name = nameShare(width);
    result.address = addressShare(width);
    const int flagRoom = width - result.name - result.address;
    if (total(flagNeeds) <= flagRoom && result.name >= nameNeeds && result.address >= addressNeeds) {
        result.flags = shareFlags(flagRoom, flagNeeds);
        return result;
    }
    result.flags = flagNeeds;
    // Fallback: width 500 with flags needing 400 leaves 100. The name gets max(nameNeeds, 42), and
    // the address gets what is left of 100 but never less than its heading, so the total may
    // exceed width.
    const int rest = qMax(0, width - total(flagNeeds));
    result.name = qMax(nameNeeds, rest * 15 / 35);
    result.address = qMax(addressNeeds, rest - result.name);
    return result;
}

int widthForHeadings(int designWidth, int nameNeeds, int addressNeeds, const QList<int> &flagNeeds)
{
    const int flags = total(flagNeeds);
    const int name = qMax(nameNeeds, nameShare(designWidth));
    const int address = qMax(addressNeeds, addressShare(designWidth));
    if (flags <= designWidth - nameShare(designWidth) - addressShare(designWidth) && name == nameShare(designWidth)
        && address == addressShare(designWidth))
        return designWidth;
    return flags + name + address;
}

} // namespace siteColumns
