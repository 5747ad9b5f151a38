#pragma once
// A language source in the layout the program reads from its language files
// and "Help.xml": a version line, then one group per (language name, items).

#include <QList>
#include <QPair>
#include <QString>

namespace pnTest {

inline QString languageSource(const QList<QPair<QString, QString>> &groups,
                              const QString &version = QStringLiteral("1.00"))
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<LOCALIZATION_FILE_VERSION>") + version
        + QStringLiteral("</LOCALIZATION_FILE_VERSION>\n");
    for (const auto &[name, items] : groups)
        text += QStringLiteral("<LANGUAGE_GROUP xml:lang=\"x\">\n<LANGUAGE_NAME>") + name
            + QStringLiteral("</LANGUAGE_NAME>\n<TRANSLATION_ITEMS>") + items
            + QStringLiteral("</TRANSLATION_ITEMS>\n</LANGUAGE_GROUP>\n");
    return text;
}

} // namespace pnTest
