// Route tables of the test panel: one per panel dialect, one for the outside
// services around it, one for the controls the tests use.

#include <QUrlQuery>

#include "test_panel.h"

namespace qor::testpanel {

namespace {

Json userRecord(const Account& a) {
  return {{"email", toStd(a.email)},      {"uuid", toStd(a.uuid)},  {"balance", a.balance},
          {"commission_balance", 0},      {"transfer_enable", 107374182400LL}, {"expired_at", 1893456000},
          {"plan_id", 1},                 {"telegram_id", nullptr}};
}

QString text(const Json& j, const char* key) {
  return j.is_object() && j.contains(key) && j[key].is_string() ? toQString(j[key].get<std::string>()) : QString();
}

// The account steps both dialects share; each gives an error text or none.
std::optional<QString> registerAccount(TestPanel& p, const QString& email, const QString& password, const QString& code) {
  if (email.isEmpty() || password.size() < 6) return QStringLiteral("invalid email or password");
  if (p.findAccount(email)) return QStringLiteral("email already registered");
  auto sent = p.emailCodes.find(email.toLower());
  if (sent != p.emailCodes.end() && sent->second != code) return QStringLiteral("incorrect email code");
  p.accounts.push_back({email, password, QStringLiteral("uuid-%1").arg(p.accounts.size() + 1), 0});
  return std::nullopt;
}

std::optional<QString> resetPassword(TestPanel& p, const QString& email, const QString& password, const QString& code) {
  Account* a = p.findAccount(email);
  auto sent = p.emailCodes.find(email.toLower());
  if (!a || sent == p.emailCodes.end() || sent->second != code) return QStringLiteral("incorrect email code");
  a->password = password;
  return std::nullopt;
}

std::optional<QString> changePassword(TestPanel& p, const Incoming& in, const Json& body) {
  const Account* known = p.accountFor(in);
  if (!known) return QStringLiteral("unauthorized");
  Account* a = p.findAccount(known->email);
  if (a->password != text(body, "old_password")) return QStringLiteral("old password is incorrect");
  a->password = text(body, "new_password");
  return std::nullopt;
}

Json v2boardSubscription(const TestPanel& p, const Account& a) {
  return {{"plan_id", 1},
          {"token", toStd(a.uuid)},
          {"expired_at", 1893456000},
          {"u", 1048576},
          {"d", 2097152},
          {"transfer_enable", 107374182400LL},
          {"email", toStd(a.email)},
          {"uuid", toStd(a.uuid)},
          {"plan", {{"id", 1}, {"name", "Local plan"}, {"month_price", 1000}}},
          {"subscribe_url", toStd(p.origin() + QStringLiteral("/sub/") + a.uuid)},
          {"reset_day", 12}};
}

}  // namespace

RouteTable v2boardRoutes() {
  RouteTable t;
  t["GET /guest/comm/config"] = [](TestPanel& p, const Incoming&) { return Reply::json({{"data", p.commConfig}}); };
  t["POST /passport/auth/login"] = [](TestPanel& p, const Incoming& in) {
    const Account* a = p.findAccount(in.field(QStringLiteral("email")));
    if (!a || a->password != in.field(QStringLiteral("password")))
      return Reply::json({{"message", "Incorrect email or password"}}, 400);
    const QString token = p.issueToken(a->email);
    return Reply::json({{"data", {{"token", toStd(token)}, {"is_admin", 0}, {"auth_data", toStd(token)}}}});
  };
  const Handler needsUser = [](TestPanel& p, const Incoming& in) {
    const Account* a = p.accountFor(in);
    if (!a) return Reply::json({{"message", "未登录或登陆已过期"}}, 403);
    if (in.path.endsWith(QLatin1String("/user/info"))) return Reply::json({{"data", userRecord(*a)}});
    return Reply::json({{"data", v2boardSubscription(p, *a)}});
  };
  t["GET /user/info"] = needsUser;
  t["GET /user/getSubscribe"] = needsUser;
  // Panels that move the subscription (`SubPath`): any other path below /user/ or /client/.
  t["GET /user/*"] = needsUser;
  t["GET /client/*"] = needsUser;
  t["POST /passport/comm/sendEmailVerify"] = [](TestPanel& p, const Incoming& in) {
    const QString email = in.field(QStringLiteral("email"));
    if (email.isEmpty()) return Reply::json({{"message", "email is required"}}, 422);
    p.sendEmailCode(email);
    return Reply::json({{"data", true}});
  };
  t["POST /passport/auth/register"] = [](TestPanel& p, const Incoming& in) {
    const QString email = in.field(QStringLiteral("email"));
    if (auto e = registerAccount(p, email, in.field(QStringLiteral("password")), in.field(QStringLiteral("email_code"))))
      return Reply::json({{"message", toStd(*e)}}, 400);
    return Reply::json({{"data", {{"token", toStd(p.issueToken(email))}, {"is_admin", 0}}}});
  };
  t["POST /passport/auth/forget"] = [](TestPanel& p, const Incoming& in) {
    if (auto e = resetPassword(p, in.field(QStringLiteral("email")), in.field(QStringLiteral("password")),
                               in.field(QStringLiteral("email_code"))))
      return Reply::json({{"message", toStd(*e)}}, 400);
    return Reply::json({{"data", true}});
  };
  t["POST /user/changePassword"] = [](TestPanel& p, const Incoming& in) {
    if (auto e = changePassword(p, in, in.jsonBody())) return Reply::json({{"message", toStd(*e)}}, 400);
    return Reply::json({{"data", true}});
  };
  return t;
}

RouteTable ppanelRoutes() {
  RouteTable t;
  t["GET /common/site/config"] = [](TestPanel& p, const Incoming&) {
    return Reply::json({{"code", 200}, {"msg", "success"}, {"data", p.siteConfig}});
  };
  t["POST /auth/login"] = [](TestPanel& p, const Incoming& in) {
    const Json body = in.jsonBody();
    const Account* a = p.findAccount(text(body, "email").isEmpty() ? text(body, "identifier") : text(body, "email"));
    if (!a || a->password != text(body, "password"))
      return Reply::json({{"code", 20002}, {"msg", "user password error"}, {"data", nullptr}});
    return Reply::json({{"code", 200}, {"msg", "success"}, {"data", {{"token", toStd(p.issueToken(a->email))}}}});
  };
  const Handler needsUser = [](TestPanel& p, const Incoming& in) {
    const Account* a = p.accountFor(in);
    if (!a) return Reply::json({{"code", 401}, {"msg", "Unauthorized"}}, 401);
    if (in.path.endsWith(QLatin1String("/user/info")))
      return Reply::json({{"code", 200},
                          {"data",
                           {{"id", 1},
                            {"balance", a->balance},
                            {"commission", 0},
                            {"auth_methods", {{{"auth_type", "email"}, {"auth_identifier", toStd(a->email)}}}}}}});
    return Reply::json({{"code", 200},
                        {"data",
                         {{"list",
                           {{{"id", 11},
                             {"status", 1},
                             {"token", toStd(a->uuid)},
                             {"upload", 1048576},
                             {"download", 2097152},
                             {"traffic", 107374182400LL},
                             {"expire_time", 1893456000000LL},
                             {"subscribe", {{"id", 1}, {"name", "Local plan"}, {"unit_price", 1000}}}}}}}}});
  };
  t["GET /public/user/info"] = needsUser;
  t["GET /public/user/subscribe"] = [needsUser](TestPanel& p, const Incoming& in) {
    Reply r = needsUser(p, in);
    if (r.status != 200 || p.subscribeRowExtra.empty()) return r;
    Json body = Json::parse(r.body.toStdString());
    body["data"]["list"][0].update(p.subscribeRowExtra);
    return Reply::json(body);
  };
  const auto ok = [](const Json& data) { return Reply::json({{"code", 200}, {"msg", "success"}, {"data", data}}); };
  const auto refused = [](int code, const QString& msg) { return Reply::json({{"code", code}, {"msg", toStd(msg)}, {"data", nullptr}}); };
  t["POST /common/send_code"] = [ok, refused](TestPanel& p, const Incoming& in) {
    const Json b = in.jsonBody();
    const int type = b.value("type", 0);
    if (text(b, "email").isEmpty() || (type != 1 && type != 2)) return refused(400, QStringLiteral("invalid params"));
    p.sendEmailCode(text(b, "email"));
    return ok({{"status", true}, {"type", type}});
  };
  t["POST /auth/register"] = [ok, refused](TestPanel& p, const Incoming& in) {
    const Json b = in.jsonBody();
    if (auto e = registerAccount(p, text(b, "email"), text(b, "password"), text(b, "code"))) return refused(20001, *e);
    return ok({{"token", toStd(p.issueToken(text(b, "email")))}});
  };
  t["POST /auth/reset"] = [ok, refused](TestPanel& p, const Incoming& in) {
    const Json b = in.jsonBody();
    if (auto e = resetPassword(p, text(b, "email"), text(b, "password"), text(b, "code"))) return refused(20003, *e);
    return ok({{"token", toStd(p.issueToken(text(b, "email")))}});
  };
  t["POST /public/user/changePassword"] = [](TestPanel& p, const Incoming& in) {
    if (auto e = changePassword(p, in, in.jsonBody())) return Reply::json({{"code", 400}, {"message", toStd(*e)}, {"data", false}});
    return Reply::json({{"code", 200}, {"data", true}});
  };
  // A 2x2 PNG as a data URL.
  t["POST /auth/captcha/generate"] = [ok](TestPanel&, const Incoming&) {
    return ok({{"captcha_id", "cap-1"},
               {"image", "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEUlEQVR4nGP4z8DwHwQZYAwAUQkH+c5f3b4AAAAASUVORK5CYII="}});
  };
  return t;
}

RouteTable satelliteRoutes() {
  RouteTable t;
  // Object storage: the cache-buster `_oss` is accepted and ignored, like a CDN that varies on it.
  t["GET /oss/*"] = [](TestPanel& p, const Incoming& in) {
    auto it = p.objects.find(in.path);
    if (it == p.objects.end()) return Reply::text("NoSuchKey", "application/xml", 404);
    return Reply::text(it->second, "application/octet-stream");
  };
  // DNS over HTTPS in the JSON form; "/resolve" and "/dns-query" answer alike.
  const Handler doh = [](TestPanel& p, const Incoming& in) {
    const QString name = in.query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    auto it = p.txtRecords.find(name);
    if (it == p.txtRecords.end()) return Reply::json({{"Status", 3}, {"Answer", Json::array()}});
    Json answer = Json::array();
    for (const auto& data : it->second) answer.push_back({{"name", toStd(name)}, {"type", 16}, {"TTL", 60}, {"data", toStd(data)}});
    return Reply::json({{"Status", 0}, {"Answer", answer}});
  };
  t["GET /resolve"] = doh;
  t["GET /dns-query"] = doh;
  t["GET /sub/*"] = [](TestPanel& p, const Incoming& in) {
    const QString uuid = in.path.mid(int(qstrlen("/sub/")));
    bool known = false;
    for (const auto& a : p.accounts) known = known || a.uuid == uuid;
    if (!known) return Reply::text("unknown subscription", "text/plain", 404);
    Reply r = Reply::text(
        "mixed-port: 7890\n"
        "mode: rule\n"
        "proxies:\n"
        "  - {name: local-a, type: http, server: 127.0.0.1, port: 18090}\n"
        "  - {name: local-b, type: socks5, server: 127.0.0.1, port: 18091}\n"
        "proxy-groups:\n"
        "  - {name: PROXY, type: select, proxies: [local-a, local-b]}\n"
        "rules:\n"
        "  - MATCH,PROXY\n",
        "text/yaml; charset=utf-8");
    r.headers.emplace_back("subscription-userinfo", "upload=1048576; download=2097152; total=107374182400; expire=1893456000");
    r.headers.emplace_back("content-disposition", "attachment; filename*=UTF-8''QOR%20Local");
    return r;
  };
  t["GET /ip/json"] = [](TestPanel&, const Incoming&) {
    return Reply::json({{"ip", "127.0.0.1"}, {"country", "Localland"}, {"country_code", "LL"}, {"org", "Loopback"}});
  };
  return t;
}

RouteTable controlRoutes() {
  RouteTable t;
  const auto ok = [] { return Reply::json({{"ok", true}}); };
  t["POST /reset"] = [ok](TestPanel& p, const Incoming&) {
    p.reset();
    return ok();
  };
  t["POST /faults"] = [ok](TestPanel& p, const Incoming& in) {
    p.faults.push_back(Fault::fromJson(in.jsonBody()));
    return ok();
  };
  t["DELETE /faults"] = [ok](TestPanel& p, const Incoming&) {
    p.faults.clear();
    return ok();
  };
  t["GET /requests"] = [](TestPanel& p, const Incoming&) { return Reply::json(p.requestLog); };
  t["DELETE /requests"] = [ok](TestPanel& p, const Incoming&) {
    p.requestLog = Json::array();
    return ok();
  };
  // Stores a document in object storage in one of its payload forms (?form=plain|base64|aes|aes-single).
  t["PUT /objects/*"] = [ok](TestPanel& p, const Incoming& in) {
    const QString form = in.query.queryItemValue(QStringLiteral("form"));
    p.objects[QStringLiteral("/oss/") + in.path.mid(int(qstrlen("/_control/objects/")))] = encodeDocument(in.body, form);
    return ok();
  };
  t["DELETE /objects/*"] = [ok](TestPanel& p, const Incoming& in) {
    p.objects.erase(QStringLiteral("/oss/") + in.path.mid(int(qstrlen("/_control/objects/"))));
    return ok();
  };
  // TXT records of a DNS name: the encoded document cut into quoted strings of
  // ?chunk= characters, or (?form=records) the given list of data strings as is.
  t["PUT /txt/*"] = [ok](TestPanel& p, const Incoming& in) {
    const QString name = in.path.mid(int(qstrlen("/_control/txt/")));
    const QString form = in.query.queryItemValue(QStringLiteral("form"));
    std::vector<QString> records;
    if (form == QLatin1String("records")) {
      for (const auto& e : in.jsonBody())
        if (e.is_string()) records.push_back(toQString(e.get<std::string>()));
    } else {
      const QString payload = QString::fromUtf8(encodeDocument(in.body, form));
      const int chunk = qMax(1, in.query.queryItemValue(QStringLiteral("chunk")).toInt());
      for (int i = 0; i < payload.size(); i += chunk) records.push_back(QLatin1Char('"') + payload.mid(i, chunk) + QLatin1Char('"'));
    }
    p.txtRecords[name] = records;
    return ok();
  };
  t["POST /accounts"] = [ok](TestPanel& p, const Incoming& in) {
    const Json b = in.jsonBody();
    p.accounts.push_back({text(b, "email"), text(b, "password"), text(b, "uuid"), 0});
    return ok();
  };
  t["POST /expire-tokens"] = [ok](TestPanel& p, const Incoming&) {
    p.tokens.clear();
    return ok();
  };
  t["PUT /site-config"] = [ok](TestPanel& p, const Incoming& in) {
    p.siteConfig = in.jsonBody();
    return ok();
  };
  t["GET /email-codes"] = [](TestPanel& p, const Incoming&) {
    Json out = Json::object();
    for (const auto& [email, code] : p.emailCodes) out[toStd(email)] = toStd(code);
    return Reply::json(out);
  };
  t["PUT /subscribe-row"] = [ok](TestPanel& p, const Incoming& in) {
    p.subscribeRowExtra = in.jsonBody();
    return ok();
  };
  t["PUT /comm-config"] = [ok](TestPanel& p, const Incoming& in) {
    p.commConfig = in.jsonBody();
    return ok();
  };
  return t;
}

}  // namespace qor::testpanel
