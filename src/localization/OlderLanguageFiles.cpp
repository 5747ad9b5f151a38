#include "localization/OlderLanguageFiles.h"

#include "core/FileWrite.h"
#include "localization/LanguageFileText.h"

#include <QFileInfo>
#include <QVersionNumber>

namespace modLanguages {

namespace {

// The version a text names; a null version when it names none.
QVersionNumber versionOf(const QString &text)
{
    return QVersionNumber::fromString(text.trimmed()).normalized();
}

} // namespace

bool isOlderVersion(const QString &installed, const QString &own)
{
    const QVersionNumber ownVersion = versionOf(own);
    if (ownVersion.isNull())
        return false;
    const QVersionNumber installedVersion = versionOf(installed);
    return installedVersion.isNull() || installedVersion < ownVersion;
}

bool replaceOlderFile(const QString &path, const QByteArray &own)
{
    if (path.isEmpty() || own.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const std::optional<QString> ownText = langFile::decodeUtf8(own);
    if (!ownText)
        return false;
    const QString ownVersion = langFile::fileVersion(*ownText).value_or(QString());
    const QString installedVersion = langFile::fileVersion(langFile::readFile(path)).value_or(QString());
    if (!isOlderVersion(installedVersion, ownVersion))
        return false;
    return writeFileAtomically(path, own);
}

} // namespace modLanguages
