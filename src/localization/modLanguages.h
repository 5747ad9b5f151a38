#pragma once
// The language runtime: text lookup by key in the chosen language with English defaults.

#include <QString>
#include <QStringList>

class QWidget;

namespace modLanguages {

QString getCaption(const QString &key);
QString getMessage(const QString &key);
void myMsgBox(const QString &name);
// Translates a window whose class derives from TranslatableForm (FormControls.h).
void translateForm(QWidget *window, const QString &prefix);

} // namespace modLanguages
