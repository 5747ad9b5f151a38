#pragma once
// The settings as one user sees them: a per-user setting is that user's, a
// global one is the program's. For code that works on a user it was given
// (the settings window works on the user it shows) rather than on whoever is
// current at the moment of the read or write: another copy of the program
// sharing the data folder may choose another current user at any time.

#include "core/Settings.h"

#include <QString>
#include <utility>

namespace settings {

class UserSettings {
public:
    explicit UserSettings(QString user) : m_user(std::move(user)) {}

    const QString &user() const { return m_user; }

    QString text(Key key) const { return settings::text(key, m_user); }
    bool flag(Key key) const { return settings::flag(key, m_user); }
    int number(Key key) const { return settings::number(key, m_user); }

    bool save(Key key, const QString &value) const { return settings::save(key, m_user, value); }
    bool saveFlag(Key key, bool on) const { return settings::save(key, m_user, flagText(on)); }
    bool saveNumber(Key key, int value) const { return settings::saveNumber(key, m_user, value); }
    // A flag just shown, stored back: nothing when the settings hold exactly its text.
    bool storeBackFlag(Key key, bool on) const { return settings::storeBack(key, m_user, flagText(on)); }

private:
    QString m_user;
};

} // namespace settings
