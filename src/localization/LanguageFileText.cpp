#include "localization/LanguageFileText.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

namespace modLanguages::langFile {

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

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

// The first "<" at or after `from`; -1 when none. Tags mostly follow each
// other closely: the next few characters are looked at before a search of the
// rest is set up.
qsizetype nextAngle(QStringView text, qsizetype from)
{
    const qsizetype near = qMin(text.size(), from + 8);
    for (qsizetype i = from; i < near; ++i) {
        if (text[i] == u'<')
            return i;
    }
    return near < text.size() ? text.indexOf(u'<', near) : -1;
}

constexpr QLatin1StringView kGroupOpenTag("<language_group");
constexpr QLatin1StringView kGroupCloseTag("</language_group>");

// The first `tag` (which begins with "<") at or after `from`; -1 when none.
qsizetype findTag(QStringView text, qsizetype from, QLatin1StringView tag)
{
    for (qsizetype at = nextAngle(text, from); at >= 0; at = nextAngle(text, at + 1)) {
        if (tagAt(text, at, tag))
            return at;
    }
    return -1;
}

// The first group tag of either kind at or after `from`; -1 when none.
qsizetype findGroupTag(QStringView text, qsizetype from, bool &opening)
{
    for (qsizetype at = nextAngle(text, from); at >= 0; at = nextAngle(text, at + 1)) {
        opening = at + 1 < text.size() && text[at + 1] != u'/';
        if (tagAt(text, at, opening ? kGroupOpenTag : kGroupCloseTag))
            return at;
    }
    return -1;
}

// The last opening group tag; -1 when none.
qsizetype lastOpeningTag(QStringView text)
{
    for (qsizetype at = text.lastIndexOf(u'<'); at >= 0; at = at > 0 ? text.lastIndexOf(u'<', at - 1) : -1) {
        if (tagAt(text, at, kGroupOpenTag))
            return at;
    }
    return -1;
}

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

// The UTF-8 text of a language file's bytes, as every reader takes it: a
// byte-order mark in front is no part of the text, and a byte sequence that is
// not UTF-8 (one cut at the end included) reads as a replacement character and
// sets `valid` to false.
QString utf8Text(const QByteArray &bytes, bool &valid)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    valid = !decoder.hasError();
    return text;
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
    bool valid = true;
    return utf8Text(bytes, valid);
}

std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    bool valid = true;
    QString text = utf8Text(bytes, valid);
    if (!valid)
        return std::nullopt;
    return text;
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
    if (text.isEmpty()) // the group of a stray closing tag
        return QString();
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
    // No group opens behind the last opening tag, whatever closing tags follow it.
    if (m_lastOpen == kUnknown)
        m_lastOpen = lastOpeningTag(m_text);
    bool opening = false;
    const qsizetype open = m_lastOpen >= m_pos ? findGroupTag(m_text, m_pos, opening) : -1;
    if (open < 0) {
        m_done = true;
        return std::nullopt;
    }
    Group group;
    if (!opening) {
        // A closing tag in front of the next opening tag closes an empty group.
        m_pos = open + kGroupCloseTag.size();
        return group;
    }
    // The group ends at its first closing tag. A group without one runs to
    // the end of the text, and the scan ends with it.
    const qsizetype close = findTag(m_text, open + kGroupOpenTag.size(), kGroupCloseTag);
    if (close < 0) {
        group.text = m_text.mid(open);
        m_done = true;
    } else {
        group.text = m_text.mid(open, close - open);
        m_pos = close + kGroupCloseTag.size();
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

} // namespace modLanguages::langFile
