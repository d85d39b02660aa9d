#include "models/view_records.h"

#include <algorithm>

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

bool LogsState::keeps(const Log& log, std::span<const QString> keywords, const QString& query) {
  // With no keyword and no query every line passes: the level's name is not made.
  if (keywords.empty() && query.isEmpty()) return true;
  const QString level = levelName(log.logLevel);
  if (!std::all_of(keywords.begin(), keywords.end(), [&](const QString& k) { return k == level; })) return false;
  if (query.isEmpty()) return true;
  const QString lowQuery = query.toLower();
  return log.payload.toLower().contains(lowQuery) || level.contains(lowQuery);
}

std::vector<Log> LogsState::list() const {
  std::vector<Log> out;
  for (const auto& log : logs)
    if (keeps(log, keywords, query)) out.push_back(log);
  return out;
}

bool TrackerInfosState::keeps(const TrackerInfo& info, std::span<const QString> keywords, const QString& query) {
  const bool keywordsPass = std::all_of(keywords.begin(), keywords.end(), [&](const QString& k) {
    return info.metadata.process == k || std::find(info.chains.begin(), info.chains.end(), k) != info.chains.end();
  });
  if (!keywordsPass) return false;
  if (query.isEmpty()) return true;
  const QString untrimmed = query.toLower();
  const QString trimmed = untrimmed.trimmed();
  QString chains;
  for (const auto& c : info.chains) chains += c;
  const auto& m = info.metadata;
  return m.network.toLower().contains(trimmed) || m.host.toLower().contains(trimmed) ||
         m.process.toLower().contains(trimmed) || chains.toLower().contains(trimmed) ||
         m.destinationIP.toLower().contains(untrimmed);
}

std::vector<TrackerInfo> TrackerInfosState::list() const {
  std::vector<TrackerInfo> out;
  for (const auto& info : trackerInfos)
    if (keeps(info, keywords, query)) out.push_back(info);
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
