#pragma once
// The stand-in's reading of a configuration document, with the engine's own
// refusals: unknown proxy, group and rule kinds, group kinds in another letter
// case, empty groups, and rules or group members naming something that is neither
// a proxy, a group nor one of the engine's built-in outbounds. The error texts
// follow the engine's wording.

#include <optional>

#include <QMap>
#include <QString>
#include <QStringList>

#include "base/record.h"

namespace standin {

struct ProxyDef {
  QString name, type, server;
  quint16 port = 0;
  QString username, password;  // socks5 and http nodes
  QString delay;  // "hang" or "error" make delay tests misbehave on purpose; a number answers after that many ms
};

struct GroupDef {
  QString name, type;  // type in the engine's runtime naming ("Selector", "URLTest", ...)
  QStringList members;
  QStringList providers;  // named by `use`; the stand-in loads none of them
  QString url, icon;
  bool hidden = false;
  // Whether the engine reports a current member (`now`) for this kind of group.
  bool hasNow() const { return type != QStringLiteral("LoadBalance") && type != QStringLiteral("Relay"); }
};

// One rule line as the engine reads it.
struct RuleDef {
  QString kind;     // upper case: "DOMAIN-SUFFIX"
  QString payload;  // empty for MATCH
  QString target;
  QStringList options;  // "no-resolve", "src"
};

struct Config {
  QMap<QString, ProxyDef> proxies;
  QStringList proxyOrder;
  QList<GroupDef> groups;
  QList<RuleDef> rules;
  int mixedPort = 7890;
  QString mode = QStringLiteral("rule");
  bool allowLan = false;
  QString externalController;  // "" keeps the controller closed
  QString secret;
  // The download link of each geo-data file by its key ("mmdb", "asn", "geoip", "geosite").
  QMap<QString, QString> geoXUrl;
};

// The engine's outbounds that every configuration has without naming them.
const QStringList& builtInOutbounds();
// The test URL an automatic group without its own `url` gets.
inline const QString kDefaultGroupTestUrl = QStringLiteral("https://www.gstatic.com/generate_204");

// Reads a configuration document; throws with the reader's or the engine's text.
Config readConfig(const QByteArray& yaml);
qor::Json yamlToJson(const QByteArray& yaml);

// Splits a rule line into its parts the way the engine does: fields trimmed, a
// parenthesised payload of logic rules and the payload of regex rules kept whole.
// Throws with the engine's text for a line it cannot read.
RuleDef parseRuleLine(const QString& line);

// The name the engine gives a matched rule in its connections ("DomainSuffix").
QString engineRuleName(const QString& kind);

// Whether a rule matches a connection to host:port.
bool ruleMatches(const RuleDef& rule, const QString& host, quint16 port);

}  // namespace standin
