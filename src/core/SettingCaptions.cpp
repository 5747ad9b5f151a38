#include "core/SettingCaptions.h"

#include "core/Settings.h"
#include "core/UserNames.h"
#include "localization/ProgramMessages.h"

#include <optional>

namespace settingCaptions {

namespace {

using settings::Key;

// The text key of the caption a setting has where the parent changes it (the
// settings window, the site list editor for a user's list, the connection
// settings, the language chooser, the agreement), and the key of the title of
// the window that names it alongside (the connection settings' fields share
// their words with the settings window's: "Password"). The settings the
// program keeps for itself have a caption of their own among the messages.
struct Caption {
    const char *key = nullptr;
    const char *window = nullptr;
};

Caption captionOf(Key key)
{
    switch (key) {
    case Key::currUser:
    case Key::users:
        return {"FRMSETTINGS_STATICTEXT1"};
    case Key::txtPassword:
        return {"FRMSETTINGS_LBLPASS1"};
    case Key::chkLogGood:
        return {"FRMSETTINGS_CHKLOGGOOD"};
    case Key::chkLogBad:
        return {"FRMSETTINGS_CHKLOGBAD"};
    case Key::chkSound:
        return {"FRMSETTINGS_CHKSOUND"};
    case Key::chkSound2:
        return {"FRMSETTINGS_CHKSOUND2"};
    case Key::txtSearch:
        return {"FRMSETTINGS_LABEL1"};
    case Key::siteList:
        return {"FRMSITES_CAPTION"};
    case Key::chkPassword:
        return {"FRMSETTINGS_CHKPASSWORD"};
    case Key::chkKiosk:
        return {"FRMSETTINGS_CHKKIOSK"};
    case Key::chkRunStart:
        return {"FRMSETTINGS_CHKRUNSTART"};
    case Key::chkTimeout:
    case Key::txtTimeout:
        return {"FRMSETTINGS_CHKTIMEOUT"};
    case Key::txtThumbSize:
        return {"FRMSETTINGS_LBLTHUMBSIZE"};
    case Key::txtTextSize:
        return {"FRMSETTINGS_LBLTEXTSIZE"};
    case Key::chkStretch:
        return {"FRMSETTINGS_CHKSTRETCH"};
    case Key::bgtype:
        return {"FRMSETTINGS_LBLCOLOR"};
    case Key::bkgImageName:
        return {"FRMSETTINGS_RBBACKGROUND2"};
    case Key::preSetBKG:
        return {"FRMSETTINGS_RBBACKGROUND3"};
    case Key::r:
    case Key::g:
    case Key::b:
        return {"FRMSETTINGS_RBBACKGROUND1"};
    case Key::r2:
    case Key::g2:
    case Key::b2:
        return {"FRMSETTINGS_LBLTEXTCOLOR"};
    case Key::language:
        return {"FRMLANGS_LBLLANGUAGE"};
    case Key::choseLang:
        return {"MSG_SETTINGCHOSELANG"};
    case Key::langVersion:
        return {"MSG_SETTINGLANGVERSION"};
    case Key::userAgreement2:
        return {"FRMAGREEMENT_CHKUSER"};
    case Key::iProxy:
        return {"FRMPROXY_GRPPROXY", "FRMPROXY_CAPTION"};
    case Key::sProxyServer:
        return {"FRMPROXY_LBLPROXY", "FRMPROXY_CAPTION"};
    case Key::iProxyPort:
        return {"FRMPROXY_LBLPORT", "FRMPROXY_CAPTION"};
    case Key::bProxyAuth:
        return {"FRMPROXY_CHKAUTH", "FRMPROXY_CAPTION"};
    case Key::sProxyUser:
        return {"FRMPROXY_LBLUSERNAME", "FRMPROXY_CAPTION"};
    case Key::sProxyPass:
    case Key::sProxyPassNewer:
        return {"FRMPROXY_LBLPASSWORD", "FRMPROXY_CAPTION"};
    }
    return {};
}

constexpr int kKeys = static_cast<int>(Key::b2) + 1;

// The setting a stored name is of, and the user's name before it (empty for a
// global setting).
struct Split {
    Key key;
    QString user;
};

std::optional<Split> split(const QString &stored)
{
    for (int k = 0; k < kKeys; ++k) {
        const Key key = static_cast<Key>(k);
        if (settings::scope(key) == settings::Scope::global
            && stored.compare(settings::name(key), Qt::CaseInsensitive) == 0)
            return Split{key, QString()};
    }
    // A user's setting: the longest setting name the stored name ends with,
    // after a user's name ("r2" before "2" would be, "txtTimeout" whole).
    std::optional<Split> found;
    qsizetype longest = 0;
    for (int k = 0; k < kKeys; ++k) {
        const Key key = static_cast<Key>(k);
        const QString name = settings::name(key);
        if (settings::scope(key) == settings::Scope::perUser && name.size() > longest && stored.size() > name.size()
            && stored.endsWith(name, Qt::CaseInsensitive)) {
            longest = name.size();
            found = Split{key, stored.chopped(name.size())};
        }
    }
    return found;
}

// A caption as a name: without the colon that ends a label.
QString asName(QString caption)
{
    caption = caption.trimmed();
    while (caption.endsWith(u':'))
        caption.chop(1);
    return caption.trimmed();
}

} // namespace

QString shownName(const QString &storedName)
{
    // Half a surrogate pair shows as a replacement character.
    const QString stored = QString::fromUtf8(storedName.toUtf8());
    const std::optional<Split> found = split(stored);
    const Caption of = found ? captionOf(found->key) : Caption{};
    QString caption = of.key ? asName(modLanguages::getCaption(QString::fromLatin1(of.key))) : QString();
    if (caption.isEmpty())
        return stored;
    if (of.window) {
        const QString window = asName(modLanguages::getCaption(QString::fromLatin1(of.window)));
        if (!window.isEmpty())
            caption = window + QStringLiteral(": ") + caption;
    }
    if (found->user.isEmpty())
        return caption;
    // The default user under the name the settings window gives it.
    QString user = found->user;
    if (user.compare(modUserNames::DefaultUser, Qt::CaseInsensitive) == 0) {
        const QString shown = modLanguages::getCaption(QStringLiteral("MSG_DEFAULTUSER"));
        if (!shown.isEmpty())
            user = shown;
    }
    const QString word = modLanguages::getCaption(QStringLiteral("MSG_USER"));
    return (word.isEmpty() ? user : word + QLatin1Char(' ') + user) + QStringLiteral(": ") + caption;
}

} // namespace settingCaptions
