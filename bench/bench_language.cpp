// The language runtime on the shipped language files: loading a language and
// looking texts up (every refusal reason and status line of kid mode is a lookup).

#include "bench.h"

#include "core/BundleTexts.h"
#include "core/modDoLivery.h"
#include "core/modUsefulFunctions.h"
#include "localization/LanguageFileText.h"
#include "localization/LanguageList.h"
#include "localization/modLanguages.h"

#include <QElapsedTimer>

namespace {

void installShippedLanguages()
{
    modDoLivery::doLivery();
    modLanguages::setMessages();
    modLanguages::aLangList = modLanguages::ListLangs();
    modLanguages::langFile::writeFile(modUsefulFunctions::getProgramFolder() + QStringLiteral("/LocalizationGlobal.xml"),
                                      LocalizationGlobal());
}

constexpr qsizetype kMegabyte = 1024 * 1024;

QByteArray languageGroup(int index, int entries)
{
    QByteArray group = "<LANGUAGE_GROUP xml:lang=\"x" + QByteArray::number(index) + "\">\n<LANGUAGE_NAME>Language "
                       + QByteArray::number(index) + "</LANGUAGE_NAME>\n<TRANSLATION_SOURCE>Human</TRANSLATION_SOURCE>\n"
                       "<TRANSLATION_ITEMS>\n";
    for (int i = 0; i < entries; ++i)
        group += "<MSG_ITEM" + QByteArray::number(i) + ">Text number " + QByteArray::number(i)
                 + " of this language</MSG_ITEM" + QByteArray::number(i) + ">\n";
    return group + "</TRANSLATION_ITEMS>\n</LANGUAGE_GROUP>\n";
}

const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LOCALIZATION_FILE_VERSION>1.0"
                           "</LOCALIZATION_FILE_VERSION>\n";

// About 1 MB of groups of 200 entries each; the wanted language is the last.
QByteArray wellFormedFile(QString &wanted)
{
    QByteArray file = kHeader;
    int index = 0;
    while (file.size() < kMegabyte)
        file += languageGroup(index++, 200);
    wanted = QStringLiteral("Language %1").arg(index - 1);
    return file;
}

// About 1 MB of closing tags in front of one small group (each closes an empty group).
QByteArray brokenFile(QString &wanted)
{
    const QByteArray group = languageGroup(0, 50);
    QByteArray file = kHeader;
    while (file.size() + group.size() < kMegabyte)
        file += "</LANGUAGE_GROUP>\n";
    wanted = QStringLiteral("Language 0");
    return file + group;
}

// Reads a language file the way a start does: the list of its languages, then
// one language from it (as the program and the shared file).
void measureRead(const char *label, const QByteArray &file, const QString &wanted)
{
    modLanguages::setMessages();
    modLanguages::langFile::writeFile(modUsefulFunctions::programFile(QStringLiteral("Localization.xml")), file);
    modLanguages::langFile::writeFile(modUsefulFunctions::programFile(QStringLiteral("LocalizationGlobal.xml")), file);
    std::vector<double> samples;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QStringList names = modLanguages::listLanguages(QByteArray());
        modLanguages::LoadLang(wanted);
        samples.push_back(timer.nsecsElapsed() / 1e6);
        if (!names.contains(wanted) || modLanguages::strLangShort.isEmpty())
            std::fprintf(stderr, "%s: the language was not read\n", label);
    }
    bench::report(QString::fromLatin1(label), bench::median(samples), QStringLiteral("ms"));
}

} // namespace

PN_BENCH("language_read_1mb")
{
    modDoLivery::doLivery();
    QString wanted;
    const QByteArray file = wellFormedFile(wanted);
    measureRead("language_read_1mb", file, wanted);
}

PN_BENCH("language_read_1mb_broken")
{
    modDoLivery::doLivery();
    QString wanted;
    const QByteArray file = brokenFile(wanted);
    measureRead("language_read_1mb_broken", file, wanted);
}

PN_BENCH("language load")
{
    installShippedLanguages();
    std::vector<double> samples;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer timer;
        timer.start();
        modLanguages::LoadLang(QStringLiteral("German - Deutsch"));
        samples.push_back(timer.nsecsElapsed() / 1e6);
    }
    bench::report(QStringLiteral("language load (German, both files)"), bench::median(samples), QStringLiteral("ms"));
}

PN_BENCH("text lookup")
{
    installShippedLanguages();
    modLanguages::LoadLang(QStringLiteral("German - Deutsch"));
    const struct {
        const char *label;
        QString key;
    } cases[] = {
        {"text lookup, refusal reason", QStringLiteral("MSG_RULE05")},
        {"text lookup, unknown key (both tables scanned)", QStringLiteral("MSG_NO_SUCH_KEY")},
        {"text lookup, shared key", QStringLiteral("MSG_PROXY04")},
    };
    for (const auto &c : cases) {
        std::vector<double> samples;
        for (int round = 0; round < 20; ++round) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < 1000; ++i)
                modLanguages::getCaption(c.key);
            samples.push_back(timer.nsecsElapsed() / 1e3 / 1000);
        }
        bench::report(QString::fromLatin1(c.label), bench::median(samples), QStringLiteral("us per lookup"));
    }
}
