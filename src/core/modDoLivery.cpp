#include "core/modDoLivery.h"

#include "core/modLivery.h"

namespace modDoLivery {

void doLivery()
{
    using namespace modLivery;
    lvProgName = QStringLiteral("Pebblenook");
    lvCompany = QStringLiteral("Larkhaw Technologies");
    lvWebsiteCaption = QStringLiteral("Visit Larkhaw Online");
    lvWebsiteURL = QStringLiteral("https://www.larkhaw.example/pebblenook/");
    lvProgNumber = 32;
    lvBanner = false;
    lvSecondaryWebsites.clear();
    lvSecondaryURLs.clear();
    lvProgramTitle = QStringLiteral("Pebblenook - A Safe Web for Kids");
    initIcons();
}

void initIcons()
{
    // This branding keeps every icon as designed.
}

void doCustomChanges()
{
    // This branding leaves the main window as designed.
}

} // namespace modDoLivery
