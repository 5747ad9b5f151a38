#include "localization/BundleLanguageText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace modLanguages::langfile {

QByteArray bundleProgramLanguageText()
{
    static bool loaded = false;
    static QByteArray text;
    if (!loaded) {
        loaded = true;
        QDir bundle(QCoreApplication::applicationDirPath());
        if (bundle.cdUp() && bundle.cd(QStringLiteral("Resources"))) {
            QFile file(bundle.filePath(QStringLiteral("Localization.txt")));
            if (file.open(QIODevice::ReadOnly))
                text = file.readAll();
        }
    }
    return text;
}

} // namespace modLanguages::langfile
