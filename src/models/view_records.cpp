#include "models/view_records.h"

#include <algorithm>
#include <set>

#include "common/num_ext.h"
#include "common/time_ext.h"

namespace qor {

namespace {
QString levelName(LogLevel level) {
  const auto n = enumName(level);
  return QString::fromUtf8(n.data(), qsizetype(n.size()));
}

IpInfo readIpInfo(const Json& json, const char* ipKey, const char* countryKey) {
  if (json.is_object()) {
    const auto ip = json.find(ipKey);
    const auto country = json.find(countryKey);
    if (ip != json.end() && country != json.end() && ip->is_string() && country->is_string())
      return IpInfo{toQString(ip->get<std::string>()), toQString(country->get<std::string>())};
  }
  jsonFail("invalid json");
}
}  // namespace

std::vector<Log> LogsState::list() const {
  const QString lowQuery = query.toLower();
  std::vector<Log> out;
  for (const auto& log : logs) {
    const QString level = levelName(log.logLevel);
    const bool keywordsPass = std::all_of(keywords.begin(), keywords.end(), [&](const QString& k) { return k == level; });
    if (keywordsPass && (log.payload.toLower().contains(lowQuery) || level.contains(lowQuery))) out.push_back(log);
  }
  return out;
}

std::vector<TrackerInfo> TrackerInfosState::list() const {
  const QString untrimmed = query.toLower();
  const QString trimmed = untrimmed.trimmed();
  std::vector<TrackerInfo> out;
  for (const auto& info : trackerInfos) {
    std::set<QString> names(info.chains.begin(), info.chains.end());
    names.insert(info.metadata.process);
    const bool keywordsPass =
        std::all_of(keywords.begin(), keywords.end(), [&](const QString& k) { return names.count(k) > 0; });
    if (!keywordsPass) continue;
    QString chains;
    for (const auto& c : info.chains) chains += c;
    const bool matches = info.metadata.network.toLower().contains(trimmed) ||
                         info.metadata.host.toLower().contains(trimmed) ||
                         info.metadata.process.toLower().contains(trimmed) || chains.toLower().contains(trimmed) ||
                         info.metadata.destinationIP.toLower().contains(untrimmed);
    if (matches) out.push_back(info);
  }
  return out;
}

IpInfo IpInfo::fromCountryJson(const Json& json) { return readIpInfo(json, "ip", "country"); }
IpInfo IpInfo::fromCountryCodeJson(const Json& json) { return readIpInfo(json, "ip", "country_code"); }
IpInfo IpInfo::fromQueryJson(const Json& json) { return readIpInfo(json, "query", "countryCode"); }
IpInfo IpInfo::fromCcJson(const Json& json) { return readIpInfo(json, "ip", "cc"); }

QString FileInfo::desc() const {
  return NumExt::traffic(double(size)).show() + QStringLiteral("  \u00b7  ") +
         DateTimeExtension::lastUpdateTimeDesc(lastModified);
}

}  // namespace qor
