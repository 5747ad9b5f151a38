#include "windows/translation/TranslationFile.h"

#include "localization/ProgramMessages.h"
#include "localization/TranslatorTools.h"
#include "localization/modLanguages.h"
#include "windows/translation/WindowTranslation.h"

#include <QStringList>
#include <QWidget>

namespace modProgramSpecific {

const QStringList &translatorWindowPrefixes()
{
    static const QStringList prefixes = {
        QStringLiteral("FRMMAIN"),       QStringLiteral("FRMADD"),  QStringLiteral("FRMBROWSER"),
        QStringLiteral("FRMNEWBROWSER"), QStringLiteral("FRMPASS"), QStringLiteral("FRMSCREENSHOT"),
        QStringLiteral("FRMSETTINGS"),   QStringLiteral("FRMSITES"),
    };
    return prefixes;
}

bool makeLanguageFile(const QList<TranslatorWindow> &windows)
{
    QString items;
    for (const TranslatorWindow &window : windows) {
        if (QWidget *shown = window.open ? window.open() : nullptr)
            items += modLanguages::getLangXML(shown, window.prefix);
    }
    items += setMessagesLocal();
    return modLanguages::writeTranslationFile(items);
}

} // namespace modProgramSpecific
