#include "models/clash_config.h"

#include <algorithm>

namespace qor {

namespace {
constexpr const char* kEngineKeys[] = {"mmdb", "asn", "geoip", "geosite"};

template <class R>
R readOrDefault(const Json& json) {
  if (json.is_null()) return R{};
  return tryFromJson<R>(json).value_or(R{});
}

// The resource named by a geo-data key, or none.
std::optional<GeoResource> geoResourceOfKey(const QString& key) {
  if (key == u"mmdb") return GeoResource::MMDB;
  if (key == u"asn") return GeoResource::ASN;
  if (key == u"geoip" || key == u"geo-ip") return GeoResource::GEOIP;
  if (key == u"geosite" || key == u"geo-site") return GeoResource::GEOSITE;
  return std::nullopt;
}
}  // namespace

Tun Tun::safeFormJson(const Json& json) { return readOrDefault<Tun>(json); }

Tun Tun::getRealTun(RouteMode /*routeMode*/) const {
  Tun real = *this;
  real.autoRoute = true;
  real.routeAddress.clear();
  return real;
}

Dns Dns::safeDnsFromJson(const Json& json) { return readOrDefault<Dns>(json); }

GeoXUrlMap GeoXUrlMap::defaults() {
  GeoXUrlMap map;
  for (std::size_t i = 0; i < enumCount<GeoResource>(); ++i)
    map.entries_.emplace_back(enumAt<GeoResource>(i), ModelDefaults::geoXUrl(kEngineKeys[i]));
  return map;
}

std::optional<QString> GeoXUrlMap::value(GeoResource resource) const {
  for (const auto& [r, url] : entries_)
    if (r == resource) return url;
  return std::nullopt;
}

OrderedMap<QString> GeoXUrlMap::raw() const {
  OrderedMap<QString> out;
  for (const auto& [resource, url] : entries_) out.insert(geoResourceEngineKey(resource), url);
  return out;
}

GeoXUrlMap GeoXUrlMap::copyWithResource(GeoResource resource, const QString& url) const {
  GeoXUrlMap copy = *this;
  auto it =
      std::find_if(copy.entries_.begin(), copy.entries_.end(), [&](const Entry& e) { return e.first == resource; });
  if (it != copy.entries_.end())
    it->second = url;
  else
    copy.entries_.emplace_back(resource, url);
  return copy;
}

bool operator==(const GeoXUrlMap& a, const GeoXUrlMap& b) {
  if (a.entries_.size() != b.entries_.size()) return false;
  return std::all_of(a.entries_.begin(), a.entries_.end(),
                     [&](const GeoXUrlMap::Entry& e) { return b.value(e.first) == e.second; });
}

GeoXUrlMap geoXUrlFromJson(const Json& json) {
  GeoXUrlMap map = GeoXUrlMap::defaults();
  if (!json.is_object()) return map;
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) continue;
    const auto resource = geoResourceOfKey(toQString(it.key()));
    if (!resource) continue;
    map = map.copyWithResource(*resource, toQString(it->get<std::string>()));
  }
  return map;
}

QString geoResourceEngineKey(GeoResource resource) { return QString::fromLatin1(kEngineKeys[enumIndex(resource)]); }

GeoResource GeoResourceExt::fromJson(const QString& text) {
  if (auto r = geoResourceOfKey(text)) return *r;
  jsonFail("Invalid argument (value): Invalid geo resource: " + text.toStdString());
}

QString GeoResourceExt::updatingKey(GeoResource resource) {
  const auto name = enumName(resource);
  return QStringLiteral("geo_resource_") + QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QString TextForm<GeoXUrlMap>::text(const GeoXUrlMap& m) {
  QString out(u'{');
  bool first = true;
  for (const auto& [resource, url] : m.entries()) {
    if (!first) out += QStringLiteral(", ");
    out += enumText(resource) + QStringLiteral(": ") + url;
    first = false;
  }
  return out + u'}';
}

std::size_t HashOf<GeoXUrlMap>::hash(const GeoXUrlMap& m) {
  std::size_t h = 0;
  for (const auto& [resource, url] : m.entries()) h += hashCombine(hashOf(resource), hashOf(url));
  return h;
}

Tun TunSectionField::read(const Json& j) {
  if (!j.is_object()) jsonTypeFail(j, "Map<String, Object?>");
  return Tun::safeFormJson(j);
}

Dns DnsSectionField::read(const Json& j) {
  if (!j.is_object()) jsonTypeFail(j, "Map<String, Object?>");
  return Dns::safeDnsFromJson(j);
}

GeoXUrlMap GeoXUrlField::read(const Json& j) {
  if (!j.is_object()) jsonTypeFail(j, "Map<String, Object?>");
  return geoXUrlFromJson(j);
}

Json GeoXUrlField::write(const GeoXUrlMap& v) { return JsonCodec<OrderedMap<QString>>::write(v.raw()); }

FindProcessMode LenientFindProcessModeField::read(const Json& j) {
  if (!j.is_string()) jsonTypeFail(j, "String");
  return enumFromJsonName<FindProcessMode>(j.get_ref<const std::string&>()).value_or(FindProcessMode::off);
}

}  // namespace qor
