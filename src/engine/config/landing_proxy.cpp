/*
 * Turns the stored landing-proxy text into a store and back, and rewrites a profile document so
 * that its proxies gain chained copies. A setup reads the store, asks it for the active item and,
 * if there is one, passes that item to the injection, which edits the document in place. Reading
 * tolerates bad input by dropping what it cannot use, so a damaged text leaves no active item
 * rather than an exception.
 */
#include "engine/config/landing_proxy.h"

#include <map>

#include "base/clock.h"
#include "common/print.h"

namespace qor::engine {

namespace {
const std::string kGlobal = "GLOBAL";
const std::string kDirect = "DIRECT";
const std::string kReject = "REJECT";
}  // namespace

QString nowMillisText() { return QString::number(clock().nowMillis()); }

std::optional<LandingProxyItem> LandingProxyStore::active() const {
  if (!activeId || activeId->isEmpty()) return std::nullopt;
  // The first item with the active id decides: if its address is empty the result is none, even if
  // a later item repeats the id.
  for (const auto& item : items)
    if (item.id == *activeId) return item.ip.isEmpty() ? std::nullopt : std::optional(item);
  return std::nullopt;
}

LandingProxyStore readLandingStore(const std::optional<QString>& text) {
  LandingProxyStore store;
  if (!text || text->isEmpty()) return store;
  Json doc;
  try {
    doc = Json::parse(text->toStdString());
  } catch (const nlohmann::json::exception&) {
    CommonPrint::log(QStringLiteral("landing proxy store is not JSON"), LogLevel::warning);
    return store;
  }
  if (!doc.is_object()) return store;
  // An activeId that is null or not a string stays unset, so the items still load but none is
  // active.
  if (const auto a = doc.find("activeId"); a != doc.end() && a->is_string())
    store.activeId = toQString(a->get<std::string>());
  const auto items = doc.find("items");
  if (items == doc.end() || !items->is_array()) return store;
  int index = 0;
  for (const auto& element : *items) {
    if (auto item = tryFromJson<LandingProxyItem>(element))
      store.items.push_back(std::move(*item));
    else
      CommonPrint::log(QStringLiteral("landing proxy item %1 skipped: unreadable").arg(index), LogLevel::warning);
    ++index;
  }
  return store;
}

QString writeLandingStore(const LandingProxyStore& store) {
  Json doc = Json::object();
  doc["activeId"] = store.activeId ? Json(toStd(*store.activeId)) : Json();
  Json items = Json::array();
  for (const auto& item : store.items) items.push_back(toJson(item));
  doc["items"] = std::move(items);
  return toQString(doc.dump());
}

void injectLandingProxy(Json& raw, const LandingProxyItem& item) {
  auto proxies = raw.find("proxies");
  if (proxies == raw.end() || !proxies->is_array()) return;
  const std::string label = toStd(item.label.isEmpty() ? kLandingDefaultLabel : item.label);
  std::map<std::string, std::string> copyOf;
  Json copies = Json::array();
  Json copyNames = Json::array();
  for (const auto& p : *proxies) {
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) continue;
    const std::string name = p["name"].get<std::string>();
    // The first proxy of a name wins, since groups refer to proxies by name alone.
    if (name.empty() || copyOf.contains(name)) continue;
    const std::string chained = name + " → " + label;
    Json c = Json::object();
    c["name"] = chained;
    c["type"] = toStd(item.protocol.isEmpty() ? QStringLiteral("socks5") : item.protocol);
    c["server"] = toStd(item.ip);
    c["port"] = item.port > 0 ? item.port : 1080;
    // With label "L", proxy "A" gives a copy "A → L" that dials through "A", so the original must
    // stay in the list.
    c["dialer-proxy"] = name;
    if (!item.username.isEmpty()) c["username"] = toStd(item.username);
    if (!item.password.isEmpty()) c["password"] = toStd(item.password);
    copyOf.emplace(name, chained);
    copies.push_back(std::move(c));
    copyNames.push_back(chained);
  }
  if (copies.empty()) return;
  // Appended only after the loop above, because growing the array while iterating it would
  // invalidate the iterators.
  for (auto& c : copies) proxies->push_back(std::move(c));

  // Inserting a missing key can move the entries of raw, so the proxies iterator must not be used
  // from here on.
  Json& groups = raw["proxy-groups"];
  if (!groups.is_array()) groups = Json::array();
  bool hasGlobal = false;
  for (auto& g : groups) {
    if (!g.is_object()) continue;
    Json& members = g["proxies"];
    if (g.value("name", Json()) == Json(kGlobal)) {
      hasGlobal = true;
      Json rebuilt = copyNames;
      rebuilt.push_back(kDirect);
      if (members.is_array())
        for (const auto& m : members)
          if (m == Json(kReject)) rebuilt.push_back(m);
      members = std::move(rebuilt);
      continue;
    }
    if (!members.is_array()) {
      // The lookup by key above adds a null when the group has no such list; it is removed again
      // here.
      if (members.is_null()) g.erase("proxies");
      continue;
    }
    // Names without a copy, such as "DIRECT" or another group, stay: ["A", "DIRECT"] becomes ["A →
    // L", "DIRECT"].
    for (auto& m : members)
      if (m.is_string())
        if (const auto it = copyOf.find(m.get<std::string>()); it != copyOf.end()) m = it->second;
  }
  if (!hasGlobal) {
    Json members = copyNames;
    members.push_back(kDirect);
    groups.push_back({{"name", kGlobal}, {"type", "select"}, {"proxies", std::move(members)}});
  }
}

}  // namespace qor::engine
