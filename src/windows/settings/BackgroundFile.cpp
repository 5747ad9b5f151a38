#include "windows/settings/BackgroundFile.h"

#include "core/FileWrite.h"
#include "core/Settings.h"
#include "core/UserNames.h"
#include "core/modUsefulFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

namespace settingsBackground {

namespace {

bool hasPictureExtension(const QString &name)
{
    static const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("webp"),
                                        QStringLiteral("tif"), QStringLiteral("tiff")};
    return extensions.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive);
}

// True when both names lead to the same existing file of the folder, as the
// file system tells names apart (two names that differ only in letter case
// are two files where the file system says so).
bool sameFile(const QDir &dir, const QString &name, const QString &other)
{
    if (name.isEmpty() || other.isEmpty())
        return false;
    const QFileInfo file(dir.filePath(name));
    const QFileInfo otherFile(dir.filePath(other));
    return file.exists() && otherFile.exists() && file == otherFile;
}

// True when the file of that name is the background of a user other than
// owner.
bool isAnotherUsersBackground(const QDir &dir, const QString &name, const QString &owner)
{
    QStringList names{modUserNames::DefaultUser};
    for (const QString &user : settings::text(settings::Key::users).split(QLatin1Char('|'))) {
        if (!user.trimmed().isEmpty())
            names << user;
    }
    for (const QString &user : std::as_const(names)) {
        if (user.compare(owner, Qt::CaseInsensitive) == 0)
            continue;
        if (sameFile(dir, name, settings::text(settings::Key::bkgImageName, user)))
            return true;
    }
    return false;
}

} // namespace

bool isProgramFileName(const QString &name)
{
    // Numbered site pictures, their scaled copies, the built-in site pictures,
    // the preset backgrounds and their previews, every user's preset background.
    static const QRegularExpression own(
        QStringLiteral("^(\\d+\\.jpg|resize.*|thm.*|(th)?bkgpic\\d\\d(\\.jpg)?|.*background\\.jpg)$"),
        QRegularExpression::CaseInsensitiveOption);
    return !hasPictureExtension(name) || own.match(name).hasMatch();
}

QString copyChosenPicture(const QString &chosen, const QString &user)
{
    const QString folder = modUsefulFunctions::getProgramFolder();
    const QFileInfo source(chosen);
    const QString name = source.fileName();
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !source.isFile() || !hasPictureExtension(name))
        return QString();
    // A file that holds no picture replaces nothing: it could take the place of
    // the user's background of the same name.
    if (QImage(source.absoluteFilePath()).isNull())
        return QString();
    const QDir dir(folder);
    if (QFileInfo(source.absolutePath()).canonicalFilePath() == QFileInfo(folder).canonicalFilePath()) {
        // Already in the folder: used where it is, unless the program owns it;
        // another user's picture is copied, since it is written again as JPEG.
        if (isProgramFileName(name))
            return QString();
        if (!isAnotherUsersBackground(dir, name, user))
            return source.absoluteFilePath();
    }

    // A file already there is replaced only when it is the user's own
    // background and no other user's.
    const QString own = settings::text(settings::Key::bkgImageName, user);
    QString target = name;
    const auto replaceable = [&](const QString &candidate) {
        if (isProgramFileName(candidate))
            return false;
        const QFileInfo existing(dir.filePath(candidate));
        if (!existing.exists() && !existing.isSymLink())
            return true;
        return existing.isFile() && !existing.isSymLink() && sameFile(dir, candidate, own)
            && !isAnotherUsersBackground(dir, candidate, user);
    };
    for (int n = 1; !replaceable(target); ++n) {
        if (n > 1000)
            return QString();
        target = QStringLiteral("chosen%1.").arg(n) + source.suffix();
    }
    // The user's background of that name is replaced only once its copy is complete.
    const QString path = dir.filePath(target);
    return copyFileAtomically(source.absoluteFilePath(), path) ? path : QString();
}

} // namespace settingsBackground
