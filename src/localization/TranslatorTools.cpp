#include "localization/TranslatorTools.h"

#include "core/FileWrite.h"
#include "core/modLivery.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "localization/modLanguages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>

namespace modLanguages {

namespace {

const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
const QString kVariables = QStringLiteral(
    "<VARIABLES>Items in brackets like [ProgramName] are variable and should not be translated</VARIABLES>");
const QString kMachineTranslation = QStringLiteral("https://translate.google.com/");

QString &defaultFolderOverride()
{
    static QString path;
    return path;
}

QString lines(const QStringList &list)
{
    QString text;
    for (const QString &line : list)
        text += line + QLatin1Char('\n');
    return text;
}

// Replaces the file (never appends to it); false when it could not be written.
bool replaceFile(const QString &path, const QString &text)
{
    return writeFileAtomically(path, text.toUtf8());
}

void openFile(const QString &path)
{
    seams::services().openUrl(QUrl::fromLocalFile(path));
}

} // namespace

QStringList ListLangsShort()
{
    const QStringList names = {
        QStringLiteral("English - English"),
        QStringLiteral("Chinese (Simplified) - 中文（简体）"),
        QStringLiteral("Dutch - Nederlands"),
        QStringLiteral("French - Français"),
        QStringLiteral("German - Deutsch"),
        QStringLiteral("Italian - Italiano"),
        QStringLiteral("Portuguese - Português"),
        QStringLiteral("Russian - Русский"),
        QStringLiteral("Spanish - Español"),
    };
    return names;
}

QString defaultFolder()
{
    return defaultFolderOverride().isEmpty() ? QCoreApplication::applicationDirPath()
                                             : defaultFolderOverride();
}

void setDefaultFolder(const QString &path)
{
    defaultFolderOverride() = path;
}

QString translatorFolder()
{
    QDir base(defaultFolder());
    if (base.cdUp() && base.cdUp()) {
        const QString path = base.filePath(QStringLiteral("Files"));
        if (QDir().mkpath(path))
            return path;
    }
    const QString programFolder = modUsefulFunctions::getProgramFolder();
    if (programFolder.isEmpty())
        return QString();
    const QString path = QDir(programFolder).filePath(QStringLiteral("Files"));
    return QDir().mkpath(path) ? path : QString();
}

void makeTransTemplate()
{
    const QString folder = translatorFolder();
    if (folder.isEmpty())
        return;
    QStringList text = {
        kDeclaration,
        QStringLiteral("<XML_DIZ_INFO>"),
        QStringLiteral("<LOCALIZATION_FILE_INFO>"),
        QStringLiteral("<LOCALIZATION_FILE_VERSION>1.00</LOCALIZATION_FILE_VERSION>"),
        QStringLiteral("</LOCALIZATION_FILE_INFO>"),
        QStringLiteral("<DESCRIPTION>This file contains translations for ") + modLivery::lvProgName
            + QStringLiteral(" software</DESCRIPTION>"),
        kVariables,
        QStringLiteral("</XML_DIZ_INFO>"),
        QStringLiteral("<VERSION_NOTES>1.0 Added English</VERSION_NOTES>"),
    };
    for (const QString &name : ListLangsShort()) {
        const bool english = name.compare(QLatin1String("English - English"), Qt::CaseInsensitive) == 0;
        text << QStringLiteral("<LANGUAGE_GROUP xml:lang=\"") + getLangShort(name) + QStringLiteral("\">")
             << QStringLiteral("<LANGUAGE_NAME>") + name + QStringLiteral("</LANGUAGE_NAME>")
             << (english ? QStringLiteral("<TRANSLATION_SOURCE>Human</TRANSLATION_SOURCE>")
                         : QStringLiteral("<TRANSLATION_SOURCE>Computer</TRANSLATION_SOURCE>"))
             << QStringLiteral("<TRANSLATION_ITEMS>") << QString()
             << QStringLiteral("</TRANSLATION_ITEMS>") << QStringLiteral("</LANGUAGE_GROUP>");
    }
    const QString path = QDir(folder).filePath(QStringLiteral("Localization.txt"));
    if (replaceFile(path, lines(text)))
        openFile(path);
}

bool writeTranslationFile(const QString &itemLines)
{
    const QString folder = translatorFolder();
    if (folder.isEmpty())
        return false;
    QStringList text = {
        kDeclaration,
        QStringLiteral("<XML_DIZ_INFO>"),
        QStringLiteral("<LOCALIZATION_FILE_INFO>"),
        QStringLiteral("<LOCALIZATION_FILE_VERSION>1.0</LOCALIZATION_FILE_VERSION>"),
        QStringLiteral("</LOCALIZATION_FILE_INFO>"),
        QStringLiteral("<DESCRIPTION>This files containts translations for program components that are "
                       "shared by all of our programs.</DESCRIPTION>"),
        kVariables,
        QStringLiteral("<VERSION_NOTES>1.0 Added English</VERSION_NOTES>"),
        QStringLiteral("<LANGUAGE_GROUP xml:lang=\"en\">"),
        QStringLiteral("<LANGUAGE_NAME>English</LANGUAGE_NAME>"),
        QStringLiteral("<TRANSLATION_ITEMS>"),
    };
    const QStringList closing = {QStringLiteral("</TRANSLATION_ITEMS>"), QStringLiteral("</LANGUAGE_GROUP>")};
    const QString path = QDir(folder).filePath(QStringLiteral("Translation")
                                               + QString::number(modLivery::lvProgNumber)
                                               + QStringLiteral(".txt"));
    if (!replaceFile(path, lines(text) + itemLines + lines(closing)))
        return false;
    openFile(path);
    return true;
}

void LaunchTransWindows(const QString &)
{
    seams::services().openUrl(QUrl(kMachineTranslation));
}

} // namespace modLanguages
