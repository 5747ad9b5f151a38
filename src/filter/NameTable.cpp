#include "filter/NameTable.h"

#include <QHashFunctions>
#include <bit>
#include <cstring>

quint32 NameTable::hashOf(QStringView text)
{
    // Four UTF-16 units at a time, each step a multiply and a shift, then a
    // final mix; seeded per process so that no list of names can be made to
    // collide on purpose.
    constexpr quint64 k = 0x9E3779B97F4A7C15ULL;
    static const quint64 seed = (quint64(QHashSeed::globalSeed()) + 1) * k;
    const char16_t *p = text.utf16();
    qsizetype n = text.size();
    quint64 h = seed ^ quint64(n);
    for (; n >= 4; n -= 4, p += 4) {
        quint64 four;
        std::memcpy(&four, p, sizeof four);
        h = (h ^ four) * k;
        h ^= h >> 32;
    }
    for (; n > 0; --n, ++p) {
        h = (h ^ *p) * k;
        h ^= h >> 32;
    }
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 32;
    return quint32(h);
}

// At most three quarters of the slots are taken.
size_t NameTable::slotsFor(qsizetype count)
{
    return std::bit_ceil(size_t(count) * 4 / 3 + 16);
}

bool NameTable::overFull(qsizetype count) const
{
    return size_t(count) * 4 > m_slots.size() * 3;
}

void NameTable::reset(qsizetype count)
{
    const size_t wanted = slotsFor(count);
    m_slots.assign(wanted, 0);
    m_count = 0;
}

void NameTable::reserve(qsizetype count)
{
    if (overFull(count))
        rehash(slotsFor(count));
}

void NameTable::grow()
{
    rehash(m_slots.size() * 2);
}

void NameTable::rehash(size_t slotCount)
{
    std::vector<quint64> old;
    old.swap(m_slots);
    m_slots.assign(slotCount, 0);
    const size_t mask = m_slots.size() - 1;
    for (const quint64 slot : old) {
        if (slot == 0)
            continue;
        size_t i = quint32(slot >> 32) & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

void NameTable::insertHashed(quint32 hash, quint32 entry)
{
    if (m_slots.empty())
        reset(16);
    if (overFull(m_count + 1))
        grow();
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i] != 0)
        i = (i + 1) & mask;
    m_slots[i] = (quint64(hash) << 32) | (quint64(entry) + 1);
    ++m_count;
}
