// Text lookup: the loaded language first, then the built-in defaults, then the
// branding placeholders.

#include "core/modLivery.h"
#include "core/seams.h"
#include "localization/modLanguages.h"

namespace modLanguages {

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// The text of the first language line whose tag is `key`: that line decides even
// when its text is empty. "" when no line has the key.
QString languageText(const QString &key)
{
    for (const QString &line : std::as_const(aLangData)) {
        if (line.isEmpty())
            continue;
        const qsizetype gt = line.indexOf(u'>');
        const QStringView head = gt < 0 ? QStringView(line) : QStringView(line).left(gt);
        if (head.size() <= 2)
            continue;
        const qsizetype lt = head.indexOf(u'<');
        const QStringView tag = lt < 0 ? head : head.mid(lt + 1);
        if (tag.compare(key, CI) != 0)
            continue;

        // This line decides. A line without its opening "<key>" or its closing
        // "</key>" gives no text, so the default applies.
        const QString open = u'<' + key + u'>';
        const QString close = QStringLiteral("</") + key + u'>';
        const qsizetype at = line.indexOf(open, 0, CI);
        if (at < 0)
            return QString();
        const qsizetype start = at + open.size();
        const qsizetype end = line.indexOf(close, start, CI);
        if (end < 0)
            return QString();
        return line.mid(start, end - start);
    }
    return QString();
}

void replaceFirst(QString &text, QStringView placeholder, const QString &value)
{
    const qsizetype at = text.indexOf(placeholder, 0, CI);
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
}

} // namespace

QString getCaption(const QString &key)
{
    QString text = languageText(key);
    if (text.isEmpty())
        text = getMessage(key);

    replaceFirst(text, u"[ProgramName]", modLivery::lvProgName);
    replaceFirst(text, u"[CompanyName]", modLivery::lvCompany);
    replaceFirst(text, u"[Website]", modLivery::lvWebsiteCaption);
    replaceFirst(text, u"[WebsiteURL]", modLivery::lvWebsiteURL);

    text = text.trimmed();
    if (!text.isEmpty()) {
        // A letter outside the basic plane takes two code units.
        const qsizetype first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
        text = text.left(first).toUpper() + text.mid(first);
    }
    return text;
}

QString getMessage(const QString &key)
{
    for (const QString &entry : std::as_const(aMessages)) {
        const qsizetype bar = entry.indexOf(u'|');
        if (bar < 0)
            continue;
        if (QStringView(entry).left(bar).compare(key, CI) != 0)
            continue;
        const qsizetype next = entry.indexOf(u'|', bar + 1);
        return entry.mid(bar + 1, next < 0 ? -1 : next - bar - 1);
    }
    return QString();
}

void myMsgBox(const QString &name)
{
    const QString key = QStringLiteral("MSG_") + name;
    QString text = getCaption(key);
    if (text.isEmpty())
        text = getMessage(key);
    if (text.isEmpty())
        text = QStringLiteral("Message not found");
    if (seams::services().messageBox)
        seams::services().messageBox(text);
}

} // namespace modLanguages
