#pragma once
// What the engine reports while it runs (log lines, traffic, connections, groups
// and their members) and a few runtime records of the application's own.

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "base/enums.h"
#include "base/record.h"
#include "common/num_ext.h"
#include "models/json_fields.h"
#include "models/proxy_group.h"

namespace qor {

// The local time now in the log form "2024-01-01 08:00:00".
QString logDateTimeNow();

// Whatever was stored, a log line read back carries the time of its reading.
struct StampedNowField {
  static QString read(const Json&) { return logDateTimeNow(); }
  static Json write(const QString& v) { return toStd(v); }
};

struct Log {
  QOR_RECORD(Log)
  LogLevel logLevel = LogLevel::info;
  QString payload;
  QString dateTime;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(logLevel, "LogLevel"), QOR_FIELD(payload, "Payload"),
                      QOR_FIELD(dateTime, "dateTime").with<StampedNowField>().defaultsTo(&logDateTimeNow)};
  }

  // An info line of the application's own, stamped now.
  static Log app(const QString& payload);
};

// A number that may be integer or real, kept as the engine sent it.
struct TrafficAmountField {
  static double read(const Json& j) { return JsonCodec<double>::read(j); }
  static Json write(double v) {
    if (v == double(qint64(v))) return qint64(v);
    return v;
  }
};

template <>
struct TextForm<TrafficShow> {
  static QString text(const TrafficShow& t) {
    return QStringLiteral("TrafficShow(value: ") + t.value + QStringLiteral(", unit: ") + t.unit + u')';
  }
};

struct Traffic {
  QOR_RECORD(Traffic)
  double up = 0;
  double down = 0;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(up, "up").with<TrafficAmountField>(),
                      QOR_FIELD(down, "down").with<TrafficAmountField>()};
  }

  // "3 KB/s", a line break, "0 B/s".
  QString trayTitle() const;
  // "1.5KB ↑ 300B ↓".
  QString desc() const;
};

struct Metadata {
  QOR_RECORD(Metadata)
  int uid = 0;
  QString network;
  QString sourceIP;
  QString sourcePort;
  QString destinationIP;
  QString destinationPort;
  QString host;
  std::optional<DnsMode> dnsMode;
  QString process;
  QString processPath;
  QString remoteDestination;
  std::vector<QString> sourceGeoIP;
  std::vector<QString> destinationGeoIP;
  QString destinationIPASN;
  QString sourceIPASN;
  QString specialRules;
  QString specialProxy;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(uid, "uid").with<IntField>(),
                      QOR_FIELD(network, "network"),
                      QOR_FIELD(sourceIP, "sourceIP"),
                      QOR_FIELD(sourcePort, "sourcePort"),
                      QOR_FIELD(destinationIP, "destinationIP"),
                      QOR_FIELD(destinationPort, "destinationPort"),
                      QOR_FIELD(host, "host"),
                      QOR_FIELD(dnsMode, "dnsMode"),
                      QOR_FIELD(process, "process"),
                      QOR_FIELD(processPath, "processPath"),
                      QOR_FIELD(remoteDestination, "remoteDestination"),
                      QOR_FIELD(sourceGeoIP, "sourceGeoIP"),
                      QOR_FIELD(destinationGeoIP, "destinationGeoIP"),
                      QOR_FIELD(destinationIPASN, "destinationIPASN"),
                      QOR_FIELD(sourceIPASN, "sourceIPASN"),
                      QOR_FIELD(specialRules, "specialRules"),
                      QOR_FIELD(specialProxy, "specialProxy")};
  }
};

struct TrackerInfo {
  QOR_RECORD(TrackerInfo)
  QString id;
  qint64 upload = 0;
  qint64 download = 0;
  QDateTime start;
  Metadata metadata;
  std::vector<QString> chains;
  QString rule;
  QString rulePayload;
  std::optional<qint64> downloadSpeed;
  std::optional<qint64> uploadSpeed;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(id, "id").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(upload, "upload").with<Int64Field>(),
                      QOR_FIELD(download, "download").with<Int64Field>(),
                      QOR_FIELD(start, "start").defaultsTo(&requiredKey<QDateTime>),
                      QOR_FIELD(metadata, "metadata").defaultsTo(&requiredKey<Metadata>),
                      QOR_FIELD(chains, "chains").defaultsTo(&requiredKey<std::vector<QString>>),
                      QOR_FIELD(rule, "rule").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(rulePayload, "rulePayload").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(downloadSpeed, "downloadSpeed").with<OptInt64Field>(),
                      QOR_FIELD(uploadSpeed, "uploadSpeed").with<OptInt64Field>()};
  }

  // A poll's list is read against the one before by connection id.
  static constexpr auto key() { return QOR_FIELD(id, "id"); }

  // The process, with "(uid)" when the uid is not 0, trimmed.
  QString progressText() const;
};

struct Proxy {
  QOR_RECORD(Proxy)
  QString name;
  QString type;
  std::optional<QString> now;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(name, "name").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(type, "type").defaultsTo(&requiredKey<QString>), QOR_FIELD(now, "now")};
  }
};

// A group kind as the engine's runtime answers name it, in either spelling.
struct GroupTypeParseField {
  static GroupType read(const Json& j) { return GroupTypeExt::parse(JsonCodec<QString>::read(j)); }
  static Json write(GroupType v) { return JsonCodec<GroupType>::write(v); }
};

struct Group {
  QOR_RECORD(Group)
  GroupType type = GroupType::Selector;
  std::vector<Proxy> all;
  std::optional<QString> now;
  std::optional<bool> hidden;
  std::optional<QString> testUrl;
  QString icon;
  QString name;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(type, "type").with<GroupTypeParseField>().defaultsTo(&requiredKey<GroupType>),
                      QOR_FIELD(all, "all"),
                      QOR_FIELD(now, "now"),
                      QOR_FIELD(hidden, "hidden"),
                      QOR_FIELD(testUrl, "testUrl"),
                      QOR_FIELD(icon, "icon"),
                      QOR_FIELD(name, "name").defaultsTo(&requiredKey<QString>)};
  }

  // The name to show as selected: for the kinds the engine chooses itself its
  // choice wins; for the others the user's pick wins and `now` only fills an empty pick.
  QString getCurrentSelectedName(const QString& proxyName) const;
};

namespace GroupsExt {
std::optional<Group> getGroup(const std::vector<Group>& groups, const QString& name);
}  // namespace GroupsExt

namespace StringNullExt {
// The text trimmed when not blank, else the first fallback that is not blank, trimmed, else "".
QString takeFirstValid(const std::optional<QString>& text, const std::vector<std::optional<QString>>& fallbacks);
}  // namespace StringNullExt

// What the delay tests choose to test.
// Names that stand for the engine's built-in targets and are never tested:
// DIRECT, REJECT, REJECT-DROP, PASS and COMPATIBLE, in any letter case.
bool isBuiltinUntestableProxy(const Proxy& proxy);
// Whether a member stands for a group: its type is exactly one of the group kinds'
// names as the engine spells them ("Selector", "URLTest", "Fallback", "LoadBalance", "Relay").
bool isGroupProxy(const Proxy& proxy);
// The members worth testing, in their order: neither groups nor built-in targets.
std::vector<Proxy> selectableDelayTestProxies(const std::vector<Proxy>& proxies);
// The group of that name; without a name, or when no group has it, the first; none for no groups.
std::optional<Group> preferredDelayTestGroup(const std::optional<QString>& name, const std::vector<Group>& groups);

struct DelayState {
  QOR_RECORD(DelayState)
  int delay = 0;
  bool group = false;
  static constexpr auto fields() { return std::tuple{QOR_FIELD(delay, "delay"), QOR_FIELD(group, "group")}; }

  // Negative when this sorts first: measured delays ascending, then untested, then
  // failed; on equal delays the member resolved through a group first.
  int compareTo(const DelayState& other) const;
};

struct Script {
  QOR_RECORD(Script)
  qint64 id = 0;
  QString label;
  QDateTime lastUpdateTime;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(id, "id"), QOR_FIELD(label, "label"), QOR_FIELD(lastUpdateTime, "lastUpdateTime")};
  }

  // A new script with the next id and the current local time.
  static Script create(const QString& label);
};

// One destination of the navigation. `icon` names the icon glyph and `builder` the
// page's view component; both compare by value.
struct NavigationItem {
  QOR_RECORD(NavigationItem)
  QString icon;
  PageLabel label = PageLabel::dashboard;
  std::optional<QString> description;
  QString builder;
  bool keep = true;
  std::optional<QString> path;
  std::vector<NavigationItemMode> modes;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(icon, "icon"),       QOR_FIELD(label, "label"), QOR_FIELD(description, "description"),
                      QOR_FIELD(builder, "builder"), QOR_FIELD(keep, "keep"),   QOR_FIELD(path, "path"),
                      QOR_FIELD(modes, "modes")};
  }
};

}  // namespace qor
