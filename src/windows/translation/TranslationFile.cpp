#include "windows/translation/TranslationFile.h"

#include "localization/ProgramMessages.h"
#include "localization/TranslatorTools.h"
#include "localization/modLanguages.h"
#include "windows/WindowSnapshot.h"
#include "windows/translation/WindowTranslation.h"

#include <QPair>
#include <QPointer>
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

namespace {

// Ends a window that was opened only to read its texts.
void endOpened(QWidget *window, const TranslatorWindow &kind)
{
    if (kind.end) {
        kind.end(window);
        return;
    }
    // Its own close ends what its opening started; it goes whether it agreed or not.
    QPointer<QWidget> opened = window;
    opened->close();
    delete opened.data();
}

} // namespace

bool makeLanguageFile(const QList<TranslatorWindow> &windows)
{
    const WindowSnapshot before;
    QString items;
    QList<QPair<QPointer<QWidget>, const TranslatorWindow *>> opened;
    for (const TranslatorWindow &window : windows) {
        QWidget *shown = window.open ? window.open() : nullptr;
        if (!shown)
            continue;
        items += modLanguages::getLangXML(shown, window.prefix);
        if (!before.holds(shown))
            opened.append({shown, &window});
    }
    // The last opened goes first: a window may have hidden one opened before it.
    for (auto it = opened.crbegin(); it != opened.crend(); ++it) {
        if (it->first)
            endOpened(it->first, *it->second);
    }
    before.restore();

    items += setMessagesLocal();
    return modLanguages::writeTranslationFile(items);
}

} // namespace modProgramSpecific
