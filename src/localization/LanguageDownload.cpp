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

// Replaces the file with bytes, all at once: a failure leaves the old file.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    return !path.isEmpty() && writeFileAtomically(path, bytes);
}

bool writeWhole(const QString &path, const QString &text)
{
    return writeWhole(path, text.toUtf8());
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

// Why a download was not taken. The message telling it names the file as %1:
// "MSG_LANGKEPT0n" when the previous file was kept, "MSG_LANGNOTGOT0n" when
// there was none.
enum class Why {
    noFolder = 1,    // there is no program data folder
    notWritten = 2,  // the file could not be written
    notHelp = 3,     // the reply is not a help file
    notLanguage = 4, // the reply is not a language file
    fetchError = 5,  // the fetch's error text, as %2
};

QString failureText(const QString &name, Why why, bool previousKept)
{
    const QString key = (previousKept ? QStringLiteral("MSG_LANGKEPT0") : QStringLiteral("MSG_LANGNOTGOT0"))
        + QString::number(int(why));
    return getCaption(key).arg(name);
}

void fail(const QString &path, const QString &name, Why why)
{
    const bool previousKept = !path.isEmpty() && QFile::exists(path);
    failures().append(failureText(name, why, previousKept));
}

void failFetch(const QString &path, const QString &name, const QString &fetchError)
{
    const bool previousKept = !path.isEmpty() && QFile::exists(path);
    failures().append(failureText(name, Why::fetchError, previousKept).arg(fetchError));
}

// A reply stands as a file of the service only when it begins (after white
// space) with the XML declaration, in any letter case.
bool beginsAsXml(const QString &reply)
{
    return reply.trimmed().startsWith(QLatin1String("<?xml"), Qt::CaseInsensitive);
}

// One member of the download family: the file named name, document docId,
// sent with version. The reply must begin with the XML declaration and read as
// a help file for "Help.xml", as a language file for the others; only then
// does it replace the stored file (all at once).
bool download(const QString &name, int docId, const QString &version)
{
    const QString path = languageFile(name);
    if (path.isEmpty()) {
        fail(path, name, Why::noFolder);
        return false;
    }
    if (docId == 0) {
        if (writeWhole(path, QStringLiteral(" ")))
            return true;
        fail(path, name, Why::notWritten);
        return false;
    }
    const QString url = translationPageURL(
        QStringLiteral("view.asp"),
        {{QStringLiteral("doc_id"), QString::number(docId)}, {QStringLiteral("version"), version}});
    const modUsefulFunctions::FetchedBody reply =
        modUsefulFunctions::getURLBody(url, {}, 0, kDownloadTimeout, modUsefulFunctions::kTextFetchLimit);
    if (!reply.error.isEmpty()) {
        failFetch(path, name, reply.error);
        return false;
    }
    // The file keeps the bytes as they came, whatever charset the reply named,
    // and is judged as it will be read: as UTF-8. Bytes that are not UTF-8
    // would be read as replacement characters (a language then not found by
    // its name), so such a reply is no file of its kind.
    const QByteArray bytes = reply.body.trimmed();
    const std::optional<QString> text = langFile::decodeUtf8(bytes);
    const bool help = name == kHelp;
    if (!text || !beginsAsXml(*text) || !(help ? langFile::isHelpFile(*text) : langFile::isLanguageFile(*text))) {
        fail(path, name, help ? Why::notHelp : Why::notLanguage);
        return false;
    }
    if (!writeWhole(path, bytes)) {
        fail(path, name, Why::notWritten);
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
    // Files of another version stay in use until their successors are in place.
    const bool otherVersion = settings::text(settings::Key::langVersion).compare(version, Qt::CaseInsensitive) != 0;
    const auto due = [otherVersion](const QString &name) { return otherVersion || !exists(name); };
    if (!due(kShared) && !due(kLocal) && !due(kHelp))
        return;

    const BundleTranslations &bundle = bundleTranslations();
    const QString local = bundle.program ? bundle.program() : Localization();
    const QString shared = bundle.shared ? bundle.shared() : LocalizationGlobal();
    if (!local.isEmpty() && !shared.isEmpty()) {
        if (!writeWhole(languageFile(kShared), shared) || !writeWhole(languageFile(kLocal), local))
            return;
        // The bundle brings no help file: one of another version goes once the
        // new translations are in place, so that the new version's is fetched.
        if (otherVersion && exists(kHelp))
            QFile::remove(languageFile(kHelp));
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
        if (due(name) && modUsefulFunctions::isConnected() && !run())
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
