#pragma once
// Defaults that come from the deployment settings ("models" section): the model
// defaults and the tolerant readers share these, so both always agree.

#include <vector>

#include <QString>

#include "base/ordered_map.h"

namespace qor::ModelDefaults {

std::vector<QString> defaultNameserver();
std::vector<QString> fakeIpFilter();
OrderedMap<QString> nameserverPolicy();
std::vector<QString> nameserver();
std::vector<QString> fallback();
std::vector<QString> proxyServerNameserver();
std::vector<QString> fallbackFilterDomain();
// The geo-data links by engine key ("mmdb", "asn", "geoip", "geosite").
QString geoXUrl(const char* engineKey);
QString testUrl();
// The site entries followed by the local address patterns.
std::vector<QString> bypassDomain();

}  // namespace qor::ModelDefaults
