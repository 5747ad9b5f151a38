#pragma once
// The built-in site thumbnails that a "Local,<key>" picture reference names.

#include <QByteArray>
#include <QStringView>
#include <QString>

namespace modPebblenook {

struct BuiltInThumbnail {
    QString key;       // as the picture reference names it
    QString fileName;  // name under which it is extracted into the program data folder
    QByteArray (*bytes)(); // the bundle's JPEG bytes
};

// The thumbnail of key (compared without regard to letter case), or nullptr
// when key names none.
const BuiltInThumbnail *findBuiltInThumbnail(QStringView key);

} // namespace modPebblenook
