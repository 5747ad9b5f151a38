#include "localization/LanguageDownload.h"

#include "core/HttpFetch.h"
#include "core/modLivery.h"
#include "core/modUsefulFunctions.h"
#include "core/Settings.h"
#include "core/seams.h"
#include "localization/LanguageFileText.h"
#include "localization/modLanguages.h"
#include "core/BundleTexts.h"
#include "core/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace modProgramSpecific {

int lvLanguageID = 108;
int lvLanguageHelpID = 109;

} // namespace modProgramSpecific

namespace modLanguages {

namespace {

const QString kShared = QStringLiteral("LocalizationGlobal.xml");
const QString kLocal = QStringLiteral("Localization.xml");
const QString kHelp = QStringLiteral("Help.xml");
constexpr int kSharedDocument = 100;
constexpr int kDownloadTimeout = 30; // seconds

QString &hostOverride()
{
    static QString host;
    return host;
}

// Path of a language file in the program data folder (created when missing);
// empty when there is no folder.
QString languageFile(const QString &name)
{
    return modUsefulFunctions::programFile(name);
}

bool exists(const QString &name)
{
    const QString path = languageFile(name);
    return !path.isEmpty() && QFile::exists(path);
}

// Replaces the file with text, all at once: a failure leaves the old file.
bool writeWhole(const QString &path, const QString &text)
{
    return !path.isEmpty() && writeFileAtomically(path, text.toUtf8());
}

struct BundleTranslations {
    std::function<QString()> program;
    std::function<QString()> shared;
};

BundleTranslations &bundleTranslations()
{
    static BundleTranslations texts;
    return texts;
}

QStringList &failures()
{
    static QStringList lines;
    return lines;
}

// The messages that tell why a file was kept; each names the file as %1.
const QString kKeptNoFolder = QStringLiteral("MSG_LANGKEPT01");    // there is no program data folder
const QString kKeptNotWritten = QStringLiteral("MSG_LANGKEPT02");  // the file could not be written
const QString kKeptNotHelp = QStringLiteral("MSG_LANGKEPT03");     // the reply is not a help file
const QString kKeptNotLanguage = QStringLiteral("MSG_LANGKEPT04"); // the reply is not a language file
const QString kKeptFetchError = QStringLiteral("MSG_LANGKEPT05");  // the fetch's error text as %2

void fail(const QString &name, const QString &key)
{
    failures().append(getCaption(key).arg(name));
}

void failFetch(const QString &name, const QString &fetchError)
{
    failures().append(getCaption(kKeptFetchError).arg(name, fetchError));
}

// The error texts a fetch returns in place of a body (a body is never shown).
bool isFetchError(const QString &reply)
{
    if (reply == modUsefulFunctions::kConnectionError)
        return true;
    for (const char *key : {"MSG_CONNECTION01", "MSG_CONNECTION02", "MSG_CONNECTION04", "MSG_CONNECTION05"}) {
        if (reply == getCaption(QString::fromLatin1(key)))
            return true;
    }
    return false;
}

// One member of the download family: the file named name, document docId,
// sent with version. The reply must read as a help file for "Help.xml", as a
// language file for the others.
bool download(const QString &name, int docId, const QString &version)
{
    const QString path = languageFile(name);
    if (path.isEmpty()) {
        fail(name, kKeptNoFolder);
        return false;
    }
    if (docId == 0) {
        if (writeWhole(path, QStringLiteral(" ")))
            return true;
        fail(name, kKeptNotWritten);
        return false;
    }
    const QString url = translationPageURL(
        QStringLiteral("view.asp"),
        {{QStringLiteral("doc_id"), QString::number(docId)}, {QStringLiteral("version"), version}});
    const QString reply = modUsefulFunctions::getURLSource(url, {}, 0, kDownloadTimeout,
                                                           modUsefulFunctions::kTextFetchLimit);
    const bool help = name == kHelp;
    if (!(help ? langFile::isHelpFile(reply) : langFile::isLanguageFile(reply))) {
        if (isFetchError(reply))
            failFetch(name, reply);
        else
            fail(name, help ? kKeptNotHelp : kKeptNotLanguage);
        return false;
    }
    if (!writeWhole(path, reply.trimmed())) {
        fail(name, kKeptNotWritten);
        return false;
    }
    return true;
}

} // namespace

QString appVersionText()
{
    return QString::number(PEBBLENOOK_VERSION_MAJOR) + QString::number(PEBBLENOOK_VERSION_MINOR);
}

QString translationHost()
{
    return hostOverride().isEmpty() ? QStringLiteral(PEBBLENOOK_TRANSLATION_HOST) : hostOverride();
}

void setBundleTranslations(std::function<QString()> program, std::function<QString()> shared)
{
    bundleTranslations() = {std::move(program), std::move(shared)};
}

void setTranslationHost(const QString &host)
{
    hostOverride() = host;
}

QString translationPageURL(const QString &page, const QList<QPair<QString, QString>> &query)
{
    QString url = QStringLiteral("http://") + translationHost() + QLatin1Char('/') + page;
    QChar separator = QLatin1Char('?');
    for (const auto &[key, value] : query) {
        url += separator + key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
        separator = QLatin1Char('&');
    }
    return url;
}

void createLanguageFiles()
{
    const QString version = appVersionText();
    const QStringList names = {kShared, kLocal, kHelp};
    if (settings::text(settings::Key::langVersion).compare(version, Qt::CaseInsensitive) != 0) {
        for (const QString &name : names) {
            const QString path = languageFile(name);
            if (!path.isEmpty() && QFile::exists(path))
                QFile::remove(path);
        }
    }
    if (exists(kShared) && exists(kLocal) && exists(kHelp))
        return;

    const BundleTranslations &bundle = bundleTranslations();
    const QString local = bundle.program ? bundle.program() : Localization();
    const QString shared = bundle.shared ? bundle.shared() : LocalizationGlobal();
    if (!local.isEmpty() && !shared.isEmpty()) {
        if (!writeWhole(languageFile(kShared), shared) || !writeWhole(languageFile(kLocal), local))
            return;
        settings::save(settings::Key::langVersion, version);
        return;
    }

    seams::Services &services = seams::services();
    if (!modUsefulFunctions::isConnected())
        services.messageBox(QStringLiteral("Please connect to the internet, then press OK to download languages."));
    if (!modUsefulFunctions::isConnected())
        return;
    if (!services.askOkCancel(QStringLiteral("Additional languages will now be downloaded.  Please be patient.")))
        return;
    const QList<QPair<QString, bool (*)()>> steps = {
        {kShared, &downloadLanguageShared},
        {kLocal, &DownloadLanguageLocal},
        {kHelp, &DownloadLanguageHelp},
    };
    takeDownloadFailures();
    for (const auto &[name, run] : steps) {
        if (!exists(name) && modUsefulFunctions::isConnected() && !run())
            strLang = QStringLiteral("English - English");
    }
    const QString failed = takeDownloadFailures();
    if (!failed.isEmpty())
        services.messageBox(failed);
}

QString takeDownloadFailures()
{
    const QString text = failures().join(QLatin1Char('\n'));
    failures().clear();
    return text;
}

bool downloadLanguageShared()
{
    return download(kShared, kSharedDocument, langVersionGlobal);
}

bool DownloadLanguageLocal()
{
    return download(kLocal, modProgramSpecific::lvLanguageID, langVersion);
}

bool DownloadLanguageHelp()
{
    return download(kHelp, modProgramSpecific::lvLanguageHelpID, helpVersion);
}

bool downloadLanguageFiles()
{
    bool result = true;
    if (!exists(kHelp) && !DownloadLanguageHelp())
        result = false;
    if (!DownloadLanguageLocal())
        result = false;
    if (!downloadLanguageShared())
        result = false;
    return result;
}

QString googleLangString()
{
    if (strLangShort.isEmpty() || strLangShort.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
        return QString();
    // The maker's own websites; neither word is in the built-in branding's address.
    static const QString words[] = {QStringLiteral("larkhawsoftware"), QStringLiteral("pebblenookbrowser")};
    for (const QString &word : words) {
        if (modLivery::lvWebsiteURL.contains(word, Qt::CaseInsensitive))
            return QStringLiteral("#googtrans/en/") + strLangShort;
    }
    return QString();
}

} // namespace modLanguages
