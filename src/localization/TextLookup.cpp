// Text lookup: the loaded language first, then the built-in defaults, then the
// branding placeholders.

#include "core/modLivery.h"
#include "core/seams.h"
#include "localization/modLanguages.h"

#include <QHash>

namespace modLanguages {

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// The text of a language line whose tag is `key`. A line without its opening
// "<key>" or its closing "</key>" gives no text, so the default applies.
QString textOfLine(const QString &line, const QString &key)
{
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

// The tag a language line is looked up by: the text before its first ">",
// after the first "<" in it. Lines whose head is two characters or fewer, and
// empty lines, have none.
bool tagOfLine(const QString &line, QStringView &tag)
{
    if (line.isEmpty())
        return false;
    const qsizetype gt = line.indexOf(u'>');
    const QStringView head = gt < 0 ? QStringView(line) : QStringView(line).left(gt);
    if (head.size() <= 2)
        return false;
    const qsizetype lt = head.indexOf(u'<');
    tag = lt < 0 ? head : head.mid(lt + 1);
    return true;
}

// Keys compare without regard to letter case: tables are keyed by the folded form.
QString folded(QStringView key)
{
    return key.toString().toCaseFolded();
}

// The language lines and the default messages indexed by key, and the captions
// already made. The tables are built again when aLangData or aMessages is no
// longer the list they were built from: the copies kept here hold on to those
// lists' data, and any change to a list gives it data of its own (copy on
// write), so sharing means unchanged. The captions also depend on the branding
// texts, which are compared by value.
struct LookupIndex {
    QStringList langData;
    QStringList messages;
    QString progName, company, websiteCaption, websiteUrl;
    QHash<QString, QString> langTexts;    // folded tag -> text of its first line
    QHash<QString, QString> messageTexts; // folded key -> text of its first entry
    QHash<QString, QString> captions;     // key as asked -> caption
    bool built = false;

    void refresh()
    {
        const bool tablesHold = built && langData.isSharedWith(aLangData) && messages.isSharedWith(aMessages);
        if (!tablesHold) {
            indexLanguage();
            indexMessages();
            captions.clear();
            built = true;
        }
        if (progName != modLivery::lvProgName || company != modLivery::lvCompany
            || websiteCaption != modLivery::lvWebsiteCaption || websiteUrl != modLivery::lvWebsiteURL) {
            progName = modLivery::lvProgName;
            company = modLivery::lvCompany;
            websiteCaption = modLivery::lvWebsiteCaption;
            websiteUrl = modLivery::lvWebsiteURL;
            captions.clear();
        }
    }

    void indexLanguage()
    {
        langData = aLangData;
        langTexts.clear();
        langTexts.reserve(langData.size());
        for (const QString &line : std::as_const(langData)) {
            QStringView tag;
            if (!tagOfLine(line, tag))
                continue;
            const QString key = folded(tag);
            if (!langTexts.contains(key)) // the first line of a tag decides, even when its text is empty
                langTexts.insert(key, textOfLine(line, tag.toString()));
        }
    }

    void indexMessages()
    {
        messages = aMessages;
        messageTexts.clear();
        messageTexts.reserve(messages.size());
        for (const QString &entry : std::as_const(messages)) {
            const qsizetype bar = entry.indexOf(u'|');
            if (bar < 0)
                continue;
            const QString key = folded(QStringView(entry).left(bar));
            if (messageTexts.contains(key))
                continue;
            const qsizetype next = entry.indexOf(u'|', bar + 1);
            messageTexts.insert(key, entry.mid(bar + 1, next < 0 ? -1 : next - bar - 1));
        }
    }
};

LookupIndex &lookupIndex()
{
    static LookupIndex index;
    index.refresh();
    return index;
}

// The most captions remembered; a program asks for a few hundred keys.
constexpr qsizetype kRememberedCaptions = 4096;

void replaceFirst(QString &text, QStringView placeholder, const QString &value)
{
    const qsizetype at = text.indexOf(placeholder, 0, CI);
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
}

QString makeCaption(const LookupIndex &index, const QString &key)
{
    const QString foldedKey = folded(key);
    QString text = index.langTexts.value(foldedKey);
    if (text.isEmpty())
        text = index.messageTexts.value(foldedKey);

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

} // namespace

QString getCaption(const QString &key)
{
    LookupIndex &index = lookupIndex();
    if (const auto hit = index.captions.constFind(key); hit != index.captions.cend())
        return *hit;
    if (index.captions.size() >= kRememberedCaptions)
        index.captions.clear();
    return *index.captions.insert(key, makeCaption(index, key));
}

QString getMessage(const QString &key)
{
    return lookupIndex().messageTexts.value(folded(key));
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
