// Reading and writing the stored site list text.

#include "filter/SiteListText.h"

#include "core/Settings.h"
#include "core/modUsefulFunctions.h"

#include <QStringView>

namespace modPebblenook {

namespace {

const QString recordEnd = QStringLiteral("*^*");
constexpr QChar fieldSeparator = u'|';

QString trueFalse(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

// Only the six Allow flags are copied. The site's name, address and picture fields stay as they
// were.
void applySiteRules(const SiteListRecord &record, clsWebsite &site)
{
    site.AllowPageChange = record.allowPageChange;
    site.AllowPreDirs = record.allowPreDirs;
    site.AllowParallel = record.allowParallel;
    site.AllowSubDirs = record.allowSubDirs;
    site.AllowSubDomains = record.allowSubDomains;
    site.AllowPopups = record.allowPopups;
}

QList<SiteListRecord> parseSiteList(const QString &text)
{
    QList<SiteListRecord> records;
    // Every piece but the last one is ended by a terminator; the last is not a record.
    const QStringList pieces = text.split(recordEnd);
    // The bound skips the last piece, which follows the final terminator. For example "A|x*^*junk"
    // splits into "A|x" and "junk", and only "A|x" is read. A text with no terminator splits into
    // one piece and yields no records.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const QString &piece = pieces.at(i);
        if (piece.isEmpty())
            continue;
        const QStringList fields = piece.split(fieldSeparator);
        // Fields past the end of a short record read as empty text, so every index below can be
        // asked for without a size check.
        const auto field = [&fields](qsizetype n) { return n < fields.size() ? fields.at(n) : QString(); };
        SiteListRecord record;
        // This keeps the stored count. A record in the editor's form counts ten fields, because of
        // its trailing separator, while the plain form counts nine.
        record.fieldCount = int(fields.size());
        record.name = field(0);
        record.url = field(1);
        record.allowPageChange = modUsefulFunctions::cBool(field(2));
        record.allowPreDirs = modUsefulFunctions::cBool(field(3));
        record.allowParallel = modUsefulFunctions::cBool(field(4));
        record.allowSubDirs = modUsefulFunctions::cBool(field(5));
        record.allowSubDomains = modUsefulFunctions::cBool(field(6));
        record.pictureRef = field(7);
        // Without a ninth field, allowPopups keeps the struct default of true. A record with eight
        // fields therefore allows pop-ups.
        if (fields.size() > 8)
            record.allowPopups = modUsefulFunctions::cBool(field(8));
        records.append(record);
    }
    return records;
}

QString readStoredSiteList()
{
    return settings::text(settings::Key::siteList);
}

QString readStoredSiteList(const QString &user)
{
    return settings::text(settings::Key::siteList, user);
}

// The fields must go out in the same order that parseSiteList reads them. AllowParallel is fifth,
// before AllowSubDirs, so swapping lines would move the flags between rules.
QString siteListRecordText(const SiteListRecord &record, bool editorForm)
{
    QString text = record.name;
    text += fieldSeparator + record.url;
    text += fieldSeparator + trueFalse(record.allowPageChange);
    text += fieldSeparator + trueFalse(record.allowPreDirs);
    text += fieldSeparator + trueFalse(record.allowParallel);
    text += fieldSeparator + trueFalse(record.allowSubDirs);
    text += fieldSeparator + trueFalse(record.allowSubDomains);
    text += fieldSeparator + record.pictureRef;
    text += fieldSeparator + trueFalse(record.allowPopups);
    // The extra separator adds an empty tenth field, which parseSiteList accepts and counts in
    // fieldCount.
    if (editorForm)
        text += fieldSeparator;
    return text + recordEnd;
}

QString siteListText(const QList<SiteListRecord> &records)
{
    // "None" holds no terminator, so parseSiteList reads it back as an empty list.
    if (records.isEmpty())
        return QStringLiteral("None");
    QString text;
    // Every record is written in the editor's form, so a saved list holds ten-field records.
    for (const SiteListRecord &record : records)
        text += siteListRecordText(record, true);
    return text;
}

bool storeSiteList(const QString &text)
{
    return settings::save(settings::Key::siteList, text);
}

bool storeSiteList(const QString &user, const QString &text)
{
    return settings::save(settings::Key::siteList, user, text);
}

bool appendToStoredSiteList(const SiteListRecord &record)
{
    return appendToStoredSiteList(settings::currentUser(), record);
}

bool appendToStoredSiteList(const QString &user, const SiteListRecord &record)
{
    // The stored text may also be the built-in list when none is stored, in which case the record
    // is appended after those thirteen sites.
    QString text = readStoredSiteList(user);
    // "None" is matched in any letter case and dropped. Otherwise it would stick to the first
    // record's name, so "None" plus "Zoo|..." would store a site named "NoneZoo".
    if (text.compare(u"None", Qt::CaseInsensitive) == 0)
        text.clear();
    // Appended records use the nine-field form, unlike siteListText's ten.
    return storeSiteList(user, text + siteListRecordText(record));
}

SiteListRecord siteFromAddWebsiteArguments(const QString &name, const QString &url,
                                           const QString &picturePath, bool allowPageChange,
                                           bool allowPreDirs, bool allowSubDirs,
                                           bool allowSubDomains, bool allowParallel,
                                           bool allowPopups)
{
    SiteListRecord record;
    record.name = name;
    record.url = url;
    // The picture reference is built as "saved," followed by the path. For example "C:/p.png"
    // becomes "saved,C:/p.png".
    record.pictureRef = QStringLiteral("saved,") + picturePath;
    record.allowPageChange = allowPageChange;
    record.allowPreDirs = allowPreDirs;
    record.allowSubDirs = allowSubDirs;
    record.allowSubDomains = allowSubDomains;
    record.allowParallel = allowParallel;
    record.allowPopups = allowPopups;
    return record;
}

bool isStorableSiteText(const QString &text)
{
    // Fields are not escaped, so a text holding either mark would split into extra fields or end
    // its record early when read back.
    return !text.contains(fieldSeparator) && !text.contains(recordEnd);
}

QString builtInSiteListText()
{
    struct BuiltIn {
        const char *name;
        const char *url;
        const char *key;
    };
    static const BuiltIn sites[] = {
        {"Cartoon Network", "https://www.cartoonnetwork.com", "CartoonNetwork"},
        {"Crayola", "https://www.crayola.com", "Crayola"},
        {"Disney", "https://www.disney.com", "Disney"},
        {"FunBrain", "https://www.funbrain.com", "FunBrain"},
        {"KidMango", "http://www.kidmango.com", "KidMango"},
        {"Kidz Vidz", "https://www.youtubekids.com/", "KidzVidz"},
        {"Leading to Reading", "https://www.readingrockets.org/audience/parents/reading-tips/index.html",
         "LeadingtoReading"},
        {"Nickelodeon", "https://www.nick.com", "Nickelodeon"},
        {"PBSKids", "https://pbskids.org", "PBSKids"},
        {"Poptropica", "https://www.poptropica.com", "Poptropica"},
        {"SesameStreet", "https://www.sesamestreet.org", "SesameStreet"},
        {"Starfall", "https://www.starfall.com", "Starfall"},
        {"ZuiTube", "https://www.kidzsearch.com", "ZuiTube"},
    };
    QString text;
    for (const BuiltIn &site : sites) {
        SiteListRecord record;
        record.name = QString::fromUtf8(site.name);
        record.url = QString::fromUtf8(site.url);
        // Each built-in site gets all five path and host rules, while pop-ups are turned off for
        // every one.
        record.allowPageChange = record.allowPreDirs = record.allowParallel = true;
        record.allowSubDirs = record.allowSubDomains = true;
        // A built-in picture is named by its key with a "Local," prefix, as opposed to the
        // "saved," prefix of added sites.
        record.pictureRef = QStringLiteral("Local,") + QString::fromUtf8(site.key);
        record.allowPopups = false;
        // Built-in records are joined in the nine-field form, so the result never reads as "None".
        text += siteListRecordText(record);
    }
    return text;
}

} // namespace modPebblenook
