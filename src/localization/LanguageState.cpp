// Module state of the language runtime, at its values of program start.

#include "localization/modLanguages.h"

namespace modLanguages {

QString strLang;
QString strLangLoaded;
QString strHelpFile;
QString langTransSource = QStringLiteral("Human");
QString frmCallingName;
QPointer<QWidget> frmCalling;
QString langVersion = QStringLiteral("0");
QStringList aLangList;
QString strLangShort = QStringLiteral("en");
QString langVersionGlobal = QStringLiteral("0");
QStringList aLangData;
QStringList aMessages;
QString helpVersion = QStringLiteral("1");

} // namespace modLanguages
