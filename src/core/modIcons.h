#pragma once
// The branding's icon table: pictures by name, which replace the icons of a
// window's tool buttons, bevel buttons and menu items whose key (the window's
// key prefix, "_" and the item's name) the table holds. The branding fills it
// at launch (modDoLivery::initIcons); the windows apply it (FormIcons.h).

#include <QImage>
#include <QList>
#include <QString>

class clsIcons {
public:
    QString Name;
    QImage Image;
};

namespace modIcons {

extern QList<clsIcons> aIconArray;

// The picture named `name` (letter case ignored); when several records match,
// the last one decides, even when its picture is empty. Null when none matches.
QImage getIcon(const QString &name);

} // namespace modIcons
