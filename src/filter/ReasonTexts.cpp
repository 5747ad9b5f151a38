#include "filter/ReasonTexts.h"

#include "core/modLivery.h"
#include "localization/modLanguages.h"

#include <QHash>
#include <QStringList>

namespace modPebblenook::detail {

namespace {

// What getCaption reads besides the key. Any change to one of these lists or
// texts gives it new data, which no longer shares with the copy kept here.
struct Inputs {
    QStringList langData;
    QStringList messages;
    QString progName;
    QString company;
    QString websiteCaption;
    QString websiteUrl;

    bool current() const
    {
        return langData.isSharedWith(modLanguages::aLangData) && messages.isSharedWith(modLanguages::aMessages)
            && progName.isSharedWith(modLivery::lvProgName) && company.isSharedWith(modLivery::lvCompany)
            && websiteCaption.isSharedWith(modLivery::lvWebsiteCaption)
            && websiteUrl.isSharedWith(modLivery::lvWebsiteURL);
    }

    void take()
    {
        langData = modLanguages::aLangData;
        messages = modLanguages::aMessages;
        progName = modLivery::lvProgName;
        company = modLivery::lvCompany;
        websiteCaption = modLivery::lvWebsiteCaption;
        websiteUrl = modLivery::lvWebsiteURL;
    }
};

Inputs inputs;
QHash<const char *, QString> texts;

} // namespace

const QString &reasonText(const char *key)
{
    if (!inputs.current()) {
        texts.clear();
        inputs.take();
    }
    auto it = texts.find(key);
    if (it == texts.end())
        it = texts.insert(key, modLanguages::getCaption(QString::fromLatin1(key)));
    return *it;
}

} // namespace modPebblenook::detail
