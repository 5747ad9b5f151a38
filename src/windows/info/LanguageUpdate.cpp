#include "windows/info/LanguageUpdate.h"

#include "core/FileWrite.h"
#include "core/HttpFetch.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "localization/LanguageDownload.h"
#include "localization/TranslatorTools.h"
#include "localization/modLanguages.h"

#include <QDir>
#include <QUrl>

namespace languageUpdate {

namespace {

constexpr int kCheckTimeout = 30; // seconds

bool isNumeric(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// Major and minor of a version text, or false when it is not two numbers joined by ".".
bool readVersion(const QString &text, int &major, int &minor)
{
    if (!text.contains(QLatin1Char('.')))
        return false;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (!isNumeric(parts.at(0)) || !isNumeric(parts.at(1)))
        return false;
    major = modUsefulFunctions::cInt(parts.at(0));
    minor = modUsefulFunctions::cInt(parts.at(1));
    return true;
}

} // namespace

bool isNewerVersion(const QString &offered, const QString &local)
{
    int major = 0, minor = 0, localMajor = 0, localMinor = 0;
    if (!readVersion(offered, major, minor) || !readVersion(local, localMajor, localMinor))
        return false;
    return major > localMajor || (major == localMajor && minor > localMinor);
}

bool newLangVersion()
{
    const QString url = modLanguages::translationPageURL(
        QStringLiteral("checkvers.asp"),
        {{QStringLiteral("doc_id"), QString::number(modProgramSpecific::lvLanguageID)},
         {QStringLiteral("vers"), modLanguages::langVersion}});
    const QString reply = modUsefulFunctions::getURLSource(url, {}, 0, kCheckTimeout,
                                                           modUsefulFunctions::kListFetchLimit);
    const int bar = reply.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return false;
    return isNewerVersion(reply.left(bar), modLanguages::langVersion);
}

void cmdUpdates_Action(const std::function<void(const QString &language)> &loadHelp)
{
    if (!newLangVersion()) {
        seams::services().messageBox(modLanguages::getCaption(QStringLiteral("MSG_NOUPDATES")));
        return;
    }
    if (!modLanguages::downloadLanguageFiles()) {
        seams::services().messageBox(modLanguages::takeDownloadFailures());
        return;
    }
    modLanguages::LoadLang(modLanguages::strLang);
    if (loadHelp)
        loadHelp(modLanguages::strLang);
    seams::services().messageBox(modLanguages::getCaption(QStringLiteral("MSG_LANGUAGEUPDATE"))
                                 + QLatin1Char(' ') + modLanguages::langVersion + QLatin1Char('.'));
}

void cmdTrans_Action()
{
    const QString url = modLanguages::translationPageURL(
        QStringLiteral("addtrans.asp"),
        {{QStringLiteral("doc_id"), QString::number(modProgramSpecific::lvLanguageID)}});
    seams::services().openUrl(QUrl(url + modLanguages::googleLangString()));
}

void PushButton1_Action(const QList<modProgramSpecific::TranslatorWindow> &windows)
{
    modProgramSpecific::makeLanguageFile(windows);
    modLanguages::makeTransTemplate();
    modLanguages::LaunchTransWindows(QString());
}

void PushButton2_Action()
{
    QString text;
    for (const QString &name : modLanguages::aLangList)
        text += name + QLatin1Char('\n');
    const QString path = QDir(modLanguages::defaultFolder()).filePath(QStringLiteral("langs.txt"));
    writeFileAtomically(path, text.toUtf8()); // a failure still opens what is there
    seams::services().openUrl(QUrl::fromLocalFile(path));
}

} // namespace languageUpdate
