#pragma once
// Branding values, compiled in and assigned once at launch by modDoLivery::doLivery.

#include <QString>
#include <QStringList>

namespace modLivery {

extern QString lvProgName;          // program name; also names the program data folder
extern QString lvCompany;           // maker's name
extern QString lvWebsiteCaption;    // caption of the main toolbar's website button
extern QString lvWebsiteURL;        // product website, opened by that button
extern int lvProgNumber;            // number in the translator tool's file name
extern QString lvProgramTitle;      // tagline; the main window's title
extern bool lvBanner;               // show the rotating banner in the main window
extern QString lvBannerURL;         // address of the banner list
extern QString lvSecondaryWebsites; // captions of extra website buttons, comma-separated
extern QString lvSecondaryURLs;     // their addresses, comma-separated, same order
extern QStringList lvAWebCaptions;  // captions split from lvSecondaryWebsites
extern QStringList lvAWebUrls;      // addresses split from lvSecondaryURLs
extern bool lvAppStore;             // store build: the built-in site list drops its "Disney" record

} // namespace modLivery
