#include "FuzzSupport.h"

#include "core/modDoLivery.h"
#include "core/modUsefulFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace fuzzSupport {

namespace {

// Qt's warnings (a failed open, an odd text) would flood the fuzzer's output; a fatal
// message still ends the run.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

QString text(const uint8_t *data, size_t size)
{
    // Never the null text: no text read from a file or typed in is one.
    if (size == 0)
        return QStringLiteral("");
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

QStringList pieces(const uint8_t *data, size_t size, int count)
{
    QStringList result;
    size_t start = 0;
    for (int i = 0; i < count; ++i) {
        size_t end = start;
        if (i + 1 < count) {
            while (end < size && data[end] != 0)
                ++end;
        } else {
            end = size;
        }
        result.append(text(data + start, end - start));
        start = end < size ? end + 1 : size;
    }
    return result;
}

QString programFolder()
{
    return modUsefulFunctions::getProgramFolder();
}

} // namespace fuzzSupport

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler(fuzzSupport::quietMessages);
    // The data folder lives in memory when the machine offers it: some targets write files
    // at every input.
    static QTemporaryDir home(QDir(QStringLiteral("/dev/shm")).exists()
                                  ? QStringLiteral("/dev/shm/pebblenook-fuzz-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/pebblenook-fuzz-XXXXXX"));
    if (!home.isValid())
        std::abort();
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    static QCoreApplication app(*argc, *argv);
    modDoLivery::doLivery();
    if (fuzzSupport::programFolder().isEmpty())
        std::abort();
    return 0;
}
