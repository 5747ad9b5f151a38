#pragma once
// Small helpers shared by the filter tests.

#include "core/modGlobals.h"
#include "filter/modPebblenook.h"

#include <QString>
#include <memory>

namespace filterTest {

// A record of url whose flags are given by letters: C AllowPageChange,
// P AllowPreDirs, S AllowSubDirs, D AllowSubDomains, L AllowParallel,
// and "-" before "U" to forbid pop-ups ("-U").
inline WebsitePtr site(const QString &url, const QString &flags = QString())
{
    auto record = std::make_shared<clsWebsite>();
    record->URL = url;
    record->AllowPageChange = flags.contains(u'C');
    record->AllowPreDirs = flags.contains(u'P');
    record->AllowSubDirs = flags.contains(u'S');
    record->AllowSubDomains = flags.contains(u'D');
    record->AllowParallel = flags.contains(u'L');
    record->AllowPopups = !flags.contains(QStringLiteral("-U"));
    return record;
}

// No sites, no advertising servers, no refusal reason, no home-page pass, time not up.
inline void clearFilterState()
{
    modPebblenook::aClsWebsites.clear();
    modPebblenook::aAdServers.clear();
    modPebblenook::sCancelReason.clear();
    modGlobals::bLoadingHomePage = false;
    modPebblenook::bTimeout = false;
}

} // namespace filterTest
