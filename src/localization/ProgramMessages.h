#pragma once
// Message texts: the text of a key in the loaded language with its built-in
// English default, and the program's own default messages. The layers below
// the language runtime (settings store, page fetching, exit password) reach
// the language through this header alone.

#include <QString>

namespace modLanguages {

// The text of `key` in the loaded language, else its built-in default, else "";
// branding placeholders filled in (first occurrence each), trimmed, first
// letter in capitals. Keys compare without regard to letter case.
QString getCaption(const QString &key);
// The built-in English default of `key` exactly as stored, or "".
QString getMessage(const QString &key);
// Modal message box with the text of "MSG_" + name ("Message not found" when
// no table knows it).
void myMsgBox(const QString &name);

} // namespace modLanguages

namespace modProgramSpecific {

// The program message list as record lines "<KEY>text</KEY>", each ended by a
// line ending (the last one too), so it can be appended to other lines.
QString setMessagesLocal();

} // namespace modProgramSpecific
