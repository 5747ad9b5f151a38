#include "localization/LanguageFileText.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace modLanguages::langfile {

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

const QString kGroupOpen = QStringLiteral("<LANGUAGE_GROUP");
const QString kGroupClose = QStringLiteral("</LANGUAGE_GROUP>");

// Whether `tag` (ASCII, lower case) stands at `at` in `text`, letter case
// ignored as QString's own searches ignore it (a character outside ASCII
// counts by its case folding).
bool tagAt(QStringView text, qsizetype at, QLatin1StringView tag)
{
    if (text.size() - at < tag.size())
        return false;
    for (qsizetype i = 0; i < tag.size(); ++i) {
        const char16_t c = text[at + i].unicode();
        const char16_t folded = c < 0x80 ? char16_t(c >= u'A' && c <= u'Z' ? c + 0x20 : c)
                                         : QChar::toCaseFolded(c);
        if (folded != char16_t(tag[i].unicode()))
            return false;
    }
    return true;
}

// The first group tag (which begins with "<") at or after `from`; -1 when none.
// The group tags are searched for once per group, and a file of many small or
// empty groups would pay a general search's set-up for each of them.
qsizetype findTag(QStringView text, qsizetype from, QLatin1StringView tag)
{
    for (;;) {
        const qsizetype at = from < text.size() && text[from] == u'<' ? from : text.indexOf(u'<', from);
        if (at < 0)
            return -1;
        if (tagAt(text, at, tag))
            return at;
        from = at + 1;
    }
}

constexpr QLatin1StringView kGroupOpenTag("<language_group");
constexpr QLatin1StringView kGroupCloseTag("</language_group>");

// Index of the first of "<", ">", CR or LF at or after `from`; the text's length when none.
qsizetype valueEnd(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'<' || c == u'>' || c == u'\r' || c == u'\n')
            return i;
    }
    return text.size();
}

} // namespace

QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QString();
    return QString::fromUtf8(bytes);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QString> elementValue(const QString &text, const QString &tag)
{
    const qsizetype at = text.indexOf(tag, 0, CI);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + tag.size();
    return text.mid(start, valueEnd(text, start) - start);
}

std::optional<QString> fileVersion(const QString &text)
{
    return elementValue(text, QStringLiteral("<LOCALIZATION_FILE_VERSION>"));
}

std::optional<QString> between(const QString &text, const QString &open, const QString &close,
                               qsizetype from)
{
    const qsizetype at = text.indexOf(open, from, CI);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + open.size();
    const qsizetype end = text.indexOf(close, start, CI);
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString Group::name() const
{
    static const QString open = QStringLiteral("<LANGUAGE_NAME>");
    static const QString close = QStringLiteral("</LANGUAGE_NAME>");
    const qsizetype at = text.indexOf(open, 0, CI);
    if (at < 0)
        return QString();
    const qsizetype start = at + open.size();
    qsizetype end = text.indexOf(close, start, CI);
    if (end < 0) {
        // An unclosed name runs to its line's end, never over the whole group.
        end = start;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
    }
    return text.mid(start, end - start);
}

QString Group::items() const
{
    return between(text, QStringLiteral("<TRANSLATION_ITEMS>"), QStringLiteral("</TRANSLATION_ITEMS>"))
        .value_or(QString());
}

std::optional<QString> Group::source() const
{
    return elementValue(text, QStringLiteral("<TRANSLATION_SOURCE>"));
}

std::optional<Group> GroupScan::next()
{
    if (m_done)
        return std::nullopt;
    // Closing tags in front of the next opening tag each close an empty group:
    // the opening tag found for the first of them is kept for the next ones,
    // never searched for again.
    if (m_open < m_pos)
        m_open = findTag(m_text, m_pos, kGroupOpenTag);
    const qsizetype open = m_open;
    if (open < 0) {
        m_done = true;
        return std::nullopt;
    }
    // The group ends at the first closing tag at or after the scan position. A
    // group without one runs to the end of the text, and the scan ends with it.
    const qsizetype close = findTag(m_text, m_pos, kGroupCloseTag);
    Group group;
    if (close < 0) {
        group.text = m_text.mid(open);
        m_done = true;
    } else {
        group.text = close > open ? m_text.mid(open, close - open) : QString();
        m_pos = close + kGroupClose.size();
    }
    return group;
}

std::optional<Group> findGroup(const QString &text, const QString &name)
{
    GroupScan scan(text);
    while (auto group = scan.next()) {
        if (group->name().compare(name, CI) == 0)
            return group;
    }
    return std::nullopt;
}

bool isLanguageFile(const QString &text)
{
    if (!fileVersion(text))
        return false;
    GroupScan scan(text);
    while (const auto group = scan.next()) {
        if (!group->name().trimmed().isEmpty())
            return true;
    }
    return false;
}

bool isHelpFile(const QString &text)
{
    GroupScan scan(text);
    while (const auto group = scan.next()) {
        if (!group->name().trimmed().isEmpty() && group->items().contains(QLatin1String("<h1>"), CI))
            return true;
    }
    return false;
}

QStringList splitLines(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineEnd);
}

} // namespace modLanguages::langfile
