// The advertising list's reader (hosts form) and its lookup: every name read is a
// whole word, and the lookup finds exactly the names of the list, also after the list
// was changed behind the index's back.

#include "FuzzSupport.h"

#include "filter/AdServerIndex.h"
#include "filter/modPebblenook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace modPebblenook;

    const QString hosts = fuzzSupport::text(data, size);
    const QStringList names = adServerNames(hosts);
    for (const QString &name : names) {
        FUZZ_CHECK(!name.isEmpty());
        for (const QChar c : {u' ', u'\t', u'\n', u'\r', u'#'})
            FUZZ_CHECK(!name.contains(c));
    }

    aAdServers.clear();
    appendAdServers(hosts);
    FUZZ_CHECK(aAdServers == names);
    // Read twice: the list grows, the index follows.
    appendAdServers(hosts);
    FUZZ_CHECK(aAdServers.size() == 2 * names.size());
    for (const QString &name : names)
        FUZZ_CHECK(isAdServerDomain(name.toLower()));

    // A list changed elsewhere is indexed again at the next lookup.
    aAdServers.clear();
    for (const QString &name : names)
        FUZZ_CHECK(!isAdServerDomain(name.toLower()));
    aAdServers = names.mid(names.size() / 2);
    for (const QString &name : std::as_const(aAdServers))
        FUZZ_CHECK(isAdServerDomain(name.toLower()));

    aAdServers.clear();
    return 0;
}
