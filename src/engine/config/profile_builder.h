#pragma once
// The engine configuration the application generates from a profile: the profile
// as the engine read it, with the patched settings laid over it, the rules of its
// overwrite type and the DNS section by its rules. Pure functions of their input,
// so they run on a background worker.

#include <optional>
#include <vector>

#include <QString>

#include "base/record.h"
#include "models/clash_config.h"
#include "models/setup_state.h"

namespace qor::engine {

// The resolver the engine falls back to when a profile brings no DNS of its own.
inline const QString kSystemDns = QStringLiteral("system://");

// Splits a nameserver-policy value on runs of ",", blanks and ";": a list when
// that gives more than one entry, else the text as it is.
Json splitPolicyValue(const QString& value);

// Writes the DNS section of raw: the application's section replaces the profile's
// when the override is on or the profile's DNS is not enabled ("system://" added
// then), policy values split, hosts forcing "use-hosts".
void applyDnsSection(Json& raw, const Dns& appDns, const OrderedMap<QString>& appHosts, bool overrideDns,
                     bool appendSystemDns);

// The engine form of a proxy group: its engine keys only, unset ones left out.
Json engineGroupJson(const ProxyGroup& group);
// The engine lines of the rules that have what the engine needs, in order.
Json engineRuleLines(const std::vector<Rule>& rules);

// A rule of the application that the generation left out, and the target it named
// that the configuration does not have.
struct LeftOutRule {
  QString line;
  QString target;
  bool subRule = false;  // the target names a sub-rule
  bool operator==(const LeftOutRule&) const = default;
};

// The whole generated configuration. Rules by the overwrite type: a custom profile
// runs its own groups and rules; the others get the added rules in front of the
// profile's (a script has already had its say in rawConfig). An added or custom
// rule whose target is neither a proxy nor a group of the configuration nor one of
// the engine's own outbounds is left out (the engine would refuse the whole
// configuration for it) and reported in leftOut. controllerSecret is written when
// the external controller is open.
Json makeRealProfile(const MakeRealProfileState& state, OverwriteType overwriteType, const QString& controllerSecret,
                     std::vector<LeftOutRule>* leftOut = nullptr);
// The same, taking the profile's document out of state instead of copying it (a
// large profile is megabytes of JSON); state.rawConfig is left empty.
Json makeRealProfile(MakeRealProfileState&& state, OverwriteType overwriteType, const QString& controllerSecret,
                     std::vector<LeftOutRule>* leftOut = nullptr);

// A YAML document of a JSON value, keys in their order, texts quoted.
QString toYaml(const Json& doc);
// The same document as UTF-8 bytes, as it is stored: a large configuration is
// megabytes, which need not pass through a text of two bytes a character.
QByteArray toYamlUtf8(const Json& doc);

}  // namespace qor::engine
