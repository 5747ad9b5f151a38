#pragma once
// Branding values, compiled in and assigned once at launch by modDoLivery::doLivery.

#include <QString>
#include <QStringList>

namespace modLivery {

extern QString lvProgName;
extern QString lvCompany;
extern QString lvWebsiteCaption;
extern QString lvWebsiteURL;
extern int lvProgNumber;
extern QString lvProgramTitle;
extern bool lvBanner;
extern QString lvBannerURL;
extern QString lvSecondaryWebsites;
extern QString lvSecondaryURLs;
extern QStringList lvAWebCaptions;
extern QStringList lvAWebUrls;
extern QString lvAppStore;

} // namespace modLivery
