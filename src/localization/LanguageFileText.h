#pragma once
// Reading rules shared by every reader of the language files. A language file
// is taken as one text and cut by text search (every search ignores letter
// case); it need not be well-formed XML. Each scan ends at the end of the text,
// whatever tags are missing.

#include <QString>
#include <QStringList>
#include <optional>

namespace modLanguages::langFile {

// The whole file as UTF-8 text (a byte-order mark in front is no part of it);
// "" when it is missing or cannot be read.
QString readFile(const QString &path);

// The text of bytes that are valid UTF-8, as readFile would give it (without a
// byte-order mark in front); nothing when any byte sequence is not (one cut
// short at the end included).
std::optional<QString> decodeUtf8(const QByteArray &bytes);

// Writes `bytes` as the file's whole new content (replacing it). False on failure.
bool writeFile(const QString &path, const QByteArray &bytes);

// The text behind the first occurrence of `tag` up to the next "<" or ">" (or
// line end, or the end of the text); nothing when the text holds no such tag.
std::optional<QString> elementValue(const QString &text, const QString &tag);

// The value of the first "<LOCALIZATION_FILE_VERSION>" element, if any.
std::optional<QString> fileVersion(const QString &text);

// One language group: the text from its "<LANGUAGE_GROUP" up to (not including)
// its closing tag, or up to the end of the text when the closing tag is missing.
struct Group {
    QString text;
    QString name() const;              // between the first name tags, untrimmed; "" when absent
    QString items() const;             // between the first item tags; "" when absent
    std::optional<QString> source() const; // "<TRANSLATION_SOURCE>" value, if any
};

// Visits the groups of a language file from the first to the last, in one
// pass over the text (and one from its end back to the last opening tag),
// whatever order the tags come in.
class GroupScan {
public:
    explicit GroupScan(const QString &text) : m_text(text) {}
    // The next group, or nothing when no further group opens.
    std::optional<Group> next();

private:
    const QString &m_text;
    static constexpr qsizetype kUnknown = -2;
    qsizetype m_pos = 0;
    qsizetype m_lastOpen = kUnknown; // the last opening tag of the text, once looked for
    bool m_done = false;
};

// The first group whose name equals `name` (letter case ignored), if any.
std::optional<Group> findGroup(const QString &text, const QString &name);

// Whether a text (a downloaded reply) reads as a language file: it states its
// version and holds at least one group with a name.
bool isLanguageFile(const QString &text);

// Whether a text reads as a help file: at least one group with a name whose
// items hold a section ("<h1>").
bool isHelpFile(const QString &text);

// Splits at any line ending (CR LF, LF or CR), keeping empty lines.
QStringList splitLines(const QString &text);

// The text between `open` and the first `close` behind it, searched in `text`
// from `from`; nothing when `open` is missing. A missing `close` takes the text
// up to the end.
std::optional<QString> between(const QString &text, const QString &open, const QString &close,
                               qsizetype from = 0);

} // namespace modLanguages::langFile
