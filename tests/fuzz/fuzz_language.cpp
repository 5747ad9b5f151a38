// The language files' readers (and the check a downloaded one must pass) and the text
// lookup. The input holds, cut at NUL bytes, the program's language file, the shared one
// and a key. Every language the list names
// is loaded, its code read, its help page built, and texts looked up by the key and by
// the keys of the loaded entry lines.

#include "FuzzSupport.h"

#include "localization/HelpPage.h"
#include "localization/LanguageFileText.h"
#include "localization/LanguageList.h"
#include "localization/modLanguages.h"

#include <QFile>

namespace {

void writeProgramFile(const QString &name, const QString &text)
{
    QFile file(fuzzSupport::programFolder() + u'/' + name);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(text.toUtf8()) >= 0);
}

// A looked-up text comes back trimmed.
void checkCaption(const QString &key)
{
    const QString caption = modLanguages::getCaption(key);
    FUZZ_CHECK(caption == caption.trimmed());
}

// The tag of an entry line "<KEY>text</KEY>", as the lookup reads it.
QString lineKey(const QString &line)
{
    const qsizetype lt = line.indexOf(u'<');
    const qsizetype gt = line.indexOf(u'>', lt + 1);
    return lt < 0 || gt < 0 ? QString() : line.mid(lt + 1, gt - lt - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace modLanguages;

    static const bool messagesSet = (setMessages(), true);
    Q_UNUSED(messagesSet)
    aLangData.clear();

    const QStringList input = fuzzSupport::pieces(data, size, 3);
    writeProgramFile(QStringLiteral("Localization.xml"), input.at(0));
    writeProgramFile(QStringLiteral("LocalizationGlobal.xml"), input.at(1));

    const QStringList names = listLanguages({});
    // The download checks: a language file states a version; a file either check takes is
    // one the chooser offers languages from.
    if (langFile::isLanguageFile(input.at(0)))
        FUZZ_CHECK(langFile::fileVersion(input.at(0)).has_value());
    if (langFile::isLanguageFile(input.at(0)) || langFile::isHelpFile(input.at(0)))
        FUZZ_CHECK(!names.isEmpty());
    // A bounded number of languages per input keeps each run short.
    for (const QString &name : names.mid(0, 4)) {
        LoadLang(name);
        getLangShort(name);
        helpPage::build(input.at(0), name, helpPage::Source::HelpFile);
        helpPage::build(input.at(0), name, helpPage::Source::LanguageFile);
    }

    checkCaption(input.at(2));
    checkCaption(QStringLiteral("MSG_RULE01"));
    for (const QString &line : aLangData.mid(0, 8))
        checkCaption(lineKey(line));
    getMessage(input.at(2));

    aLangData.clear();
    return 0;
}
