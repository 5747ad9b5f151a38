// The advertising-server list and its lookup.

#include "filter/AdServerIndex.h"
#include "filter/NameTable.h"
#include "filter/modPebblenook.h"
#include "filter/SiteUrlParts.h"

#include "core/BundleTexts.h"
#include "core/modUsefulFunctions.h"

#include <QHostAddress>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cstring>

namespace modPebblenook {

namespace {

// A dotted IPv4 address such as 127.0.0.1 or 0.0.0.0.
bool isIPv4(QStringView word)
{
    int parts = 0;
    int digits = 0;
    int value = 0;
    for (QChar c : word) {
        const char16_t u = c.unicode();
        if (u == u'.') {
            if (digits == 0 || ++parts > 3)
                return false;
            digits = value = 0;
        } else if (u >= u'0' && u <= u'9') {
            value = value * 10 + (u - u'0');
            if (++digits > 3 || value > 255)
                return false;
        } else {
            return false;
        }
    }
    return parts == 3 && digits > 0;
}

// A hosts file's address column: IPv4 or IPv6, possibly with a zone ("fe80::1%lo0").
bool isAddress(QStringView word)
{
    if (isIPv4(word))
        return true;
    QStringView address = word;
    if (const qsizetype zone = address.indexOf(u'%'); zone >= 0)
        address = address.left(zone);
    if (!address.contains(u':'))
        return false;
    for (QChar c : address) {
        const char16_t u = c.unicode();
        if (!(u == u'.' || u == u':' || (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')
              || (u >= u'A' && u <= u'F')))
            return false;
    }
    return !QHostAddress(address.toString()).isNull();
}

// Whether a text is its own lower-case form for certain (plain ASCII without capitals).
bool isPlainLowerCase(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80 || (c.unicode() >= u'A' && c.unicode() <= u'Z'))
            return false;
    }
    return true;
}

// The advertising list by lower-case name. Entry numbers below kLowered are
// positions in `indexed` (whose entries are lower case already); the others
// are positions in `lowered`, which holds the lower-case form of the rest.
constexpr quint32 kLowered = 0x40000000;

struct Index {
    NameTable names;
    QStringList indexed; // shares the list the index was built from
    QStringList lowered;
    // Entries on their way into the table: the slot of each is fetched when
    // it is noted and filled a few entries later, as the slots lie all over
    // the table.
    struct Pending {
        quint32 hash;
        quint32 entry;
    };
    static constexpr size_t kAhead = 16;
    std::array<Pending, kAhead> ring{};
    size_t ringStart = 0;
    size_t ringCount = 0;

    QStringView textOf(quint32 entry) const
    {
        return entry >= kLowered ? QStringView(lowered.at(entry - kLowered)) : QStringView(indexed.at(entry));
    }

    // Notes entry `position` of the list that indexed will share; flush()
    // fills in the last ones.
    // `plain`: the entry is known to be plain ASCII without capitals.
    void note(const QString &entry, qsizetype position, bool plain = false)
    {
        if (plain || isPlainLowerCase(entry)) {
            push({NameTable::hashOf(entry), quint32(position)});
            return;
        }
        const QString lower = modUsefulFunctions::lcase(entry);
        if (lower == entry) {
            push({NameTable::hashOf(entry), quint32(position)});
        } else {
            push({NameTable::hashOf(lower), kLowered + quint32(lowered.size())});
            lowered.append(lower);
        }
    }

    void push(Pending next)
    {
        names.prefetch(next.hash);
        if (ringCount < kAhead) {
            ring[(ringStart + ringCount++) % kAhead] = next;
            return;
        }
        names.insertHashed(ring[ringStart].hash, ring[ringStart].entry);
        ring[ringStart] = next;
        ringStart = (ringStart + 1) % kAhead;
    }

    void flush()
    {
        for (; ringCount > 0; --ringCount, ringStart = (ringStart + 1) % kAhead)
            names.insertHashed(ring[ringStart].hash, ring[ringStart].entry);
        ringStart = 0;
    }

    void rebuild()
    {
        names.reset(aAdServers.size());
        lowered.clear();
        for (qsizetype i = 0; i < aAdServers.size(); ++i)
            note(aAdServers.at(i), i);
        flush();
        indexed = aAdServers;
    }
};

Index &adIndex()
{
    static Index index;
    return index;
}

} // namespace

namespace {

// Calls each(name) for the host names of a hosts-form text, in text order.
// What a character of a hosts text is to the reader.
enum class CharKind : quint8 { Word, Blank, LineEnd, Comment };

constexpr std::array<CharKind, 128> kCharKinds = [] {
    std::array<CharKind, 128> kinds{};
    kinds.fill(CharKind::Word);
    for (char16_t c : {u' ', u'\t', u'\r', u'\f', u'\v'})
        kinds[c] = CharKind::Blank;
    kinds[u'\n'] = CharKind::LineEnd;
    kinds[u'#'] = CharKind::Comment;
    return kinds;
}();

inline CharKind kindOf(char16_t c)
{
    return c < 128 ? kCharKinds[c] : CharKind::Word;
}

// The end of the word that starts at p (a character that is not blank, not a
// line end and not "#"), and whether the word is its own lower-case form for
// certain (plain ASCII without capitals), told in `plain`.
inline const char16_t *wordEnd(const char16_t *p, const char16_t *const end, bool &plain)
{
    bool mixed = false;
#if defined(__SSE2__)
    // Eight characters at a time: the stops among them (9 to 13, blank, "#")
    // and the characters that are capitals or beyond ASCII.
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i control =
            _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(c, _mm_set1_epi16(9)), _mm_set1_epi16(4)), zero);
        const __m128i stop = _mm_or_si128(
            control, _mm_or_si128(_mm_cmpeq_epi16(c, _mm_set1_epi16(' ')), _mm_cmpeq_epi16(c, _mm_set1_epi16('#'))));
        const __m128i capital =
            _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(c, _mm_set1_epi16('A')), _mm_set1_epi16(25)), zero);
        const __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(c, _mm_set1_epi16(0x7f)), zero);
        const unsigned notPlain =
            unsigned(_mm_movemask_epi8(_mm_or_si128(capital, _mm_andnot_si128(ascii, _mm_set1_epi16(-1)))));
        const unsigned stops = unsigned(_mm_movemask_epi8(stop));
        if (stops != 0) {
            const unsigned bytes = unsigned(std::countr_zero(stops));
            mixed = mixed || (notPlain & ((1u << bytes) - 1)) != 0;
            plain = !mixed;
            return p + bytes / 2;
        }
        mixed = mixed || notPlain != 0;
        p += 8;
    }
#endif
    for (; p < end && kindOf(*p) == CharKind::Word; ++p) {
        const char16_t c = *p;
        mixed = mixed || c >= 0x80 || (c >= u'A' && c <= u'Z');
    }
    plain = !mixed;
    return p;
}

// Calls each(name, plain) for the host names of a hosts-form text, in text order:
// on each line, the words before any "#", less a first word that is an address;
// `plain` as wordEnd tells it. One pass over the text.
template <typename Each>
void forEachName(QStringView hostsText, Each &&each)
{
    const char16_t *const begin = hostsText.utf16();
    const char16_t *const end = begin + hostsText.size();
    const char16_t *p = begin;
    while (p < end) {
        bool first = true;
        for (;;) {
            while (p < end && kindOf(*p) == CharKind::Blank)
                ++p;
            if (p == end || kindOf(*p) != CharKind::Word)
                break;
            const char16_t *const wordStart = p;
            bool plain = false;
            p = wordEnd(p, end, plain);
            const QStringView word(wordStart, p - wordStart);
            if (!(first && isAddress(word)))
                each(word, plain);
            first = false;
        }
        if (p < end && *p == u'#') {
            const qsizetype lineEnd = hostsText.indexOf(u'\n', p - begin);
            p = lineEnd < 0 ? end : begin + lineEnd;
        }
        if (p < end)
            ++p; // the line end
    }
}

// A typical hosts line is a little longer than this.
constexpr qsizetype kCharsPerName = 32;

// The names read from one hosts text, kept in one block of memory instead of one
// allocation each: every name is copied into the block with the 0 that ends
// every QString's text, and the QString made for it shares the block (it points
// at its own place in it). The block goes when the last of its names goes; a
// name that is changed gets a copy of its own first, as any shared QString does.
class NameBlock {
public:
    // Room for the names of a text of `textSize` characters: each name with its
    // ending 0 takes no more room than the name and the blank or line end after it.
    explicit NameBlock(qsizetype textSize) : m_block(QTypedArrayData<char16_t>::allocate(textSize + 1)) { }

    QString add(QStringView name)
    {
        if (!m_block.d_ptr())
            return name.toString(); // no block could be had: one allocation per name
        char16_t *const at = m_block.data() + m_used;
        std::memcpy(at, name.utf16(), size_t(name.size()) * sizeof(char16_t));
        at[name.size()] = u'\0';
        m_used += name.size() + 1;
        QString::DataPointer piece(m_block); // one more user of the block
        piece.setBegin(at);
        piece.size = name.size();
        return QString(std::move(piece));
    }

private:
    QString::DataPointer m_block;
    qsizetype m_used = 0;
};

} // namespace

QStringList adServerNames(QStringView hostsText)
{
    QStringList names;
    names.reserve(hostsText.size() / kCharsPerName + 1);
    NameBlock block(hostsText.size());
    forEachName(hostsText, [&](QStringView name, bool) { names.append(block.add(name)); });
    return names;
}

void appendAdServers(QStringView hostsText)
{
    Index &index = adIndex();
    const bool inStep = aAdServers.isSharedWith(index.indexed);
    index.indexed = QStringList(); // let the list grow without a copy
    aAdServers.reserve(aAdServers.size() + hostsText.size() / kCharsPerName + 1);
    if (inStep)
        index.names.reserve(index.names.size() + hostsText.size() / kCharsPerName + 1);
    NameBlock block(hostsText.size());
    forEachName(hostsText, [&](QStringView name, bool plain) {
        aAdServers.append(block.add(name));
        if (inStep)
            index.note(aAdServers.last(), aAdServers.size() - 1, plain);
    });
    if (inStep) {
        index.flush();
        index.indexed = aAdServers;
    } else {
        index.rebuild();
    }
}

bool isAdServerDomain(const QString &domain)
{
    Index &index = adIndex();
    if (!aAdServers.isSharedWith(index.indexed) || aAdServers.size() != index.indexed.size())
        index.rebuild(); // the list was changed elsewhere
    return index.names.contains(domain, [&index](quint32 entry) { return index.textOf(entry); });
}

void loadAdServers()
{
    appendAdServers(QString::fromUtf8(adserverstxt()));
}

bool isURLAdServer(const QString &url)
{
    if (aAdServers.isEmpty())
        return false;
    return isAdServerDomain(detail::partsOfUrl(url).domain());
}

} // namespace modPebblenook
