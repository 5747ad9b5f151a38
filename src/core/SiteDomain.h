#pragma once
// What a host name is, for the domain of a site: an address, or a name under
// which strangers register their own names (a public suffix such as co.uk or
// github.io, from the Public Suffix List).

#include <QStringView>

namespace siteDomain {

// True when the host (user information and port allowed, as a URL carries
// them) is an IPv4 address or a bracketed IPv6 address.
bool isAddress(QStringView host);

// True when the name (port allowed, letter case ignored) is a public suffix.
// A name that has no ASCII form counts as one, so that it is never shared.
// The list is the system's copy, else the one built into the library.
bool isPublicSuffix(QStringView name);

} // namespace siteDomain
