#pragma once
// The widths of the site list editor's columns: the name 15 % of the list's
// width, the address 20 %, and the six flag columns share the rest; no column
// is narrower than its heading needs. When the list is too narrow for every
// heading, the flag columns keep their headings' widths, the name and the
// address share what is left (each still at least its heading), and the list
// scrolls sideways.

#include <QList>

namespace siteColumns {

struct Widths {
    int name = 0;
    int address = 0;
    QList<int> flags;
};

// Widths for a list `width` pixels wide, given what each heading needs.
Widths widths(int width, int nameNeeds, int addressNeeds, const QList<int> &flagNeeds);

// The list width at which every heading fits and the name and the address
// keep at least the widths they have in a list `designWidth` pixels wide.
int widthForHeadings(int designWidth, int nameNeeds, int addressNeeds, const QList<int> &flagNeeds);

} // namespace siteColumns
