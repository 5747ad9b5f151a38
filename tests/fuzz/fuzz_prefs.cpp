// The settings store's value handling. The input holds, cut at NUL bytes, a name, a
// value and a second value: whatever text is saved under whatever name reads back
// as it was, a second save replaces the first, and the readers of stored values
// (numbers, true/false) take any text.

#include "FuzzSupport.h"

#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"

#include <QFile>

namespace {

// The store is made anew now and then: a store of a few hundred names answers as one of
// one name does, and every call opens the file, so a fresh one per input would be slow.
constexpr int kInputsPerStore = 500;

// What a value reads back as: SQLite hands the two non-characters U+FFFE and U+FFFF back
// as U+FFFD (no typed text holds them); everything else comes back as it was.
QString readBack(QString value)
{
    value.replace(QChar(0xFFFE), QChar::ReplacementCharacter);
    value.replace(QChar(0xFFFF), QChar::ReplacementCharacter);
    return value;
}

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

    FUZZ_CHECK(savePrefsData(name, value));
    FUZZ_CHECK(getPrefsData(name, QStringLiteral("default")) == readBack(value));
    FUZZ_CHECK(savePrefsData(name, second));
    FUZZ_CHECK(readPrefsData(name) == readBack(second));

    modUsefulFunctions::cInt(value);
    modUsefulFunctions::cInt(second);
    modUsefulFunctions::cBool(value);
    return 0;
}
