#pragma once
// The program's own default messages (web filter, kid mode, program windows).

#include <QString>

namespace modProgramSpecific {

// The program message list as record lines "<KEY>text</KEY>", each ended by a
// line ending (the last one too), so it can be appended to other lines.
QString setMessagesLocal();

} // namespace modProgramSpecific
