/*
 * Turns YAML configuration text into a checked Config, and tests parsed rules against a host and
 * port. readConfig takes the plain settings first, then proxies, groups and rules, because each of
 * these steps checks names against what the earlier ones stored in the same Config. The first
 * problem throws, so a caller gets either a complete Config or an exception. yamlToJson is a
 * separate path that converts any YAML without these checks.
 */
#include "engine_config.h"

#include <yaml-cpp/yaml.h>

#include <QHostAddress>
#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

namespace standin {

using qor::Json;

namespace {

[[noreturn]] void refuse(const QString& text) { throw std::runtime_error(text.toStdString()); }

// A missing key and a value that is a list or map both give an empty string, so callers need a
// single isEmpty test for a required field.
QString text(const YAML::Node& n, const char* key) {
  const auto v = n[key];
  return v && v.IsScalar() ? QString::fromStdString(v.as<std::string>()) : QString();
}

bool flag(const YAML::Node& n, const char* key) {
  const auto v = n[key];
  // The fallback argument makes a scalar that is no boolean count as false instead of throwing.
  return v && v.IsScalar() && v.as<bool>(false);
}

QStringList textList(const YAML::Node& n, const char* key) {
  QStringList out;
  // Anything but a sequence gives an empty list, but an element that is itself a list or map
  // throws from the conversion.
  if (const auto list = n[key]; list && list.IsSequence())
    for (const auto& e : list) out << QString::fromStdString(e.as<std::string>());
  return out;
}

// The group kinds, spelled exactly as the engine wants them (lower case).
QString runtimeGroupType(const QString& t) {
  static const QMap<QString, QString> names{{"select", "Selector"},
                                            {"url-test", "URLTest"},
                                            {"fallback", "Fallback"},
                                            {"load-balance", "LoadBalance"},
                                            {"relay", "Relay"}};
  // The lookup is case-sensitive. An unknown kind gives an empty string, which readGroups reports
  // as an unsupported type.
  return names.value(t);
}

// Expects the mapped name, not the configured spelling: "URLTest" is true, "url-test" is false.
bool isAutomatic(const QString& runtimeType) {
  return runtimeType == QStringLiteral("URLTest") || runtimeType == QStringLiteral("Fallback") ||
         runtimeType == QStringLiteral("LoadBalance");
}

const QSet<QString>& proxyTypes() {
  static const QSet<QString> types{"ss",     "ssr",   "vmess", "vless",    "trojan",    "socks5",
                                   "http",   "snell", "tuic",  "hysteria", "hysteria2", "wireguard",
                                   "direct", "dns",   "ssh",   "mieru",    "anytls"};
  return types;
}

// Rule kinds with their connection names.
const QMap<QString, QString>& ruleNames() {
  // The keys double as the list of kinds parseRuleLine accepts, so a kind missing here is refused
  // at load. Being listed does not mean ruleMatches can evaluate it. IP-CIDR and IP-CIDR6 share
  // one connection name.
  static const QMap<QString, QString> names{
      {"DOMAIN", "Domain"},
      {"DOMAIN-SUFFIX", "DomainSuffix"},
      {"DOMAIN-KEYWORD", "DomainKeyword"},
      {"DOMAIN-REGEX", "DomainRegex"},
      {"DOMAIN-WILDCARD", "DomainWildcard"},
      {"GEOSITE", "GeoSite"},
      {"GEOIP", "GeoIP"},
      {"SRC-GEOIP", "SrcGeoIP"},
      {"IP-ASN", "IPASN"},
      {"SRC-IP-ASN", "SrcIPASN"},
      {"IP-CIDR", "IPCIDR"},
      {"IP-CIDR6", "IPCIDR"},
      {"SRC-IP-CIDR", "SrcIPCIDR"},
      {"IP-SUFFIX", "IPSuffix"},
      {"SRC-IP-SUFFIX", "SrcIPSuffix"},
      {"SRC-PORT", "SrcPort"},
      {"DST-PORT", "DstPort"},
      {"IN-PORT", "InPort"},
      {"IN-USER", "InUser"},
      {"IN-NAME", "InName"},
      {"IN-TYPE", "InType"},
      {"PROCESS-NAME", "Process"},
      {"PROCESS-PATH", "ProcessPath"},
      {"PROCESS-NAME-REGEX", "ProcessNameRegex"},
      {"PROCESS-PATH-REGEX", "ProcessPathRegex"},
      {"PROCESS-NAME-WILDCARD", "ProcessNameWildcard"},
      {"PROCESS-PATH-WILDCARD", "ProcessPathWildcard"},
      {"UID", "Uid"},
      {"NETWORK", "Network"},
      {"DSCP", "DSCP"},
      {"RULE-SET", "RuleSet"},
      {"AND", "AND"},
      {"OR", "OR"},
      {"NOT", "NOT"},
      {"SUB-RULE", "SubRules"},
      {"MATCH", "Match"},
  };
  return names;
}

// SUB-RULE belongs here because its payload is parenthesised like that of the three operators,
// though readRules resolves its target differently.
bool isLogic(const QString& kind) {
  return kind == QStringLiteral("AND") || kind == QStringLiteral("OR") || kind == QStringLiteral("NOT") ||
         kind == QStringLiteral("SUB-RULE");
}

bool isRegex(const QString& kind) { return kind.endsWith(QStringLiteral("-REGEX")); }

bool isOption(const QString& field) { return field == QStringLiteral("no-resolve") || field == QStringLiteral("src"); }

Json nodeToJson(const YAML::Node& n) {
  switch (n.Type()) {
    case YAML::NodeType::Map: {
      Json o = Json::object();
      for (const auto& kv : n) o[kv.first.as<std::string>()] = nodeToJson(kv.second);
      return o;
    }
    case YAML::NodeType::Sequence: {
      Json a = Json::array();
      for (const auto& e : n) a.push_back(nodeToJson(e));
      return a;
    }
    case YAML::NodeType::Scalar: {
      const std::string s = n.as<std::string>();
      // yaml-cpp gives quoted scalars the tag "!", so "7890" in quotes stays a string while a bare
      // 7890 becomes a number.
      if (n.Tag() == "!") return s;  // quoted
      long long i;
      bool b;
      double d;
      // The order matters: an integer also decodes as a double, so trying double first would turn
      // 7890 into a floating-point value. 1.5 fails the first test and passes the second, true
      // reaches the third, and other text falls through as a string.
      if (YAML::convert<long long>::decode(n, i)) return i;
      if (YAML::convert<double>::decode(n, d)) return d;
      if (YAML::convert<bool>::decode(n, b)) return b;
      return s;
    }
    default:
      return nullptr;
  }
}

void readProxies(const YAML::Node& root, Config& c) {
  const auto list = root["proxies"];
  if (!list) return;
  if (!list.IsSequence()) refuse(QStringLiteral("proxies: not a list"));
  for (const auto& p : list) {
    ProxyDef d{text(p, "name"),     text(p, "type"),     text(p, "server"),          0,
               text(p, "username"), text(p, "password"), text(p, "x-stand-in-delay")};
    // Every accepted entry adds one name and a bad one ends the load, so this count equals the
    // entry's zero-based position in the list.
    const int index = int(c.proxyOrder.size());
    if (d.name.isEmpty()) refuse(QStringLiteral("proxy %1: missing name").arg(index));
    if (d.type.isEmpty()) refuse(QStringLiteral("proxy %1: missing type").arg(index));
    if (!proxyTypes().contains(d.type))
      refuse(QStringLiteral("proxy %1: unsupport proxy type: %2").arg(index).arg(d.type));
    if (const auto port = p["port"]) {
      // Read as the 16-bit field it is: a value past it is refused, never wrapped.
      const long long value = port.as<long long>();
      if (value < 0 || value > 65535)
        refuse(QStringLiteral("proxy %1: port %2 is out of range").arg(d.name).arg(value));
      d.port = quint16(value);
    }
    // Groups and rules refer to outbounds by bare name, so a proxy may share a name neither with
    // another proxy nor with a built-in.
    if (c.proxies.contains(d.name) || builtInOutbounds().contains(d.name))
      refuse(QStringLiteral("proxy %1 is the duplicate name").arg(d.name));
    c.proxies.insert(d.name, d);
    // Keeps the file's order, which the include-all options of groups rely on.
    c.proxyOrder << d.name;
  }
}

void readGroups(const YAML::Node& root, Config& c) {
  const auto list = root["proxy-groups"];
  if (!list) return;
  if (!list.IsSequence()) refuse(QStringLiteral("proxy-groups: not a list"));
  // Just the provider names are gathered, to check the "use" lists below.
  QSet<QString> providers;
  if (const auto p = root["proxy-providers"]; p && p.IsMap())
    for (const auto& kv : p) providers.insert(QString::fromStdString(kv.first.as<std::string>()));
  QSet<QString> names;
  for (const auto& g : list) {
    GroupDef d;
    d.name = text(g, "name");
    // The configured spelling is kept apart from the mapped type so that the error can quote what
    // the user wrote.
    const QString type = text(g, "type");
    d.type = runtimeGroupType(type);
    d.url = text(g, "url");
    d.icon = text(g, "icon");
    d.hidden = flag(g, "hidden");
    if (d.name.isEmpty()) refuse(QStringLiteral("proxy group %1: missing name").arg(c.groups.size()));
    const QString at = QStringLiteral("proxy group %1: ").arg(d.name);
    if (d.type.isEmpty()) refuse(at + QStringLiteral("unsupported type: %1").arg(type));
    if (names.contains(d.name) || c.proxies.contains(d.name) || builtInOutbounds().contains(d.name))
      refuse(at + QStringLiteral("the duplicate name"));
    names.insert(d.name);
    d.members = textList(g, "proxies");
    // Explicit members keep their place and the remaining proxies follow in file order: with
    // proxies A, B, C and a group listing B, the result is B, A, C. Groups are not added this way.
    if (flag(g, "include-all") || flag(g, "include-all-proxies"))
      for (const auto& n : c.proxyOrder)
        if (!d.members.contains(n)) d.members << n;
    d.providers = textList(g, "use");
    const bool allProviders = flag(g, "include-all") || flag(g, "include-all-providers");
    for (const auto& p : d.providers)
      if (!providers.contains(p)) refuse(at + QStringLiteral("proxy provider %1 not found").arg(p));
    // Runs after the include-all expansion, so proxies pulled in that way count as members.
    // Including all providers satisfies the check only when at least one is declared.
    if (d.members.isEmpty() && d.providers.isEmpty() && !(allProviders && !providers.isEmpty()))
      refuse(at + QStringLiteral("`use` or `proxies` missing"));
    if (d.url.isEmpty() && isAutomatic(d.type)) d.url = kDefaultGroupTestUrl;
    c.groups << d;
  }
  // Members are checked in a second pass, once every group name is known, so a group may refer to
  // one declared further down.
  for (const auto& g : c.groups)
    for (const auto& m : g.members)
      if (!c.proxies.contains(m) && !builtInOutbounds().contains(m) && !names.contains(m))
        refuse(QStringLiteral("proxy group %1: proxy %2 not found").arg(g.name, m));
}

void readRules(const YAML::Node& root, Config& c) {
  const auto rules = root["rules"];
  if (!rules) return;
  if (!rules.IsSequence()) refuse(QStringLiteral("rules: not a list"));
  QSet<QString> ruleSets, subRules;
  if (const auto p = root["rule-providers"]; p && p.IsMap())
    for (const auto& kv : p) ruleSets.insert(QString::fromStdString(kv.first.as<std::string>()));
  if (const auto p = root["sub-rules"]; p && p.IsMap())
    for (const auto& kv : p) subRules.insert(QString::fromStdString(kv.first.as<std::string>()));
  // Reads c.proxies and c.groups, so both must be filled before rules are read. GLOBAL is accepted
  // as a rule target although it is not among the built-in names.
  auto isOutbound = [&](const QString& n) {
    if (c.proxies.contains(n) || builtInOutbounds().contains(n) || n == QStringLiteral("GLOBAL")) return true;
    for (const auto& g : c.groups)
      if (g.name == n) return true;
    return false;
  };
  int index = 0;
  for (const auto& r : rules) {
    const QString line = QString::fromStdString(r.as<std::string>());
    // Positions count from zero: an unknown target Foo in a third rule gives "rules[2] [MATCH,Foo]
    // error: proxy [Foo] not found".
    const QString at = QStringLiteral("rules[%1] [%2] error: ").arg(index++).arg(line);
    RuleDef rule;
    // parseRuleLine knows neither the position nor the whole list, so its message is caught and
    // thrown again with that prefix.
    try {
      rule = parseRuleLine(line);
    } catch (const std::exception& e) {
      refuse(at + QString::fromUtf8(e.what()));
    }
    // The target of a SUB-RULE names an entry under sub-rules, not an outbound, so the outbound
    // check must not run for it.
    if (rule.kind == QStringLiteral("SUB-RULE")) {
      if (!subRules.contains(rule.target)) refuse(at + QStringLiteral("sub-rule [%1] not found").arg(rule.target));
    } else if (!isOutbound(rule.target)) {
      refuse(at + QStringLiteral("proxy [%1] not found").arg(rule.target));
    }
    if (rule.kind == QStringLiteral("RULE-SET") && !ruleSets.contains(rule.payload))
      refuse(at + QStringLiteral("rule set [%1] not found").arg(rule.payload));
    c.rules << rule;
  }
}

// The IP address of a host text, none when it is a domain name.
std::optional<QHostAddress> addressOf(const QString& host) {
  QString h = host;
  // An IPv6 literal may come in brackets, which QHostAddress does not parse: "[::1]" becomes
  // "::1".
  if (h.startsWith(u'[') && h.endsWith(u']')) h = h.mid(1, h.size() - 2);
  const QHostAddress a(h);
  if (a.isNull()) return std::nullopt;
  return a;
}

bool isPrivate(const QHostAddress& a) {
  if (a.isLoopback() || a.isLinkLocal() || a.isUniqueLocalUnicast() || a.isSiteLocal()) return true;
  for (const char* net : {"10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16", "100.64.0.0/10"})
    if (a.isInSubnet(QHostAddress::parseSubnet(QString::fromLatin1(net)))) return true;
  return false;
}

}  // namespace

// These names are reserved: readProxies and readGroups refuse them as new names, while group
// members and rule targets may use them.
const QStringList& builtInOutbounds() {
  static const QStringList names{QStringLiteral("DIRECT"), QStringLiteral("REJECT"), QStringLiteral("REJECT-DROP"),
                                 QStringLiteral("PASS"), QStringLiteral("COMPATIBLE")};
  return names;
}

// Malformed YAML throws from the loader; an empty document becomes a JSON null.
Json yamlToJson(const QByteArray& yaml) { return nodeToJson(YAML::Load(yaml.toStdString())); }

RuleDef parseRuleLine(const QString& line) {
  QStringList fields = line.split(u',');
  for (auto& f : fields) f = f.trimmed();
  RuleDef r;
  // Upper-casing makes the kind case-insensitive, and later comparisons, here and in ruleMatches,
  // depend on it.
  r.kind = fields.value(0).toUpper();
  if (!ruleNames().contains(r.kind))
    throw std::runtime_error("unsupported rule type: " + fields.value(0).toStdString());
  // MATCH has no payload, so its target sits one field earlier than in the other kinds.
  if (r.kind == QStringLiteral("MATCH")) {
    if (fields.size() < 2 || fields[1].isEmpty()) throw std::runtime_error("missing proxy");
    r.target = fields[1];
    return r;
  }
  int next = 2;  // index of the field after the payload
  if (isLogic(r.kind)) {
    // The payload is one parenthesised list that holds commas itself.
    int depth = 0, i = 1;
    QStringList payload;
    // Joins fields until the parentheses balance. For "AND,((DOMAIN,a.com),(NETWORK,udp)),DIRECT"
    // the depth after each field is 2, 1, 2, 0, so the loop stops at field 4 and the target is
    // field 5.
    for (; i < fields.size(); ++i) {
      payload << fields[i];
      depth += int(fields[i].count(u'(')) - int(fields[i].count(u')'));
      if (depth <= 0) break;
    }
    // A positive depth means the list was never closed and a negative one means a surplus bracket.
    // The last test catches a payload such as "x", which balances at zero without being a list.
    if (depth != 0 || payload.isEmpty() || !payload.first().startsWith(u'('))
      throw std::runtime_error("logic rule payload format error");
    r.payload = payload.join(u',');
    next = i + 1;
  } else if (isRegex(r.kind)) {
    // Everything between the kind and the target is the expression, commas included.
    int end = int(fields.size());
    while (end > 2 && isOption(fields[end - 1])) --end;
    // With trailing options dropped, end is one past the target.
    // "DOMAIN-REGEX,^a{1,3}$,Proxy,no-resolve" splits into five fields and end becomes 4: fields 1
    // and 2 are joined back into "^a{1,3}$" and field 3 is the target.
    if (end < 3) throw std::runtime_error("missing proxy");
    r.payload = fields.mid(1, end - 2).join(u',');
    next = end - 1;
    // Checked here so that a broken expression stops the load, since ruleMatches compiles the
    // payload again without testing it.
    if (!QRegularExpression(r.payload).isValid()) throw std::runtime_error("invalid regex: " + r.payload.toStdString());
  } else {
    // value() gives an empty string when the field is absent, so a bare "DOMAIN" ends in the
    // missing payload error below.
    r.payload = fields.value(1);
  }
  if (r.payload.isEmpty()) throw std::runtime_error("missing payload");
  if (next >= fields.size() || fields[next].isEmpty()) throw std::runtime_error("missing proxy");
  r.target = fields[next];
  // Whatever follows the target is kept unchecked; with nothing left the list is empty.
  r.options = fields.mid(next + 1);
  return r;
}

// Expects the upper-case kind that parseRuleLine stores; any other text gives an empty string.
QString engineRuleName(const QString& kind) { return ruleNames().value(kind); }

bool ruleMatches(const RuleDef& r, const QString& host, quint16 port) {
  const QString& k = r.kind;
  // This splits the kinds in two: domain rules need a host that is not an IP literal, address
  // rules need one that is. Names are not resolved, so an IP-CIDR rule cannot match a domain host.
  const auto address = addressOf(host);
  if (k == QStringLiteral("MATCH")) return true;
  if (k == QStringLiteral("DOMAIN")) return !address && host.compare(r.payload, Qt::CaseInsensitive) == 0;
  // The added dot keeps matches on label borders: "example.com" matches itself and "a.example.com"
  // but not "notexample.com".
  if (k == QStringLiteral("DOMAIN-SUFFIX"))
    return !address &&
           (host.compare(r.payload, Qt::CaseInsensitive) == 0 || host.endsWith(u'.' + r.payload, Qt::CaseInsensitive));
  if (k == QStringLiteral("DOMAIN-KEYWORD")) return !address && host.contains(r.payload, Qt::CaseInsensitive);
  // Finds the expression anywhere in the host unless it carries its own anchors, and respects
  // case, unlike the other domain kinds.
  if (k == QStringLiteral("DOMAIN-REGEX")) return !address && QRegularExpression(r.payload).match(host).hasMatch();
  if (k == QStringLiteral("IP-CIDR") || k == QStringLiteral("IP-CIDR6"))
    return address && address->isInSubnet(QHostAddress::parseSubnet(r.payload));
  // Without a geo database only the engine's own "LAN" country is known.
  if (k == QStringLiteral("GEOIP"))
    return address && r.payload.compare(QStringLiteral("LAN"), Qt::CaseInsensitive) == 0 && isPrivate(*address);
  // Compared as text, so port 443 matches just the payload "443".
  if (k == QStringLiteral("DST-PORT")) return r.payload == QString::number(port);
  // Kinds that are accepted by the parser but not evaluated above, such as the logic and process
  // rules, end here as no match.
  return false;
}

Config readConfig(const QByteArray& yaml) {
  const YAML::Node root = YAML::Load(yaml.toStdString());
  // An empty document loads as a null node, so it is refused here too.
  if (!root.IsMap()) refuse(QStringLiteral("configuration is not a map"));
  Config c;
  // An absent key leaves the Config default in place, while a present value of the wrong type
  // throws.
  if (const auto p = root["mixed-port"]) c.mixedPort = p.as<int>();
  if (const auto m = root["mode"]) c.mode = QString::fromStdString(m.as<std::string>()).toLower();
  if (const auto a = root["allow-lan"]) c.allowLan = a.as<bool>();
  if (const auto e = root["external-controller"]) c.externalController = QString::fromStdString(e.as<std::string>());
  if (const auto s = root["secret"]) c.secret = QString::fromStdString(s.as<std::string>());
  if (const auto g = root["geox-url"]; g && g.IsMap())
    for (const auto& entry : g)
      c.geoXUrl.insert(QString::fromStdString(entry.first.as<std::string>()).toLower(),
                       QString::fromStdString(entry.second.as<std::string>()));
  // Keep this order: groups look up proxies, and rules look up both.
  readProxies(root, c);
  readGroups(root, c);
  readRules(root, c);
  return c;
}

}  // namespace standin
