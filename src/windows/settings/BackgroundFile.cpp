#include "windows/settings/BackgroundFile.h"

#include "core/FileWrite.h"
#include "core/Settings.h"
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

QString currentBackgroundName()
{
    return settings::text(settings::Key::bkgImageName);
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

QString copyChosenPicture(const QString &chosen)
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
        // Already in the folder: used where it is, unless the program owns it.
        return isProgramFileName(name) ? QString() : source.absoluteFilePath();
    }

    QString target = name;
    const auto replaceable = [&](const QString &candidate) {
        if (isProgramFileName(candidate))
            return false;
        const QFileInfo existing(dir.filePath(candidate));
        return !existing.exists()
               || (existing.isFile() && candidate.compare(currentBackgroundName(), Qt::CaseInsensitive) == 0);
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
