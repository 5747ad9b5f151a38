#include "localization/HelpFallback.h"

#include "core/BundleTexts.h"
#include "core/modUsefulFunctions.h"
#include "localization/HelpPage.h"
#include "localization/LanguageFileText.h"
#include "localization/modLanguages.h"

#include <QFileInfo>

namespace modLanguages {

void LoadEnglishHelpInstead()
{
    const QString english = QStringLiteral("English - English");
    strHelpFile.clear();
    // The sources the help window takes a language's help from, in its order.
    const QByteArray shipped = Localization();
    if (!shipped.isEmpty())
        strHelpFile = helpPage::build(QString::fromUtf8(shipped), english, helpPage::Source::LanguageFile);
    const QString helpFile = modUsefulFunctions::programFile(QStringLiteral("Help.xml"));
    if (strHelpFile.isEmpty() && !helpFile.isEmpty() && QFileInfo::exists(helpFile))
        strHelpFile = helpPage::build(langFile::readFile(helpFile), english, helpPage::Source::HelpFile);
    if (strHelpFile.isEmpty())
        LoadHelpLocal();
    if (strHelpFile.isEmpty())
        strHelpFile = noHelpPage();
}

QString noHelpPage()
{
    return QStringLiteral("<HTML><HEAD><meta charset=\"utf-8\"></HEAD><BODY><p>")
        + getCaption(QStringLiteral("MSG_NOHELP")).toHtmlEscaped() + QStringLiteral("</p></BODY></HTML>");
}

} // namespace modLanguages
