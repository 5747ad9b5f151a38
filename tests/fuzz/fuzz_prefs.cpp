// The settings store's value handling. The input holds, cut at NUL bytes, a name, a
// value and a second value: whatever text is saved under whatever name reads back
// exactly as it was, under that name only, from memory and from the file read
// whole again; a second save replaces the first, and the readers of stored values
// (numbers, true/false) take any text.

#include "FuzzSupport.h"

#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"

#include <QFile>

namespace {

// The store is made anew now and then: a store of a few hundred names answers as one of
// one name does, and a fresh one per input would be slow.
constexpr int kInputsPerStore = 500;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace modPrefsStore;

    const QStringList input = fuzzSupport::pieces(data, size, 3);
    const QString &name = input.at(0);
    const QString &value = input.at(1);
    const QString &second = input.at(2);

    static int inputs = 0;
    if (inputs++ % kInputsPerStore == 0) {
        setDBPaths();
        QFile::remove(DBPrefs);
        createDatabase();
        FUZZ_CHECK(QFile::exists(DBPrefs));
    }

    // Exactly, marks and non-characters included (U+FEFF, U+FFFE, U+FFFF), and
    // under the name as given, never another one's row.
    FUZZ_CHECK(savePrefsData(name, value));
    FUZZ_CHECK(getPrefsData(name, QStringLiteral("default")) == value);
    FUZZ_CHECK(savePrefsData(name, second));
    FUZZ_CHECK(getPrefsData(name) == second);
    // The name behind a byte order mark is another name: its row leaves this one alone.
    FUZZ_CHECK(savePrefsData(QChar(0xFEFF) + name, value + QStringLiteral("x")));
    FUZZ_CHECK(getPrefsData(name) == second);
    // The file itself, read whole again, holds the same.
    FUZZ_CHECK(checkStore() == StoreState::Healthy);
    FUZZ_CHECK(getPrefsData(name, QStringLiteral("default")) == second);
    FUZZ_CHECK(getPrefsData(QChar(0xFEFF) + name) == value + QStringLiteral("x"));

    modUsefulFunctions::cInt(value);
    modUsefulFunctions::cInt(second);
    modUsefulFunctions::cBool(value);
    return 0;
}
