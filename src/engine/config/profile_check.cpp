/*
 * Finds the first fault of a profile and words it for the user. Size is tested first, then the
 * text is parsed, then the proxies are walked in document order, and the walk ends at the first
 * fault. The result carries a kind plus the offending texts, which a separate step turns into a
 * message, so checking needs no language.
 */
#include "engine/config/profile_check.h"

#include <set>
#include <string>

#include <yaml-cpp/yaml.h>

#include "l10n/app_localizations.h"
#include "models/profile.h"

namespace qor::engine {

namespace {

// A port is a whole number written as such (no sign, fraction or exponent) from 1 to 65535.
bool validPort(const YAML::Node& port) {
  if (!port.IsScalar()) return false;
  const std::string& text = port.Scalar();
  // Five digits at most keep std::stoi from overflowing: "70000" gets through here and fails the
  // range below.
  if (text.empty() || text.size() > 5) return false;
  for (const char ch : text)
    if (ch < '0' || ch > '9') return false;
  const int n = std::stoi(text);
  return n >= 1 && n <= 65535;
}

// A list or map is put in flow style to be quoted inside a message, as in [1, 2].
QString shown(const YAML::Node& node) {
  if (node.IsScalar()) return QString::fromStdString(node.Scalar());
  YAML::Emitter out;
  out << YAML::Flow << node;
  return QString::fromUtf8(out.c_str());
}

}  // namespace

std::optional<ProfileFault> profileFault(const QByteArray& plain) {
  using Kind = ProfileFault::Kind;
  if (plain.size() > kMaxProfileBytes) return ProfileFault{Kind::tooLarge, {}, {}};
  YAML::Node root;
  try {
    root = YAML::Load(plain.toStdString());
  } catch (const YAML::Exception&) {
    return ProfileFault{Kind::unreadable, {}, {}};
  }
  if (!root.IsMap()) return ProfileFault{Kind::unreadable, {}, {}};
  const YAML::Node proxies = root["proxies"];
  // A profile without proxies is no fault.
  if (!proxies || proxies.IsNull()) return std::nullopt;
  if (!proxies.IsSequence()) return ProfileFault{Kind::unreadable, {}, {}};
  std::set<std::string> names;
  for (const YAML::Node& proxy : proxies) {
    if (!proxy.IsMap()) continue;
    const YAML::Node name = proxy["name"];
    const QString label = name ? shown(name) : QString();
    // insert() gives false for a name already seen; names that are not scalars are not compared.
    if (name && name.IsScalar() && !names.insert(name.Scalar()).second)
      return ProfileFault{Kind::duplicateName, label, {}};
    const YAML::Node port = proxy["port"];
    // A missing port passes, but an empty "port:" is a null node, not a scalar, and is refused.
    if (port && !validPort(port)) return ProfileFault{Kind::badPort, label, shown(port)};
  }
  return std::nullopt;
}

QString refusalText(const ProfileFault& fault) {
  const AppLocalizations& l = AppLocalizations::current();
  switch (fault.kind) {
    case ProfileFault::Kind::tooLarge:
      return l.profileTooLarge(int(kMaxProfileBytes / (1024 * 1024)));
    case ProfileFault::Kind::unreadable:
      return l.profileParseErrorDesc();
    case ProfileFault::Kind::duplicateName:
      return l.profileDuplicateProxyName(fault.proxy);
    case ProfileFault::Kind::badPort:
      return l.profileProxyPortInvalid(fault.proxy, fault.port);
  }
  // Reached only by a kind outside the enum.
  return l.profileParseErrorDesc();
}

}  // namespace qor::engine
