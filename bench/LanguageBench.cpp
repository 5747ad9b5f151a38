// The language runtime on the shipped language files: loading a language and
// looking texts up (every refusal reason and status line of kid mode is a lookup).

#include "bench.h"

#include "core/BundleTexts.h"
#include "core/modDoLivery.h"
#include "core/modUsefulFunctions.h"
#include "localization/LanguageFileText.h"
#include "localization/modLanguages.h"

#include <QElapsedTimer>

namespace {

void installShippedLanguages()
{
    modDoLivery::doLivery();
    modLanguages::setMessages();
    modLanguages::aLangList = modLanguages::ListLangs();
    modLanguages::langfile::writeFile(modUsefulFunctions::getProgramFolder() + QStringLiteral("/LocalizationGlobal.xml"),
                                      LocalizationGlobal());
}

} // namespace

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
