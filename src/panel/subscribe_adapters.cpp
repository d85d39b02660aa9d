// The ppanel subscription and user answers in the v2board shape, the registration
// captcha, and the subscribe links built from a subscription row's token.

#include <QRegularExpression>
#include <QUrl>

#include "models/panel/lenient.h"
#include "panel/ppanel_adapters.h"

namespace qor::panel::PpanelAdapters {

namespace {

std::optional<qint64> gLastId;
std::optional<Json> gLastRow;

const Json* member(const Json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// The first of the keys that is present and not null; a later key is read only
// when the earlier ones are missing or null.
const Json* firstPresent(const Json& obj, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    const Json* v = member(obj, k);
    if (v && !v->is_null()) return v;
  }
  return nullptr;
}

std::optional<qint64> intOf(const Json& obj, std::initializer_list<const char*> keys) {
  const Json* v = firstPresent(obj, keys);
  return v ? ni(*v) : std::nullopt;
}

Json intOrNull(const std::optional<qint64>& v) { return v ? Json(*v) : Json(nullptr); }

QString textOfMember(const Json& obj, const char* key) {
  const Json* v = member(obj, key);
  return v && !v->is_null() ? textForm(*v) : QString();
}

Json planObject(const Json& row) {
  const Json* nested = nullptr;
  for (const char* k : {"plan", "subscribe"}) {
    const Json* v = member(row, k);
    if (v && v->is_object()) {
      nested = v;
      break;
    }
  }
  Json plan = Json::object();
  if (nested) {
    std::optional<qint64> id = intOf(*nested, {"id", "plan_id"});
    if (!id) id = intOf(row, {"subscribe_id", "plan_id"});
    plan["id"] = id.value_or(0);
    plan["name"] = toStd(textOfMember(*nested, "name"));
    std::optional<qint64> price;
    if (const Json* v = firstPresent(*nested, {"month_price", "unit_price"}))
      price = ni(*v);
    else
      price = intOf(row, {"month_price"});
    plan["month_price"] = intOrNull(price);
    return plan;
  }
  // A flat row names its plan id first, then the subscription id.
  plan["id"] = intOf(row, {"plan_id", "subscribe_id"}).value_or(0);
  plan["name"] = toStd(textOfMember(row, "plan_name"));
  plan["month_price"] = intOrNull(intOf(row, {"month_price", "plan_month_price"}));
  return plan;
}

std::optional<Json> subscribeList(const Json& body) {
  const Json* data = member(body, "data");
  if (!data) return std::nullopt;
  if (data->is_array()) return *data;
  if (!data->is_object()) return std::nullopt;
  for (const char* k : {"token", "subscribe_id", "plan_id", "subscribe_url"})
    if (data->contains(k)) return Json::array({*data});
  for (const char* k : {"list", "subscribe", "subscriptions", "records", "rows"}) {
    const Json* v = member(*data, k);
    if (v && v->is_array()) return *v;
  }
  return std::nullopt;
}

std::optional<Json> chooseRow(const Json& list) {
  const Json* first = nullptr;
  for (const auto& e : list) {
    if (!e.is_object()) continue;
    if (!first) first = &e;
    const Json* status = member(e, "status");
    const auto s = status ? ni(*status) : std::nullopt;
    if (!s || *s == 1) return e;
  }
  if (first) return *first;
  return std::nullopt;
}

// A domain entry as it goes into a link: no scheme, nothing from the first "/" on.
QString domainEntry(QString e) {
  static const QRegularExpression scheme(QStringLiteral("^https?://"));
  e = e.trimmed();
  e.remove(scheme);
  const int slash = e.indexOf(QLatin1Char('/'));
  if (slash >= 0) e.truncate(slash);
  return e.trimmed();
}

QString hostOfBase(const QString& apiBase) {
  QString b = apiBase.trimmed();
  if (b.isEmpty()) return {};
  if (!b.startsWith(QLatin1String("http://")) && !b.startsWith(QLatin1String("https://")))
    b.prepend(QStringLiteral("https://"));
  const QUrl url(b, QUrl::StrictMode);
  return url.isValid() ? url.host() : QString();
}

// A DNS label: the only form in which a token may become part of a host name.
bool isHostLabel(const QString& s) {
  static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9-]{1,63}$"));
  return label.match(s).hasMatch();
}

QString encoded(const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); }

}  // namespace

std::optional<QString> optionalUrl(const Json& value) {
  if (value.is_null()) return std::nullopt;
  const QString t = textForm(value).trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

QString defaultSubscribeClientPath(const QString& apiBase) {
  const QString prefix = apiPathPrefixFromBase(normalizePpanelApiBase(apiBase));
  return prefix.isEmpty() ? QStringLiteral("/v1/client/subscribe") : prefix + QStringLiteral("/client/subscribe");
}

std::vector<QString> resolveSubscribeUrlCandidates(const QString& apiBase, const std::vector<QString>& extraHosts,
                                                   const Json& row, const std::optional<Json>& siteData,
                                                   const std::optional<QString>& subscribeType) {
  std::vector<QString> links;
  const QString token = textOfMember(row, "token").trimmed();
  if (token.isEmpty()) return links;
  const Json* settings = siteData ? member(*siteData, "subscribe") : nullptr;
  if (settings && !settings->is_object()) settings = nullptr;

  QString path = settings ? textOfMember(*settings, "subscribe_path").trimmed() : QString();
  if (!path.isEmpty() && !path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
  if (path.isEmpty()) path = defaultSubscribeClientPath(apiBase);
  const Json* panDomain = settings ? member(*settings, "pan_domain") : nullptr;
  const bool tokenAsLabel = panDomain && truthy(*panDomain);
  const QString type = subscribeType.value_or(QString()).trimmed();

  std::vector<QString> domains;
  auto addDomain = [&](const QString& raw) {
    const QString d = domainEntry(raw);
    if (!d.isEmpty() && std::find(domains.begin(), domains.end(), d) == domains.end()) domains.push_back(d);
  };
  if (settings) {
    static const QRegularExpression separators(QStringLiteral("[\\n\\r,;]+"));
    for (const auto& part : textOfMember(*settings, "subscribe_domain").split(separators)) addDomain(part);
  }
  addDomain(hostOfBase(apiBase));
  for (const auto& h : extraHosts) addDomain(h);

  for (const auto& domain : domains) {
    QString link;
    if (tokenAsLabel) {
      // Token and type become host labels only when they are labels already;
      // anything else could move the link to another host.
      if (!isHostLabel(token) || (!type.isEmpty() && !isHostLabel(type))) continue;
      link = QStringLiteral("https://") + token + QLatin1Char('.') +
             (type.isEmpty() ? QString() : type + QLatin1Char('.')) + domain;
    } else {
      link = QStringLiteral("https://") + domain + path + QStringLiteral("?token=") + encoded(token);
      if (!type.isEmpty()) link += QStringLiteral("&type=") + encoded(type);
    }
    if (std::find(links.begin(), links.end(), link) == links.end()) links.push_back(link);
  }
  return links;
}

std::optional<QString> resolveSubscribeUrl(const QString& apiBase, const Json& row,
                                           const std::optional<Json>& siteData) {
  const auto links = resolveSubscribeUrlCandidates(apiBase, {}, row, siteData, QStringLiteral("clash"));
  if (links.empty()) return std::nullopt;
  return links.front();
}

Json subscribeEnvelopeFromRow(const Json& row, const QString& apiBase, const std::optional<Json>& siteData) {
  Json d = Json::object();
  d["u"] = intOf(row, {"u", "upload", "used_upload"}).value_or(0);
  d["d"] = intOf(row, {"d", "download", "used_download"}).value_or(0);
  d["transfer_enable"] = intOf(row, {"transfer_enable", "total_traffic", "traffic"}).value_or(0);
  const auto expiry = intOf(row, {"expired_at", "expired_time", "expire_time"});
  d["expired_at"] = expiry && *expiry >= 1 ? Json(*expiry) : Json(nullptr);
  d["plan"] = planObject(row);
  std::optional<QString> link;
  for (const char* k : {"subscribe_url", "subscription_url", "sub_url"}) {
    if (const Json* v = member(row, k)) link = optionalUrl(*v);
    if (link) break;
  }
  if (!link && !apiBase.trimmed().isEmpty()) link = resolveSubscribeUrl(apiBase, row, siteData);
  d["subscribe_url"] = link ? Json(toStd(*link)) : Json(nullptr);
  d["reset_day"] = intOrNull(intOf(row, {"reset_day", "reset_time"}));
  std::optional<qint64> devices = intOf(row, {"device_limit"});
  if (!devices)
    if (const Json* s = member(row, "subscribe"); s && s->is_object()) devices = intOf(*s, {"device_limit"});
  d["device_limit"] = intOrNull(devices);
  d["alive_ip"] = intOrNull(intOf(row, {"alive_ip", "alive_ip_count"}));
  const Json* allow = member(row, "allow_new_period");
  d["allow_new_period"] = allow ? truthy(*allow) : false;
  return Json{{"data", d}};
}

SubscribeResponse userSubscribeListToSubscribeResponse(const Json& body, const QString& apiBase,
                                                       const std::optional<Json>& siteData) {
  const auto list = subscribeList(body);
  const auto row = list ? chooseRow(*list) : std::nullopt;
  if (!row) {
    SubscribeResponse empty;
    empty.data = SubscribeInfo::empty();
    return empty;
  }
  gLastId = ni(row->value("id", Json()));
  gLastRow = *row;
  return SubscribeResponse::fromJson(subscribeEnvelopeFromRow(*row, normalizePpanelApiBase(apiBase), siteData));
}

UserInfoResponse userToUserInfoResponse(const Json& body) {
  const Json* d = member(body, "data");
  const Json data = d && d->is_object() ? *d : Json::object();
  UserInfoResponse r;
  r.data.email = resolveUserEmailFromPanelJson(data);
  r.data.uuid = QString();
  r.data.balance = intOf(data, {"balance"});
  r.data.commissionBalance = intOf(data, {"commission_balance", "commissionBalance", "commission"}).value_or(0);
  return r;
}

std::optional<qint64> lastUserSubscribeId() { return gLastId; }
std::optional<Json> lastUserSubscribeRow() { return gLastRow; }
void forgetLastUserSubscribe() {
  gLastId.reset();
  gLastRow.reset();
}

std::optional<QByteArray> decodeCaptchaImage(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_binary()) {
    const auto& b = value.get_binary();
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
  }
  QString t = textForm(value).trimmed();
  if (t.isEmpty()) return std::nullopt;
  if (t.startsWith(QLatin1String("data:")) && t.contains(QLatin1Char(',')))
    t = t.mid(t.indexOf(QLatin1Char(',')) + 1).trimmed();
  auto decoded = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || t.isEmpty()) return std::nullopt;
  return QByteArray(decoded.decoded);  // a fresh array
}

Captcha parseCaptchaGenerateData(const Json& data) {
  Captcha c;
  if (const Json* id = firstPresent(data, {"id", "captcha_id", "key"})) c.id = textForm(*id);
  if (const Json* image =
          firstPresent(data, {"image", "img", "b64", "base64", "image_base64", "captcha_image", "data"}))
    c.image = decodeCaptchaImage(*image);
  if (!c.image)
    if (const Json* image = member(data, "image"); image && image->is_object())
      if (const Json* inner = firstPresent(*image, {"data", "b64", "base64"})) c.image = decodeCaptchaImage(*inner);
  return c;
}

}  // namespace qor::panel::PpanelAdapters
