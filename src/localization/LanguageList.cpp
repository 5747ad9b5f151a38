// The language list and the loader: read "Localization.xml" (and, for loading,
// "LocalizationGlobal.xml") in the program data folder into the runtime's state;
// where the folder holds no program file, the program's own copies in the bundle.

#include "core/BundleTexts.h"
#include "core/modUsefulFunctions.h"
#include "localization/LanguageFileText.h"
#include "localization/LanguageList.h"
#include "localization/OlderLanguageFiles.h"
#include "localization/modLanguages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace modLanguages {

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;
constexpr qsizetype kLangCodeCut = 99;

// The file in the program data folder; "" when there is no such folder, which
// the readers treat like a missing file.
using modUsefulFunctions::programFile;

// Whether the program data folder holds the language file at path.
bool installed(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The text of the program's own copy of a language file; nothing when the
// program has none.
std::optional<QString> ownCopy(const QByteArray &own)
{
    if (own.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(own);
}

// The text of a language file that serves: the one installed at path, unless
// none is installed (no data folder, or one that could not take the file) or
// the installed one is older than the program's own copy `own` (an earlier
// version's file that this start could not replace, or that a launch ending
// early never got to): then the program's own copy. Nothing when neither is there.
// A shared file that states no version is older than the program's, as at
// start, where it is replaced; a program file, which the start replaces
// whatever it holds, counts as older only when it states an older version.
struct ServedFile {
    std::optional<QString> text;
    bool own = false; // the program's own copy serves
};

ServedFile servedFile(const QString &path, const QByteArray &own, Unversioned unversioned)
{
    if (installed(path)) {
        QString text = langFile::readFile(path);
        if (!isOlderThanOwn(text, own, unversioned))
            return {std::move(text), false};
    }
    return {ownCopy(own), true};
}

ServedFile servedProgramFile(const QString &path, const QByteArray &own)
{
    return servedFile(path, own, Unversioned::Kept);
}

// The loader's code cut: from the group's first "xml:lang=", the shortest piece
// that holds a ">", at most 99 characters, with the attribute name, quotes and
// angle brackets removed.
QString groupCode(const QString &group)
{
    static const QString attribute = QStringLiteral("xml:lang=");
    const qsizetype at = group.indexOf(attribute, 0, CI);
    if (at < 0)
        return QString();
    const qsizetype gt = group.indexOf(u'>', at);
    const qsizetype length = gt < 0 ? kLangCodeCut : qMin(gt - at + 1, kLangCodeCut);
    QString code = group.mid(at, length);
    code.remove(attribute, CI);
    code.remove(u'"');
    code.remove(u'<');
    code.remove(u'>');
    return code;
}

} // namespace

const QStringList &builtInLanguageNames()
{
    static const QStringList names = {
        QStringLiteral("English - English"),
        QStringLiteral("Afrikaans - Afrikaans"),
        QStringLiteral("Albanian - Shqipe"),
        QStringLiteral("Arabic - العربية"),
        QStringLiteral("Armenian - Հայերեն"),
        QStringLiteral("Azerbaijani - Azərbaycan"),
        QStringLiteral("Basque - Euskal"),
        QStringLiteral("Belarusian - Беларуская"),
        QStringLiteral("Bulgarian - Български"),
        QStringLiteral("Catalan - Català"),
        QStringLiteral("Croatian - Hrvatski"),
        QStringLiteral("Chinese (Traditional) - 中文（繁體）"),
        QStringLiteral("Chinese (Simplified) - 中文（简体）"),
        QStringLiteral("Czech - Čeština"),
        QStringLiteral("Danish - Dansk"),
        QStringLiteral("Dutch - Nederlands"),
        QStringLiteral("Estonian - Estlands"),
        QStringLiteral("Filipino - Filipino"),
        QStringLiteral("Finnish - Suomi"),
        QStringLiteral("French - Français"),
        QStringLiteral("Galician - Galego"),
        QStringLiteral("Georgian - ქართული"),
        QStringLiteral("German - Deutsch"),
        QStringLiteral("Greek - Ελληνικά"),
        QStringLiteral("Hatian Creole - Hatian kreyòl"),
        QStringLiteral("Hebrew - עברית"),
        QStringLiteral("Hindi - हिन्दी"),
        QStringLiteral("Hungarian - Magyar"),
        QStringLiteral("Indonesian - Bahasa Indonesia"),
        QStringLiteral("Italian - Italiano"),
        QStringLiteral("Japanese - 日本語"),
        QStringLiteral("Korean - 한국어"),
        QStringLiteral("Latvian - Latviešu"),
        QStringLiteral("Lithuanian - Lietuvių"),
        QStringLiteral("Macedonian - Македонски"),
        QStringLiteral("Malay - Melayu"),
        QStringLiteral("Maltese - Malti"),
        QStringLiteral("Norwegian - Norsk"),
        QStringLiteral("Persian - فارسی"),
        QStringLiteral("Polish - Polish"),
        QStringLiteral("Portuguese - Português"),
        QStringLiteral("Romanian - Român"),
        QStringLiteral("Russian - Русский"),
        QStringLiteral("Serbian - Српски"),
        QStringLiteral("Slovak - Slovenský"),
        QStringLiteral("Slovenian - Slovenski"),
        QStringLiteral("Spanish - Español"),
        QStringLiteral("Swahili - Swahili"),
        QStringLiteral("Swedish - Svenska"),
        QStringLiteral("Thai - ไทย"),
        QStringLiteral("Turkish - Türkçe"),
        QStringLiteral("Ukrainian - Українська"),
        QStringLiteral("Urdu - اردو"),
        QStringLiteral("Vietnamese - Tiếng Việt"),
        QStringLiteral("Welsh - Cymru"),
        QStringLiteral("Yiddish - ייִדיש"),
    };
    return names;
}

namespace {

// Whether the file at path holds exactly these bytes.
bool holdsExactly(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    const QByteArray held = file.readAll();
    return file.error() == QFileDevice::NoError && held == bytes;
}

} // namespace

QStringList ListLangs()
{
    // Called once, at start: a shared file an earlier version installed gives
    // way to the program's newer one (the program file is taken care of below).
    replaceOlderFile(programFile(QStringLiteral("LocalizationGlobal.xml")), LocalizationGlobal());
    return listLanguages(Localization());
}

QStringList listLanguages(const QByteArray &bundleText)
{
    const QString path = programFile(QStringLiteral("Localization.xml"));

    // The bundle's program translations replace whatever copy was installed or
    // downloaded before (a copy that holds them already is left as it is: a
    // rewrite waits for the disk at every start).
    if (!bundleText.isEmpty() && !path.isEmpty() && !holdsExactly(path, bundleText))
        langFile::writeFile(path, bundleText);

    QString joined;
    if (const auto text = servedProgramFile(path, bundleText).text) {
        langFile::GroupScan scan(*text);
        while (auto group = scan.next())
            joined += group->name() + u'|';
    } else {
        for (const QString &name : builtInLanguageNames())
            joined += name + u'|';
    }

    if (joined.isEmpty())
        return {};
    joined.chop(1);
    // One empty name leaves no empty entry; two in a row leave one.
    joined.replace(QStringLiteral("||"), QStringLiteral("|"));
    return joined.split(u'|');
}

void LoadLang(const QString &requested)
{
    QString name = requested;
    const qsizetype star = name.indexOf(u'*');
    if (star >= 0)
        name.remove(star, 1);

    // The installed files; where the program file is not installed, or older
    // than the program's own, the program's own copies of both, so that the
    // chosen language speaks with the program's texts.
    const QString programPath = programFile(QStringLiteral("Localization.xml"));
    const ServedFile program = servedProgramFile(programPath, Localization());
    if (!program.text)
        return;
    const QString &programText = *program.text;
    if (const auto version = langFile::fileVersion(programText))
        langVersion = *version;

    QString programItems;
    const auto programGroup = langFile::findGroup(programText, name);
    if (programGroup) {
        if (const auto source = programGroup->source())
            langTransSource = *source;
        strLangShort = groupCode(programGroup->text);
        programItems = programGroup->items();
    } else {
        strLangShort.clear();
    }

    QString sharedItems;
    bool sharedFound = false;
    // The shared file goes with the program file: the installed one with the
    // installed one, the program's own copy with its own copy (an installed
    // shared file may lack its languages). With the installed program file,
    // the installed shared file serves unless it is missing (deleted, never
    // written, not copied along) or older than the program's own shared file
    // (an update that could not replace it): then the program's own serves.
    const QString sharedPath = programFile(QStringLiteral("LocalizationGlobal.xml"));
    const std::optional<QString> shared = program.own
        ? ownCopy(LocalizationGlobal())
        : servedFile(sharedPath, LocalizationGlobal(), Unversioned::Older).text;
    if (shared) {
        const QString &sharedText = *shared;
        if (const auto version = langFile::fileVersion(sharedText))
            langVersionGlobal = *version;
        if (const auto sharedGroup = langFile::findGroup(sharedText, name)) {
            sharedFound = true;
            sharedItems = sharedGroup->items();
        }
    }

    // A name neither file knows keeps the previous language's entries.
    if (programGroup || sharedFound) {
        aLangData = langFile::splitLines(programItems + u'\n' + sharedItems);
        strLangLoaded = requested;
    }
}

QString languageShown()
{
    // Until a language has been loaded (also when the chosen one is known to
    // no language file), the texts are the built-in English ones.
    return strLangLoaded.isEmpty() ? QStringLiteral("English - English") : strLangLoaded;
}

QString getLangShort(const QString &name)
{
    const auto text = servedProgramFile(programFile(QStringLiteral("Localization.xml")), Localization()).text;
    if (!text)
        return QString();
    const auto group = langFile::findGroup(*text, name);
    if (!group)
        return QString();

    // The code is the text inside the first pair of double quotes of the last
    // "xml:lang=" in front of the name; none there gives "".
    static const QString nameOpen = QStringLiteral("<LANGUAGE_NAME>");
    const qsizetype nameTag = group->text.indexOf(nameOpen, 0, CI);
    const qsizetype nameStart = nameTag < 0 ? group->text.size() : nameTag + nameOpen.size();
    const QString head = group->text.left(nameStart);
    const qsizetype at = head.lastIndexOf(QStringLiteral("xml:lang="), -1, CI);
    if (at < 0)
        return QString();
    const QStringList parts = head.mid(at).split(u'"');
    return parts.size() > 1 ? parts.at(1) : QString();
}

} // namespace modLanguages
