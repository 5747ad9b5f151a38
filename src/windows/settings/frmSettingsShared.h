#pragma once
// Small helpers shared by the settings window's files (one file per tab).

#include "core/UserNames.h"
#include "core/modPrefsStore.h"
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

// A setting of the current user: the user's name and the setting name run together.
inline QString userKey(const char *name)
{
    return modUserNames::currentUser() + QString::fromLatin1(name);
}

inline QString userSetting(const char *name, const QString &defaultValue)
{
    return modPrefsStore::getPrefsData(userKey(name), defaultValue);
}

inline QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

inline int component(const QString &text)
{
    return qBound(0, modUsefulFunctions::cInt(text), 255);
}

inline QColor storedColour(const char *r, const char *g, const char *b, const char *dr, const char *dg, const char *db)
{
    return QColor(component(userSetting(r, QString::fromLatin1(dr))),
                  component(userSetting(g, QString::fromLatin1(dg))),
                  component(userSetting(b, QString::fromLatin1(db))));
}

inline void storeColour(const QColor &colour, const char *r, const char *g, const char *b)
{
    modPrefsStore::savePrefsData(userKey(r), QString::number(colour.red()));
    modPrefsStore::savePrefsData(userKey(g), QString::number(colour.green()));
    modPrefsStore::savePrefsData(userKey(b), QString::number(colour.blue()));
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
