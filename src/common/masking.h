#pragma once
// Masking of remote hosts and of log texts, so that addresses, links and secrets
// are never shown or exported in the clear.

#include <QString>

namespace qor::Utils {

// A host[:port] as a connection view shows it: private and local IPv4 addresses
// unchanged, other IPv4 addresses, IPv6 addresses and domain names masked, the
// port kept.
QString maskRemoteTarget(const QString& target);

// A log text with URLs replaced by "****", secret values (tokens, passwords,
// authorisation headers) replaced by "****", and IPv4 addresses, IPv6 addresses
// and domain names masked. Masking a masked text changes nothing.
QString filterSensitiveDomains(const QString& text);

}  // namespace qor::Utils
