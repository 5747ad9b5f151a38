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

bool isOlderThanOwn(const QString &installed, const QByteArray &own, Unversioned unversioned)
{
    if (own.isEmpty())
        return false;
    const std::optional<QString> ownText = langFile::decodeUtf8(own);
    if (!ownText)
        return false;
    const QString installedVersion = langFile::fileVersion(installed).value_or(QString());
    if (unversioned == Unversioned::Kept && versionOf(installedVersion).isNull())
        return false;
    return isOlderVersion(installedVersion, langFile::fileVersion(*ownText).value_or(QString()));
}

bool replaceOlderFile(const QString &path, const QByteArray &own)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    if (!isOlderThanOwn(langFile::readFile(path), own))
        return false;
    return writeFileAtomically(path, own);
}

} // namespace modLanguages
