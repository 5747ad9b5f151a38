#pragma once
// The one web profile of the program's browser views: named and persistent, so
// cookies and cache survive between runs. The views load their pages themselves
// and never use the program's proxy.

class QWebEngineProfile;

namespace browserProfile {

// The shared profile, created on first use and owned by the application.
QWebEngineProfile *profile();

} // namespace browserProfile
