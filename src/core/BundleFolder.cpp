/*
 * Finds the Resources folder beside the executable's folder: /app/bin gives /app/Resources after
 * cleanPath resolves "..".
 */
#include "core/BundleFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString bundleResourcesFolder()
{
    // Without an application object there is no executable path to start from.
    if (!QCoreApplication::instance())
        return {};
    const QString executableFolder = QCoreApplication::applicationDirPath();
    if (executableFolder.isEmpty())
        return {};
    const QString folder = QDir::cleanPath(executableFolder + QStringLiteral("/../Resources"));
    return QFileInfo(folder).isDir() ? folder : QString();
}
