#pragma once
// The filtered lists of the log and connection pages, the network check's
// records, the geo-data file record and the labelled value of the input dialogs.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QDateTime>
#include <QString>

#include "base/record.h"
#include "models/runtime.h"

namespace qor {

struct LogsState {
  QOR_RECORD(LogsState)
  std::vector<Log> logs;
  std::vector<QString> keywords;
  QString query;
  bool autoScrollToEnd = true;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(logs, "logs"), QOR_FIELD(keywords, "keywords"), QOR_FIELD(query, "query"),
                      QOR_FIELD(autoScrollToEnd, "autoScrollToEnd")};
  }

  // The lines whose level every keyword names and whose payload or level name holds the query.
  std::vector<Log> list() const;
  // Whether one line passes that filter (the one rule the log page also follows).
  static bool keeps(const Log& log, std::span<const QString> keywords, const QString& query);
};

struct TrackerInfosState {
  QOR_RECORD(TrackerInfosState)
  std::vector<TrackerInfo> trackerInfos;
  std::vector<QString> keywords;
  QString query;
  bool autoScrollToEnd = true;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(trackerInfos, "trackerInfos"), QOR_FIELD(keywords, "keywords"),
                      QOR_FIELD(query, "query"), QOR_FIELD(autoScrollToEnd, "autoScrollToEnd")};
  }

  // The connections that involve every keyword and match the query.
  std::vector<TrackerInfo> list() const;
  // Whether one connection passes that filter (the one rule the connection page also follows).
  static bool keeps(const TrackerInfo& info, std::span<const QString> keywords, const QString& query);
};

struct IpInfo {
  QOR_RECORD(IpInfo)
  QString ip;
  QString countryCode;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(ip, "ip"), QOR_FIELD(countryCode, "countryCode")}; }

  // One reader per answer shape of the IP-information services; each throws
  // JsonReadError("invalid json") unless both keys hold texts.
  static IpInfo fromCountryJson(const Json& json);      // "ip", "country"
  static IpInfo fromCountryCodeJson(const Json& json);  // "ip", "country_code"
  static IpInfo fromQueryJson(const Json& json);        // "query", "countryCode"
  static IpInfo fromCcJson(const Json& json);           // "ip", "cc"
};

struct NetworkDetectionState {
  QOR_RECORD(NetworkDetectionState)
  bool isLoading = true;
  std::optional<IpInfo> ipInfo;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(isLoading, "isLoading"), QOR_FIELD(ipInfo, "ipInfo")}; }
};

struct FileInfo {
  QOR_RECORD(FileInfo)
  qint64 size = 0;
  QDateTime lastModified;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(size, "size"), QOR_FIELD(lastModified, "lastModified")};
  }

  // "1KB  ·  3 days ago": the size, then the age of the last change.
  QString desc() const;
};

// A labelled value of an add or edit dialog. Validators compare by identity.
struct Field {
  using Validator = std::shared_ptr<const std::function<std::optional<QString>(const QString&)>>;
  QString label;
  QString value;
  Validator validator;

  friend bool operator==(const Field&, const Field&) = default;
  // The validator's error for a text, none when it passes or there is no validator.
  std::optional<QString> validate(const QString& text) const { return validator ? (*validator)(text) : std::nullopt; }
};

}  // namespace qor
