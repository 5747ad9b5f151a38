/*
 * Storage for the branding values; each starts empty, zero or false until the branding assigns it
 * at launch.
 */
#include "core/modLivery.h"

namespace modLivery {

QString lvProgName;
QString lvCompany;
QString lvWebsiteCaption;
QString lvWebsiteURL;
int lvProgNumber = 0;
QString lvProgramTitle;
bool lvBanner = false;
QString lvBannerURL;
QString lvSecondaryWebsites;
QString lvSecondaryURLs;
QStringList lvAWebCaptions;
QStringList lvAWebUrls;
bool lvAppStore = false;

} // namespace modLivery
