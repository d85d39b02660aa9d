#include "panel/ppanel_adapters.h"

#include <cmath>

#include <QRegularExpression>
#include <QUrl>

#include "models/panel/lenient.h"

namespace qor::panel {

QString panelKindText(PanelKind kind) {
  return kind == PanelKind::ppanel ? QStringLiteral("PanelKind.ppanel") : QStringLiteral("PanelKind.v2board");
}

PanelKind panelKindFromOssType(const std::optional<QString>& type) {
  static const QRegularExpression separators(QStringLiteral("[\\s_-]"));
  QString t = type.value_or(QString()).trimmed().toLower();
  t.remove(separators);
  return t == QLatin1String("ppanel") ? PanelKind::ppanel : PanelKind::v2board;
}

namespace {

const Json* member(const Json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// The first of the keys that is present and not null.
const Json* firstPresent(std::initializer_list<std::pair<const Json*, const char*>> candidates) {
  for (const auto& [obj, key] : candidates) {
    if (!obj) continue;
    const Json* v = member(*obj, key);
    if (v && !v->is_null()) return v;
  }
  return nullptr;
}

QString textOf(const Json* v) {
  if (!v || v->is_null()) return {};
  return textForm(*v);
}

std::optional<QString> trimmedText(const Json& body, const char* key) {
  const Json* v = member(body, key);
  if (!v || v->is_null()) return std::nullopt;
  const QString t = textForm(*v).trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

}  // namespace

namespace PpanelAdapters {

bool isOkEnvelope(const Json& body) {
  const Json* code = member(body, "code");
  if (!code || code->is_null()) return true;
  if (code->is_number_integer()) {
    const auto c = code->get<qint64>();
    return c == 0 || c == 1 || c == 200;
  }
  if (code->is_number()) {
    const double c = std::trunc(code->get<double>());
    return c == 0 || c == 1 || c == 200;
  }
  if (code->is_boolean()) return false;
  const QString t = textForm(*code).trimmed();
  return t == QLatin1String("200") || t == QLatin1String("0") || t == QLatin1String("1");
}

bool truthy(const Json& value) {
  if (value.is_null()) return false;
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0;
  if (value.is_string()) {
    const QString t = toQString(value.get<std::string>()).trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes") ||
           t == QLatin1String("on");
  }
  return false;
}

std::optional<qint64> ni(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_number()) return truncatedNumber(value);
  if (value.is_string()) return wholeNumberText(toQString(value.get<std::string>()));
  return std::nullopt;
}

std::optional<QString> failureMessage(const Json& body) {
  if (!body.is_object()) return std::nullopt;
  if (auto m = trimmedText(body, "message")) return m;
  return trimmedText(body, "msg");
}

bool isSessionRefusal(const Json& body) {
  if (!body.is_object()) return false;
  if (const Json* code = member(body, "code"); code && code->is_number()) {
    const auto c = qint64(code->get<double>());
    if (c == 40002 || c == 40004 || c == 40005) return true;
  }
  return failureMessage(body) == QStringLiteral("Invalid access");
}

std::optional<Json> listFromEnvelope(const Json& body) {
  if (!body.is_object() || !isOkEnvelope(body)) return std::nullopt;
  const Json* data = member(body, "data");
  if (!data) return std::nullopt;
  if (data->is_array()) return *data;
  if (!data->is_object()) return std::nullopt;
  if (const Json* l = member(*data, "list"); l && l->is_array()) return *l;
  if (const Json* a = member(*data, "announcements"); a && a->is_array()) return *a;
  for (const auto& [k, v] : data->items())
    if (v.is_array() && (v.empty() || v.front().is_object())) return v;
  return std::nullopt;
}

std::optional<Json> mapFromEnvelope(const Json& body) {
  if (!body.is_object() || !isOkEnvelope(body)) return std::nullopt;
  const Json* data = member(body, "data");
  if (!data || !data->is_object()) return std::nullopt;
  return *data;
}

QString ppanelApiRootForOrigin(const QString& origin) { return withoutTrailingSlashes(origin) + QStringLiteral("/v1"); }

QString apiPathPrefixFromBase(const QString& base) {
  QString b = base.trimmed();
  if (b.isEmpty()) return {};
  if (!b.startsWith(QLatin1String("http://")) && !b.startsWith(QLatin1String("https://")))
    b.prepend(QStringLiteral("https://"));
  const QUrl url(b, QUrl::StrictMode);
  if (!url.isValid()) return {};
  const QString path = withoutTrailingSlashes(url.path());
  return path == QLatin1String("/") ? QString() : path;
}

QString normalizePpanelApiBase(const QString& base) {
  QString b = base.trimmed();
  if (b.isEmpty()) return b;
  if (!b.endsWith(QLatin1Char('/'))) b += QLatin1Char('/');
  if (!apiPathPrefixFromBase(b).isEmpty()) return b;
  const QUrl url(b, QUrl::StrictMode);
  if (!url.isValid()) return withoutTrailingSlashes(b) + QStringLiteral("/v1/");
  if (url.host().isEmpty()) return b;
  QString out = url.scheme() + QStringLiteral("://") + url.host();
  if (url.port() != -1) out += QLatin1Char(':') + QString::number(url.port());
  return out + QStringLiteral("/v1/");
}

QString siteConfigUrl(const QString& base) {
  QString b = base;
  if (b.endsWith(QLatin1Char('/'))) b.chop(1);
  return b + QStringLiteral("/common/site/config");
}

std::tuple<QString, bool, bool> resolveRegisterCaptchaFlags(const Json& verify, const Json& data) {
  const QString type =
      textOf(firstPresent({{&verify, "captcha_type"}, {&data, "ppanel_captcha_type"}})).trimmed().toLower();
  const Json* sw = firstPresent({{&verify, "enable_user_register_captcha"},
                                 {&verify, "enable_register_captcha"},
                                 {&verify, "enable_register_verify"},
                                 {&data, "enable_register_verify"},
                                 {&data, "enable_register_captcha"}});
  if (!sw || !truthy(*sw)) return {type, false, false};
  const QString siteKey =
      textOf(firstPresent({{&verify, "turnstile_site_key"}, {&data, "turnstile_site_key"}})).trimmed();
  if (!siteKey.isEmpty() && (type.contains(QLatin1String("turnstile")) || type.contains(QLatin1String("cloudflare"))))
    return {type, false, true};
  return {type, true, false};
}

Json parseEmailWhitelistSuffix(const Json& data, const Json* email) {
  if (const Json* l = member(data, "email_whitelist_suffix"); l && l->is_array()) return *l;
  const Json* enabled = email ? member(*email, "enable_domain_suffix") : nullptr;
  if (!email || !enabled || !truthy(*enabled)) return Json::array();
  const Json* list = firstPresent(
      {{email, "domain_suffix_list"}, {email, "whitelist_suffix"}, {email, "suffixes"}, {email, "domains"}});
  if (list && list->is_array()) return *list;
  Json out = Json::array();
  if (list && list->is_string()) {
    static const QRegularExpression sep(QStringLiteral("[,;\\n\\r]+"));
    for (const QString& piece : toQString(list->get<std::string>()).split(sep)) {
      const QString p = piece.trimmed();
      if (!p.isEmpty()) out.push_back(toStd(p));
    }
  }
  return out;
}

Json siteConfigDataToLegacyCommConfig(const Json& data) {
  const Json* auth = member(data, "auth");
  const Json* emailObj = auth && auth->is_object() ? member(*auth, "email") : nullptr;
  const Json* email = emailObj && emailObj->is_object() ? emailObj : nullptr;

  const Json* verifyEmail =
      firstPresent({{email, "enable_verify"}, {&data, "is_email_verify"}, {&data, "email_verify"}});
  const Json* direct = member(data, "is_email_verify");
  const bool emailVerify =
      (verifyEmail && truthy(*verifyEmail)) || (direct && ni(*direct) == 1 && !direct->is_boolean());

  const Json* invite = member(data, "invite");
  const Json* inviteForce = invite && invite->is_object()
                                ? firstPresent({{invite, "forced_invite"}, {invite, "forcedInvite"}})
                                : firstPresent({{&data, "is_invite_force"}});
  const Json emptyObject = Json::object();
  const Json* verifyMember = member(data, "verify");
  const Json& verify = verifyMember && verifyMember->is_object() ? *verifyMember : emptyObject;
  const auto [captchaType, local, turnstile] = resolveRegisterCaptchaFlags(verify, data);
  const Json* loginCaptcha = firstPresent(
      {{&verify, "enable_user_login_captcha"}, {&verify, "enable_login_verify"}, {&data, "enable_login_verify"}});
  const QString siteKey =
      textOf(firstPresent({{&verify, "turnstile_site_key"}, {&data, "turnstile_site_key"}})).trimmed();

  Json out = Json::object();
  out["is_email_verify"] = emailVerify ? 1 : 0;
  out["is_invite_force"] = inviteForce && truthy(*inviteForce) ? 1 : 0;
  out["enable_register_captcha"] = local ? 1 : 0;
  out["enable_register_local_captcha"] = local ? 1 : 0;
  out["enable_register_turnstile"] = turnstile ? 1 : 0;
  out["enable_login_turnstile"] = loginCaptcha && truthy(*loginCaptcha) && !siteKey.isEmpty() ? 1 : 0;
  out["turnstile_site_key"] = toStd(siteKey);
  if (!captchaType.isEmpty()) out["ppanel_captcha_type"] = toStd(captchaType);
  out["email_whitelist_suffix"] = parseEmailWhitelistSuffix(data, email);
  return out;
}

}  // namespace PpanelAdapters

QString withoutTrailingSlashes(const QString& s) {
  QString out = s;
  while (out.endsWith(QLatin1Char('/'))) out.chop(1);
  return out;
}

QString httpsOrigin(const QString& entry) {
  if (entry.startsWith(QLatin1String("http://")) || entry.startsWith(QLatin1String("https://"))) return entry;
  return QStringLiteral("https://") + entry;
}

bool hostEntryHasPath(const QString& entry) {
  const int scheme = entry.indexOf(QLatin1String("://"));
  if (entry.startsWith(QLatin1String("http://")) || entry.startsWith(QLatin1String("https://")))
    return entry.indexOf(QLatin1Char('/'), scheme + 3) >= 0;
  return entry.contains(QLatin1Char('/'));
}

QString apiRootForHostEntry(const QString& entry, PanelKind kind) {
  const QString e = withoutTrailingSlashes(entry.trimmed());
  if (hostEntryHasPath(e)) return e;
  if (kind == PanelKind::v2board) return httpsOrigin(e) + QStringLiteral("/api/v1");
  return PpanelAdapters::ppanelApiRootForOrigin(httpsOrigin(e));
}

QString canonicalApiBaseUrl(const QString& base, PanelKind kind) {
  const QString b = withoutTrailingSlashes(base.trimmed());
  return kind == PanelKind::ppanel ? PpanelAdapters::normalizePpanelApiBase(b) : b;
}

QString preferredTestUrlForApiRoot(const QString& root, PanelKind kind) {
  const QString r = withoutTrailingSlashes(root);
  return kind == PanelKind::ppanel ? PpanelAdapters::siteConfigUrl(r) : r + QStringLiteral("/guest/comm/config");
}

}  // namespace qor::panel
