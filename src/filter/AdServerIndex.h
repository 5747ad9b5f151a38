#pragma once
// The advertising-server list: reading a hosts-form text into
// modPebblenook::aAdServers, and the constant-time index kept beside it.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace modPebblenook {

// The host names a hosts-form text holds, in text order. Each line may carry
// an address first (127.0.0.1, 0.0.0.0, ::1 ...), one or more names separated
// by blanks or tabs, and a comment from "#" on; LF and CRLF line ends are read
// alike. A line with a single word and no address is a name.
QStringList adServerNames(QStringView hostsText);

// Appends the names of hostsText to aAdServers (what loadAdServers does with
// the bundle's list).
void appendAdServers(QStringView hostsText);

// True when domain (lower case) equals an entry of aAdServers, ignoring case.
// The index follows aAdServers: any change made to the list is picked up at
// the next lookup.
bool isAdServerDomain(const QString &domain);

} // namespace modPebblenook
