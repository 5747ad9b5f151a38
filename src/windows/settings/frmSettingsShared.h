#pragma once
// Small helpers shared by the settings window's files (one file per tab).

#include "core/Settings.h"
#include "core/UserSettings.h"
#include "core/modUsefulFunctions.h"
#include "localization/modLanguages.h"

#include <QColor>
#include <QLabel>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace settingsWindow {

inline QString caption(const char *key)
{
    return modLanguages::getCaption(QString::fromLatin1(key));
}

inline int component(const QString &text)
{
    return qBound(0, modUsefulFunctions::cInt(text), 255);
}

// A colour of the user's, stored as three numbers from 0 to 255.
inline QColor storedColour(const settings::UserSettings &user, settings::Key r, settings::Key g, settings::Key b)
{
    return QColor(component(user.text(r)), component(user.text(g)), component(user.text(b)));
}

inline void storeColour(const settings::UserSettings &user, const QColor &colour, settings::Key r, settings::Key g,
                        settings::Key b)
{
    user.saveNumber(r, colour.red());
    user.saveNumber(g, colour.green());
    user.saveNumber(b, colour.blue());
}

inline QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

inline QLabel *label(const QString &text, QWidget *parent, bool rightAligned = false)
{
    auto *result = new QLabel(text, parent);
    result->setTextFormat(Qt::PlainText);
    result->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return result;
}

// Places a control on a tab's page by the window coordinates of the design;
// origin is the page's top-left corner in the window.
inline auto designPlacement(QPoint origin)
{
    return [origin](QWidget *w, int left, int top, int width, int height) {
        w->setGeometry(left - origin.x(), top - origin.y(), width, height);
    };
}

} // namespace settingsWindow
