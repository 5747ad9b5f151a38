#pragma once
// A set of names for a large list (the advertising servers): an open-addressing
// table of entry numbers with their hashes, filled in one pass over the list
// without a copy of any name. The names themselves stay in the caller's list;
// the table asks for an entry's text by its number when a hash matches.

#include <QStringView>
#include <vector>

class NameTable {
public:
    // Empties the table and makes room for `count` names without growing.
    void reset(qsizetype count);
    // Makes room for `count` names in all without growing on the way.
    void reserve(qsizetype count);
    // Adds entry number `entry` under its text. Entry numbers are below 2^31.
    void insert(QStringView text, quint32 entry) { insertHashed(hashOf(text), entry); }
    // The same in two steps, for filling from a long list: the hash first, a
    // hint to fetch its slot ahead, then the entry.
    static quint32 hashOf(QStringView text);
    void prefetch(quint32 hash) const { __builtin_prefetch(m_slots.data() + (hash & (m_slots.size() - 1)), 1); }
    void insertHashed(quint32 hash, quint32 entry);
    // Whether an entry's text equals `text`; textOf(entry) gives an entry's text.
    template <typename TextOf>
    bool contains(QStringView text, TextOf &&textOf) const;
    qsizetype size() const { return m_count; }

private:
    static size_t slotsFor(qsizetype count);
    bool overFull(qsizetype count) const;
    void grow();
    void rehash(size_t slotCount);

    // Each slot: hash in the high half, entry number + 1 in the low half; 0 = free.
    std::vector<quint64> m_slots;
    qsizetype m_count = 0;
};

template <typename TextOf>
bool NameTable::contains(QStringView text, TextOf &&textOf) const
{
    if (m_slots.empty())
        return false;
    const quint32 hash = hashOf(text);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const quint64 slot = m_slots[i];
        if (slot == 0)
            return false;
        if (quint32(slot >> 32) == hash && textOf(quint32(slot) - 1) == text)
            return true;
    }
}
