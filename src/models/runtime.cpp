#include "models/runtime.h"

#include <QStringList>

#include <algorithm>

#include "base/ids.h"
#include "common/time_ext.h"

namespace qor {

QString logDateTimeNow() { return DateTimeExtension::showFull(currentDateTime()); }

Log Log::app(const QString& payload) { return Log{LogLevel::info, payload, logDateTimeNow()}; }

QString Traffic::trayTitle() const {
  return NumExt::shortTraffic(up).show() + QStringLiteral("/s\n") + NumExt::shortTraffic(down).show() +
         QStringLiteral("/s");
}

QString Traffic::desc() const {
  return NumExt::traffic(up).show() + QStringLiteral(" \u2191 ") + NumExt::traffic(down).show() +
         QStringLiteral(" \u2193");
}

QString TrackerInfo::progressText() const {
  QString text = metadata.process;
  if (metadata.uid != 0) text += u'(' + QString::number(metadata.uid) + u')';
  return text.trimmed();
}

QString Group::getCurrentSelectedName(const QString& proxyName) const {
  if (GroupTypeExtension::isComputedSelected(type)) return now && !now->isEmpty() ? *now : proxyName;
  if (!proxyName.isEmpty()) return proxyName;
  return now.value_or(QString());
}

std::optional<Group> GroupsExt::getGroup(const std::vector<Group>& groups, const QString& name) {
  auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == name; });
  if (it == groups.end()) return std::nullopt;
  return *it;
}

QString StringNullExt::takeFirstValid(const std::optional<QString>& text,
                                      const std::vector<std::optional<QString>>& fallbacks) {
  if (text && !text->trimmed().isEmpty()) return text->trimmed();
  for (const auto& f : fallbacks)
    if (f && !f->trimmed().isEmpty()) return f->trimmed();
  return QString();
}

int DelayState::compareTo(const DelayState& other) const {
  auto kind = [](int d) { return d > 0 ? 0 : d == 0 ? 1 : 2; };
  if (kind(delay) != kind(other.delay)) return kind(delay) < kind(other.delay) ? -1 : 1;
  if (delay != other.delay) return delay < other.delay ? -1 : 1;
  if (group == other.group) return 0;
  return group ? -1 : 1;
}

Script Script::create(const QString& label) { return Script{snowflake().id(), label, currentDateTime()}; }

bool isBuiltinUntestableProxy(const Proxy& proxy) {
  static const QStringList builtIn = {QStringLiteral("DIRECT"), QStringLiteral("REJECT"), QStringLiteral("REJECT-DROP"),
                                      QStringLiteral("PASS"), QStringLiteral("COMPATIBLE")};
  return builtIn.contains(proxy.name.toUpper());
}

bool isGroupProxy(const Proxy& proxy) {
  for (const auto& e : enumEntries<GroupType>())
    if (proxy.type == QLatin1StringView(e.name.data(), qsizetype(e.name.size()))) return true;
  return false;
}

std::vector<Proxy> selectableDelayTestProxies(const std::vector<Proxy>& proxies) {
  std::vector<Proxy> out;
  for (const auto& p : proxies)
    if (!isGroupProxy(p) && !isBuiltinUntestableProxy(p)) out.push_back(p);
  return out;
}

std::optional<Group> preferredDelayTestGroup(const std::optional<QString>& name, const std::vector<Group>& groups) {
  if (groups.empty()) return std::nullopt;
  if (name && !name->isEmpty())
    for (const auto& g : groups)
      if (g.name == *name) return g;
  return groups.front();
}

}  // namespace qor
