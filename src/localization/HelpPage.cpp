#include "localization/HelpPage.h"

#include "core/BundleTexts.h"
#include "core/FileWrite.h"
#include "core/modLivery.h"
#include "core/modUsefulFunctions.h"
#include "localization/LanguageFileText.h"
#include "localization/TranslatorTools.h"
#include "localization/modLanguages.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace modLanguages {

namespace helpPage {

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

QString withoutFirstStar(const QString &name)
{
    QString wanted = name;
    const qsizetype star = wanted.indexOf(QLatin1Char('*'));
    if (star >= 0)
        wanted.remove(star, 1);
    return wanted;
}

// "[CompanyName]" also stands for the program's name in the help.
void fillPlaceholders(QString &text)
{
    using namespace modLivery;
    text.replace(QStringLiteral("[ProgramName]"), lvProgName, CI);
    text.replace(QStringLiteral("[CompanyName]"), lvProgName, CI);
    text.replace(QStringLiteral("[Website]"), lvWebsiteCaption, CI);
    text.replace(QStringLiteral("[WebsiteURL]"), lvWebsiteURL, CI);
}

// The pieces of `text` between the occurrences of `separator` (letter case
// ignored), empty pieces kept.
QStringList splitAt(const QString &text, const QString &separator)
{
    QStringList pieces;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, from, CI);
        if (at < 0)
            break;
        pieces.append(text.mid(from, at - from));
        from = at + separator.size();
    }
    pieces.append(text.mid(from));
    return pieces;
}

// A section title as the target of a contents link: percent-encoded, so that no
// title can end the attribute or add markup; the engine decodes it again when
// it looks for the anchor.
QString linkTarget(const QString &title)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(title));
}

// A section title as an anchor's name, escaped for a single-quoted attribute.
QString anchorName(const QString &title)
{
    return title.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

std::optional<QString> helpOf(const QString &sourceText, const QString &wanted, Source source)
{
    static const QString helpOpen = QStringLiteral("<APP_HELP_HTML>");
    static const QString helpClose = QStringLiteral("</APP_HELP_HTML>");
    langFile::GroupScan scan(sourceText);
    while (const std::optional<langFile::Group> group = scan.next()) {
        if (group->name().compare(wanted, CI) != 0)
            continue;
        const QString items = group->items();
        if (source != Source::LanguageFile)
            return items;
        if (std::optional<QString> help = langFile::between(items, helpOpen, helpClose))
            return help;
    }
    return std::nullopt;
}

} // namespace

QString build(const QString &sourceText, const QString &language, Source source, QString *version)
{
    if (version) {
        if (const std::optional<QString> stated = langFile::fileVersion(sourceText))
            *version = *stated;
    }

    std::optional<QString> found = helpOf(sourceText, withoutFirstStar(language), source);
    if (!found)
        return QString();
    QString help = *found;

    fillPlaceholders(help);
    if (source != Source::LanguageFile) {
        help.remove(QStringLiteral("<APP_HELP_HTML>"), CI);
        help.remove(QStringLiteral("</APP_HELP_HTML>"), CI);
    }

    const QStringList sections = splitAt(help, QStringLiteral("<h1>"));
    QStringList titles(sections.size());
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const qsizetype end = sections.at(i).indexOf(QStringLiteral("</h1>"), 0, CI);
        if (end >= 0)
            titles[i] = sections.at(i).left(end);
    }

    // The heading is in the loaded language, as the rest of the page; it is a
    // text, never markup.
    QString contents =
        QStringLiteral("<H1>") + getCaption(QStringLiteral("MSG_TOC")).toHtmlEscaped() + QStringLiteral("</H1>");
    QString body = sections.first();
    for (qsizetype i = 1; i < sections.size(); ++i) {
        contents += QStringLiteral("<a href='#") + linkTarget(titles.at(i)) + QStringLiteral("'>") + titles.at(i)
                    + QStringLiteral("</a><BR>");
        body += QStringLiteral("<a name='") + anchorName(titles.at(i)) + QStringLiteral("'></a><h1>")
                + sections.at(i);
    }
    if (source == Source::HelpFile)
        contents = QStringLiteral("<font face='Helvetica'><h3>") + contents + QStringLiteral("</h3></font>");

    QString page = QStringLiteral("<HTML><HEAD><meta Content-Type: text/html; charset=utf-8></HEAD><BODY>")
                   + contents + body + QStringLiteral("</BODY></HTML>");
    fillPlaceholders(page);
    return page;
}

} // namespace helpPage

namespace {

// A file in the program data folder (created when missing), or "" when there is none.
using modUsefulFunctions::programFile;

} // namespace

void LoadHelp(const QString &language)
{
    const QString path = programFile(QStringLiteral("Help.xml"));
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    strHelpFile = helpPage::build(langFile::readFile(path), language, helpPage::Source::HelpFile, &helpVersion);
}

void LoadHelpLocal()
{
    const QString localFile = QDir(defaultFolder()).filePath(QStringLiteral("HelpEN.xml"));
    const QString text = QFileInfo::exists(localFile) ? langFile::readFile(localFile) : QString::fromUtf8(HelpEN());
    if (text.isEmpty())
        return;
    strHelpFile = helpPage::build(text, QStringLiteral("English - English"), helpPage::Source::LocalEnglish,
                                  &helpVersion);
}

void LoadHelpLocalNew(const QString &language)
{
    const QString path = programFile(QStringLiteral("Localization.xml"));
    // The installed file is replaced only by a shipped one, never by nothing.
    const QByteArray shipped = Localization();
    if (!path.isEmpty() && !shipped.isEmpty())
        writeFileAtomically(path, shipped);
    QString text = path.isEmpty() ? QString() : langFile::readFile(path);
    // A data folder that takes no copy (or none at all): the shipped one itself.
    if (text.isEmpty())
        text = QString::fromUtf8(shipped);
    if (text.isEmpty())
        return;
    strHelpFile = helpPage::build(text, language, helpPage::Source::LanguageFile, &helpVersion);
}

} // namespace modLanguages
