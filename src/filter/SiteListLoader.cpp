// The site list loader: the current user's site list becomes website records.

#include "filter/modPebblenook.h"
#include "filter/BuiltInThumbnails.h"
#include "filter/SiteListText.h"

#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"

#include <QDir>
#include <QFileInfo>

namespace modPebblenook {

namespace {

constexpr int defaultThumbSize = 200;

int thumbnailSize()
{
    const QString user = modPrefsStore::getPrefsData(QStringLiteral("currUser"), QStringLiteral("Default"));
    const int size = modUsefulFunctions::cInt(
        modPrefsStore::getPrefsData(user + QStringLiteral("txtThumbSize"), QStringLiteral("200")));
    return size > 0 ? size : defaultThumbSize;
}

// A built-in picture, scaled to the thumbnail size and written as "<index>.jpg".
void useBuiltInPicture(clsWebsite &site, qsizetype index, const BuiltInThumbnail &thumbnail)
{
    site.Screenshot = modUsefulFunctions::StringToPicture(thumbnail.bytes(), thumbnail.fileName);
    if (site.Screenshot.isNull())
        return;
    const int size = thumbnailSize();
    site.Screenshot = modUsefulFunctions::resizeImage(site.Screenshot, size, size, true, size, size);

    const QString folder = modUsefulFunctions::getProgramFolder();
    if (folder.isEmpty())
        return;
    const QString fileName = QString::number(index) + QStringLiteral(".jpg");
    const QString path = QDir(folder).filePath(fileName);
    if (!site.Screenshot.save(path, "JPEG"))
        return;
    site.ScreenShotLocalPath = path;
    site.ScreenshotLocalFileName = fileName;
}

// A picture the add-website dialog saved: opened where it lies, unchanged.
void useSavedPicture(clsWebsite &site, const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    if (file.isFile())
        site.Screenshot = QImage(path);
    site.ScreenShotLocalPath = file.absoluteFilePath();
    site.ScreenshotLocalFileName = file.fileName();
}

WebsitePtr makeWebsite(const SiteListRecord &record, qsizetype index)
{
    auto site = std::make_shared<clsWebsite>();
    site->Name = record.name;
    site->URL = record.url;
    site->ScreenShotName = record.pictureRef;

    const QStringList reference = record.pictureRef.split(u',');
    const QString kind = reference.at(0);
    const QString value = reference.size() > 1 ? reference.at(1) : QString();
    if (kind.compare(u"local", Qt::CaseInsensitive) == 0) {
        if (const BuiltInThumbnail *thumbnail = findBuiltInThumbnail(value))
            useBuiltInPicture(*site, index, *thumbnail);
    } else if (kind.compare(u"saved", Qt::CaseInsensitive) == 0) {
        useSavedPicture(*site, value);
    }

    site->AllowPageChange = record.allowPageChange;
    site->AllowPreDirs = record.allowPreDirs;
    site->AllowParallel = record.allowParallel;
    site->AllowSubDirs = record.allowSubDirs;
    site->AllowSubDomains = record.allowSubDomains;
    site->AllowPopups = record.allowPopups;
    return site;
}

} // namespace

void LoadPages()
{
    const QList<SiteListRecord> records = parseSiteList(readStoredSiteList());
    QList<WebsitePtr> sites;
    sites.reserve(records.size());
    for (const SiteListRecord &record : records)
        sites.append(makeWebsite(record, sites.size()));
    aClsWebsites = sites;
}

} // namespace modPebblenook
