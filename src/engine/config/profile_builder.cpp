#include "engine/config/profile_builder.h"

#include <unordered_set>

#include <QCryptographicHash>
#include <QRegularExpression>

#include "engine/config/yaml_writer.h"

namespace qor::engine {

namespace {

// An ordered document's entries are pairs with a const key, which a growing vector
// copies rather than moves: without the room taken first, every growth would copy
// the sections already in place, proxies and rules included, deep.
Json emptyObjectFor(std::size_t entries) {
  Json object = Json::object();
  object.get_ref<Json::object_t&>().reserve(entries);
  return object;
}

bool isTrue(const Json& obj, const char* key) {
  if (!obj.is_object()) return false;
  const auto it = obj.find(key);
  return it != obj.end() && it->is_boolean() && it->get<bool>();
}

// Keys that only the application keeps about a group.
bool isAppOnlyGroupKey(const std::string& key) { return key == "profileId" || key == "id" || key == "order"; }

// Provider caches live under the profiles folder, one folder per profile, named by
// the MD5 of the provider's URL, whatever path the profile suggests.
void placeProviderCaches(Json& raw, const char* key, const QString& profilesPath, qint64 profileId) {
  const auto it = raw.find(key);
  if (it == raw.end() || !it->is_object()) return;
  for (auto& [name, provider] : it->items()) {
    (void)name;
    if (!provider.is_object()) continue;
    const auto url = provider.find("url");
    if (url == provider.end() || !url->is_string()) continue;
    const QByteArray md5 =
        QCryptographicHash::hash(QByteArray::fromStdString(url->get<std::string>()), QCryptographicHash::Md5).toHex();
    provider["path"] =
        toStd(QStringLiteral("%1/providers/%2/%3").arg(profilesPath).arg(profileId).arg(QString::fromLatin1(md5)));
  }
}

// The names a rule may target in the generated document: its proxies and groups,
// GLOBAL and the engine's built-in outbounds; for SUB-RULE the document's sub-rules.
// Gathered once, so a profile of many rules and proxies is checked in one pass.
struct KnownTargets {
  std::unordered_set<std::string> policies{"DIRECT", "REJECT", "REJECT-DROP", "PASS", "COMPATIBLE", "GLOBAL"};
  std::unordered_set<std::string> subRules;

  explicit KnownTargets(const Json& doc) {
    for (const char* list : {"proxies", "proxy-groups"}) {
      const auto it = doc.find(list);
      if (it == doc.end() || !it->is_array()) continue;
      for (const auto& e : *it) {
        if (!e.is_object()) continue;
        const auto name = e.find("name");
        if (name != e.end() && name->is_string()) policies.insert(name->get<std::string>());
      }
    }
    const auto sub = doc.find("sub-rules");
    if (sub != doc.end() && sub->is_object())
      for (auto it = sub->begin(); it != sub->end(); ++it) subRules.insert(it.key());
  }

  bool has(const Rule& rule, const QString& target) const {
    const std::string t = toStd(target);
    return rule.ruleAction == RuleAction::SUB_RULE ? subRules.count(t) > 0 : policies.count(t) > 0;
  }
};

// The engine lines of the rules whose target the document has; the others are
// reported in leftOut.
Json knownTargetRuleLines(const Json& doc, const std::vector<Rule>& rules, std::vector<LeftOutRule>* leftOut) {
  if (rules.empty()) return Json::array();
  const KnownTargets known(doc);
  std::vector<Rule> kept;
  kept.reserve(rules.size());
  for (const auto& r : rules) {
    const QString target = r.target().value_or(QString()).trimmed();
    if (!r.isInjectable() || known.has(r, target)) {
      kept.push_back(r);
    } else if (leftOut) {
      leftOut->push_back({r.rawValue(), target, r.ruleAction == RuleAction::SUB_RULE});
    }
  }
  return engineRuleLines(kept);
}

}  // namespace

Json splitPolicyValue(const QString& value) {
  static const QRegularExpression separators(QStringLiteral("[,\\s;]+"));
  const QStringList parts = value.split(separators, Qt::SkipEmptyParts);
  if (parts.size() <= 1) return toStd(value);
  Json list = Json::array();
  for (const auto& p : parts) list.push_back(toStd(p));
  return list;
}

void applyDnsSection(Json& raw, const Dns& appDns, const OrderedMap<QString>& appHosts, bool overrideDns,
                     bool appendSystemDns) {
  if (!raw.contains("dns") || !raw["dns"].is_object()) raw["dns"] = Json::object();
  const bool profileDnsEnabled = isTrue(raw["dns"], "enable");
  if (overrideDns || !profileDnsEnabled) {
    Dns dns = appDns;
    if (!profileDnsEnabled) dns.nameserver.push_back(kSystemDns);
    raw["dns"] = toJson(dns);
  }
  Json& dns = raw["dns"];
  if (auto policy = dns.find("nameserver-policy"); policy != dns.end() && policy->is_object())
    for (auto& [key, value] : policy->items()) {
      (void)key;
      if (value.is_string()) value = splitPolicyValue(toQString(value.get<std::string>()));
    }
  if (appendSystemDns) {
    Json& ns = dns["nameserver"];
    if (!ns.is_array()) ns = Json::array();
    if (std::find(ns.begin(), ns.end(), Json(toStd(kSystemDns))) == ns.end()) ns.push_back(toStd(kSystemDns));
  }
  if (!appHosts.empty()) {
    dns["enable"] = true;
    dns["use-hosts"] = true;
  }
}

Json engineGroupJson(const ProxyGroup& group) {
  Json out = Json::object();
  const Json all = toJson(group);
  for (const auto& [key, value] : all.items())
    if (!value.is_null() && !isAppOnlyGroupKey(key)) out[key] = value;
  return out;
}

Json engineRuleLines(const std::vector<Rule>& rules) {
  Json out = Json::array();
  for (const auto& r : rules)
    if (r.isInjectable()) out.push_back(toStd(r.rawValue()));
  return out;
}

namespace {

// The generation over raw, the profile's own document (its values move into place).
Json makeRealProfileFrom(Json raw, const MakeRealProfileState& state, OverwriteType overwriteType,
                         const QString& controllerSecret, std::vector<LeftOutRule>* leftOut) {
  const ClashConfig& patch = state.realPatchConfig;

  // The settings the application owns come first, in a fixed order; what the
  // profile brings follows in its own order.
  constexpr std::size_t kOwnSettings = 23;
  Json out = emptyObjectFor(kOwnSettings + raw.size());
  out["mixed-port"] = patch.mixedPort;
  out["port"] = patch.port;
  out["socks-port"] = patch.socksPort;
  out["redir-port"] = patch.redirPort;
  out["tproxy-port"] = patch.tproxyPort;
  out["mode"] = JsonCodec<Mode>::write(patch.mode);
  out["log-level"] = JsonCodec<LogLevel>::write(patch.logLevel);
  out["allow-lan"] = patch.allowLan;
  out["ipv6"] = patch.ipv6;
  out["find-process-mode"] = JsonCodec<FindProcessMode>::write(patch.findProcessMode);
  out["keep-alive-interval"] = patch.keepAliveInterval;
  out["unified-delay"] = patch.unifiedDelay;
  out["tcp-concurrent"] = patch.tcpConcurrent;
  out["tun"] = toJson(patch.tun);
  out["geox-url"] = JsonCodec<OrderedMap<QString>>::write(patch.geoXUrl.raw());
  out["geodata-loader"] = JsonCodec<GeodataLoader>::write(patch.geodataLoader);
  out["geo-auto-update"] = patch.geoAutoUpdate;
  out["geo-update-interval"] = patch.geoUpdateInterval;
  const QString ua = patch.globalUa ? patch.globalUa->trimmed() : QString();
  out["global-ua"] = toStd(ua.isEmpty() ? state.defaultUA : ua);
  out["external-controller"] = JsonCodec<ExternalControllerStatus>::write(patch.externalController);
  out["secret"] = patch.externalController == ExternalControllerStatus::open ? toStd(controllerSecret) : std::string();

  Json hosts = raw.contains("hosts") && raw["hosts"].is_object() ? raw["hosts"] : Json::object();
  for (const auto& [host, address] : patch.hosts) hosts[toStd(host)] = toStd(address);
  out["hosts"] = std::move(hosts);

  // raw is this function's own copy: its values move into place.
  for (auto it = raw.begin(); it != raw.end(); ++it)
    if (!out.contains(it.key())) out[it.key()] = std::move(it.value());

  placeProviderCaches(out, "proxy-providers", state.profilesPath, state.profileId);
  placeProviderCaches(out, "rule-providers", state.profilesPath, state.profileId);
  applyDnsSection(out, patch.dns, patch.hosts, state.overrideDns, state.appendSystemDns);

  // Both branches write the rules anew, so the profile's own move out of the way.
  Json profileRules = Json::array();
  if (const auto it = out.find("rules"); it != out.end() && it->is_array()) profileRules = std::move(*it);
  if (overwriteType == OverwriteType::custom) {
    // A custom profile brings its own groups and rules.
    Json groups = Json::array();
    for (const auto& g : state.proxyGroups) groups.push_back(engineGroupJson(g));
    out["proxy-groups"] = std::move(groups);
    out["rules"] = knownTargetRuleLines(out, state.rules, leftOut);
  } else {
    Json rules = knownTargetRuleLines(out, state.addedRules, leftOut);
    rules.get_ref<Json::array_t&>().reserve(rules.size() + profileRules.size());
    for (auto& r : profileRules) rules.push_back(std::move(r));
    out["rules"] = std::move(rules);
  }
  return out;
}

Json rawDocument(const OrderedMap<Json>& rawConfig) {
  Json raw = emptyObjectFor(rawConfig.size());
  for (const auto& [k, v] : rawConfig) raw[toStd(k)] = v;
  return raw;
}
Json rawDocument(OrderedMap<Json>&& rawConfig) {
  Json raw = emptyObjectFor(rawConfig.size());
  for (auto& [k, v] : rawConfig) raw[toStd(k)] = std::move(v);
  rawConfig = {};
  return raw;
}

}  // namespace

Json makeRealProfile(const MakeRealProfileState& state, OverwriteType overwriteType, const QString& controllerSecret,
                     std::vector<LeftOutRule>* leftOut) {
  return makeRealProfileFrom(rawDocument(state.rawConfig), state, overwriteType, controllerSecret, leftOut);
}

Json makeRealProfile(MakeRealProfileState&& state, OverwriteType overwriteType, const QString& controllerSecret,
                     std::vector<LeftOutRule>* leftOut) {
  Json raw = rawDocument(std::move(state.rawConfig));
  return makeRealProfileFrom(std::move(raw), state, overwriteType, controllerSecret, leftOut);
}

QString toYaml(const Json& doc) { return QString::fromUtf8(writeYaml(doc)); }

QByteArray toYamlUtf8(const Json& doc) { return writeYaml(doc); }

}  // namespace qor::engine
