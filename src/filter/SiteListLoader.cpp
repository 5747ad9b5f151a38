// The site list loader: the current user's site list becomes website records.

#include "filter/modPebblenook.h"
#include "filter/BuiltInThumbnails.h"
#include "filter/HomePage.h"
#include "filter/SiteListText.h"

#include "core/Settings.h"
#include "core/modUsefulFunctions.h"

#include <QBuffer>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <optional>

namespace modPebblenook {

namespace {

// The size the home page shows the user's pictures at, read as the page reads it.
int thumbnailSize(const QString &user)
{
    return pages::thumbSizeFrom(settings::number(settings::Key::txtThumbSize, user));
}

// A built-in picture scaled to one thumbnail size, with its JPEG bytes. It is
// kept for as long as the extracted file it came from stays the same file
// (same size and modification time), so a reload of an unchanged list does not
// decode, scale and encode every picture again.
struct ScaledThumbnail {
    QDateTime modified;
    qint64 fileSize = -1;
    int thumbSize = 0;
    QImage picture;
    QByteArray jpeg;
};

QHash<QString, ScaledThumbnail> &scaledThumbnails()
{
    static QHash<QString, ScaledThumbnail> cache;
    return cache;
}

bool sameFile(const ScaledThumbnail &entry, const QFileInfo &file, int thumbSize)
{
    return entry.thumbSize == thumbSize && file.isFile() && file.size() == entry.fileSize
        && file.lastModified() == entry.modified;
}

// The built-in picture of thumbnail scaled to thumbSize, for the extracted
// file at `extracted`; a null picture when it cannot be had. Touches nothing
// shared but the bundle, so that it may run on any thread.
ScaledThumbnail scaleBuiltIn(const QString &extracted, const BuiltInThumbnail &thumbnail, int thumbSize)
{
    ScaledThumbnail entry;
    const QImage picture = modUsefulFunctions::StringToPicture(thumbnail.bytes(), thumbnail.fileName);
    if (picture.isNull())
        return entry;
    entry.picture = modUsefulFunctions::resizeImage(picture, thumbSize, thumbSize, true, thumbSize, thumbSize);
    QBuffer buffer(&entry.jpeg);
    buffer.open(QIODevice::WriteOnly);
    entry.picture.save(&buffer, "JPEG");
    const QFileInfo file(extracted);
    entry.modified = file.lastModified();
    entry.fileSize = file.size();
    entry.thumbSize = thumbSize;
    return entry;
}

// Pictures scaled ahead of the list's load, on another thread (prepareThumbnails).
QFuture<QHash<QString, ScaledThumbnail>> &preparedThumbnails()
{
    static QFuture<QHash<QString, ScaledThumbnail>> pending;
    return pending;
}

// Waits for the pictures scaled ahead, if any, and keeps them with the others.
void takePreparedThumbnails()
{
    QFuture<QHash<QString, ScaledThumbnail>> &pending = preparedThumbnails();
    if (!pending.isValid())
        return;
    const QHash<QString, ScaledThumbnail> prepared = pending.result();
    pending = {};
    auto &cache = scaledThumbnails();
    for (auto it = prepared.cbegin(); it != prepared.cend(); ++it) {
        if (!it->picture.isNull())
            cache.insert(it.key(), *it);
    }
}

// The built-in picture of thumbnail, extracted into folder when it is not
// there yet and scaled to thumbSize; a null picture when it cannot be had.
ScaledThumbnail scaledBuiltIn(const QString &folder, const BuiltInThumbnail &thumbnail, int thumbSize)
{
    const QString extracted = QDir(folder).filePath(thumbnail.fileName);
    auto &cache = scaledThumbnails();
    if (const auto hit = cache.constFind(extracted); hit != cache.cend() && sameFile(*hit, QFileInfo(extracted), thumbSize))
        return *hit;

    ScaledThumbnail entry = scaleBuiltIn(extracted, thumbnail, thumbSize);
    if (entry.picture.isNull())
        cache.remove(extracted);
    else
        cache.insert(extracted, entry);
    return entry;
}

// Writes bytes as the file at path unless it holds them already.
bool writeIfChanged(const QString &path, const QByteArray &bytes)
{
    QFile existing(path);
    if (existing.size() == bytes.size() && existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return true;
    existing.close();
    // A plain rewrite: the file is written again at every load, so it need not
    // be forced to disk.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A built-in picture, scaled to the thumbnail size and written as "<index>.jpg".
void useBuiltInPicture(clsWebsite &site, qsizetype index, const BuiltInThumbnail &thumbnail, int thumbSize)
{
    const QString folder = modUsefulFunctions::getProgramFolder();
    if (folder.isEmpty())
        return;
    const ScaledThumbnail scaled = scaledBuiltIn(folder, thumbnail, thumbSize);
    if (scaled.picture.isNull())
        return;
    site.Screenshot = scaled.picture;

    const QString fileName = QString::number(index) + QStringLiteral(".jpg");
    const QString path = QDir(folder).filePath(fileName);
    if (scaled.jpeg.isEmpty() || !writeIfChanged(path, scaled.jpeg))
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

WebsitePtr makeWebsite(const SiteListRecord &record, qsizetype index, int thumbSize)
{
    auto site = std::make_shared<clsWebsite>();
    site->Name = record.name;
    site->URL = record.url;
    site->ScreenShotName = record.pictureRef;

    const QString kind = record.pictureRef.section(u',', 0, 0);
    if (kind.compare(u"local", Qt::CaseInsensitive) == 0) {
        if (const BuiltInThumbnail *thumbnail = findBuiltInThumbnail(record.pictureRef.section(u',', 1, 1)))
            useBuiltInPicture(*site, index, *thumbnail, thumbSize);
    } else if (kind.compare(u"saved", Qt::CaseInsensitive) == 0) {
        // A path is kept whole: a comma is a legal character of a folder or file name.
        useSavedPicture(*site, record.pictureRef.section(u',', 1));
    }

    applySiteRules(record, *site);
    return site;
}

// The user whose list LoadPages last loaded; nothing before the first load
// (or a list set by hand).
std::optional<QString> &loadedUser()
{
    static std::optional<QString> user;
    return user;
}

} // namespace

void prepareThumbnails()
{
    const QString folder = modUsefulFunctions::getProgramFolder();
    if (folder.isEmpty() || preparedThumbnails().isValid())
        return;
    const QString user = settings::currentUser();
    const int thumbSize = thumbnailSize(user);
    QList<std::pair<QString, const BuiltInThumbnail *>> wanted;
    for (const SiteListRecord &record : parseSiteList(readStoredSiteList(user))) {
        if (record.pictureRef.section(u',', 0, 0).compare(u"local", Qt::CaseInsensitive) != 0)
            continue;
        if (const BuiltInThumbnail *thumbnail = findBuiltInThumbnail(record.pictureRef.section(u',', 1, 1)))
            wanted.append({QDir(folder).filePath(thumbnail->fileName), thumbnail});
    }
    preparedThumbnails() = QtConcurrent::run([wanted, thumbSize] {
        QHash<QString, ScaledThumbnail> done;
        for (const auto &[extracted, thumbnail] : wanted) {
            if (!done.contains(extracted))
                done.insert(extracted, scaleBuiltIn(extracted, *thumbnail, thumbSize));
        }
        return done;
    });
}

void LoadPages()
{
    takePreparedThumbnails();
    // The list, its pictures' size and its user are read once, so they are one user's.
    const QString user = settings::currentUser();
    const QList<SiteListRecord> records = parseSiteList(readStoredSiteList(user));
    const int thumbSize = thumbnailSize(user);
    QList<WebsitePtr> sites;
    sites.reserve(records.size());
    for (const SiteListRecord &record : records)
        sites.append(makeWebsite(record, sites.size(), thumbSize));
    setWebsites(sites);
    loadedUser() = user;
}

bool followCurrentUser()
{
    const std::optional<QString> &loaded = loadedUser();
    if (!loaded || loaded->compare(settings::currentUser(), Qt::CaseInsensitive) == 0)
        return false;
    LoadPages();
    return true;
}

} // namespace modPebblenook
