#pragma once
// The stored site list: one reader and one writer of its text for every
// caller (loader, main window, site list editor).
//
// The text is a run of records, each ended by "*^*"; a record's fields are
// separated by "|": name, URL, AllowPageChange, AllowPreDirs, AllowParallel,
// AllowSubDirs, AllowSubDomains, picture reference, AllowPopups (optional).
// Nothing is escaped, so "|" and "*^*" cannot stand inside a name or address.

#include "filter/clsWebsite.h"

#include <QList>
#include <QString>

namespace modPebblenook {

// One record as the site list text holds it.
struct SiteListRecord {
    QString name;
    QString url;
    bool allowPageChange = false;
    bool allowPreDirs = false;
    bool allowParallel = false;
    bool allowSubDirs = false;
    bool allowSubDomains = false;
    QString pictureRef;       // "Local,<key>" or "saved,<path>", kept as stored
    bool allowPopups = true;  // a record without the field allows pop-ups
    int fieldCount = 0;       // fields the stored record had (0 for a new record)
};

// ---- Reading ----

// The records of a site list text, in order. Only pieces ended by "*^*" are
// records; a text without "*^*" (such as "None") holds none; an empty piece
// (two terminators in a row) is no record. A record with fewer fields than
// the layout gets empty texts and false flags for the missing ones.
QList<SiteListRecord> parseSiteList(const QString &text);

// Gives site the rules (the Allow flags) of record.
void applySiteRules(const SiteListRecord &record, clsWebsite &site);

// The current user's stored list text, or the built-in list when none is stored.
QString readStoredSiteList();
// As readStoredSiteList, for the named user.
QString readStoredSiteList(const QString &user);

// ---- Writing ----

// One record in the layout, ended by "*^*": nine fields, or ten (the last one
// empty) in the form the site list editor writes.
QString siteListRecordText(const SiteListRecord &record, bool editorForm = false);

// A whole list in the editor's form; "None" for no records.
QString siteListText(const QList<SiteListRecord> &records);

// Replaces the current user's stored list; false when the store refused it
// (settings::save).
bool storeSiteList(const QString &text);
// Replaces a named user's stored list, as storeSiteList.
bool storeSiteList(const QString &user, const QString &text);

// Appends one record (nine fields) to the current user's stored list: the
// built-in list when none is stored, nothing when "None" is stored. False
// when the store refused the list.
bool appendToStoredSiteList(const SiteListRecord &record);
// As appendToStoredSiteList, to the named user's list.
bool appendToStoredSiteList(const QString &user, const SiteListRecord &record);

// A record made from the add-website arguments, in their order: name, URL,
// picture path, then AllowPageChange, AllowPreDirs, AllowSubDirs,
// AllowSubDomains, AllowParallel, AllowPopups. The picture becomes "saved,<path>".
SiteListRecord siteFromAddWebsiteArguments(const QString &name, const QString &url,
                                           const QString &picturePath, bool allowPageChange,
                                           bool allowPreDirs, bool allowSubDirs,
                                           bool allowSubDomains, bool allowParallel,
                                           bool allowPopups);

// True when a typed name, address or path can be stored without breaking the
// layout (it holds no "|" and no "*^*").
bool isStorableSiteText(const QString &text);

// ---- Built-in list ----

// The thirteen built-in sites; the main window assigns it to
// modDefaults::strDefaultWebsites when it opens.
QString builtInSiteListText();

} // namespace modPebblenook
