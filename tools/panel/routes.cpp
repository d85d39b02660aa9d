// Route tables of the test panel: one per panel dialect, one for the outside
// services around it, one for the controls the tests use. Each dialect answers
// the way its real server does: v2board with HTTP status codes and a `message`
// (business failures 500, validation 422, no session 403); ppanel always with
// HTTP 200 and a `{code, msg}` envelope whose `data` is left out when empty.

#include <QUrlQuery>

#include "answers.h"
#include "test_panel.h"

namespace qor::testpanel {

namespace {

// The `data` of v2board's `/user/info`. The commission is a fixed 0 and the Telegram id a fixed
// null; the other values come from the account.
Json userRecord(const Account& a) {
  return {{"email", toStd(a.email)},
          {"uuid", toStd(a.uuid)},
          {"balance", a.balance},
          {"commission_balance", 0},
          {"transfer_enable", a.subscription.total},
          {"expired_at", a.subscription.expiredAtSecs},
          {"plan_id", a.subscription.planId},
          {"telegram_id", nullptr}};
}

// A third of the traffic counts as uploaded, the rest as downloaded.
qint64 uploaded(const AccountSubscription& s) { return s.used / 3; }
// Taken as the remainder instead of two thirds, so that both parts add up to `used` despite the
// integer division: 100 used gives 33 up and 67 down.
qint64 downloaded(const AccountSubscription& s) { return s.used - uploaded(s); }

// Reads a string field without throwing. A body that is no object, an absent key and a value of
// another type (a number, say) give an empty string, so callers test for a missing field with
// `isEmpty()`.
QString text(const Json& j, const char* key) {
  return j.is_object() && j.contains(key) && j[key].is_string() ? toQString(j[key].get<std::string>()) : QString();
}

// The Clash profile every known subscription token is served.
Reply subscriptionFile(const TestPanel& p) {
  // The body is the same for whichever account asks; tests replace it through `PUT /subscription`.
  Reply r = Reply::text(p.subscriptionProfile, "text/yaml; charset=utf-8");
  // Fixed figures, not the account's own: 1 MiB up and 2 MiB down of 100 GiB, with the expiry in
  // Unix seconds. They do not follow `AccountSubscription`, so they can differ from what the
  // subscription routes report.
  r.headers.emplace_back("subscription-userinfo",
                         "upload=1048576; download=2097152; total=107374182400; expire=1893456000");
  // The `filename*` form carries a percent-encoded UTF-8 name, so a client has to decode it to get
  // "QOR Local".
  r.headers.emplace_back("content-disposition", "attachment; filename*=UTF-8''QOR%20Local");
  return r;
}

// Finds the account behind a subscription token, which is its uuid. The result points into
// `p.accounts`, so use it before accounts are added or removed.
const Account* accountWithUuid(const TestPanel& p, const QString& uuid) {
  // An empty uuid matches nobody. Without that test, an account added by `POST /accounts` without
  // a uuid would answer to an empty token.
  for (const auto& a : p.accounts)
    if (!uuid.isEmpty() && a.uuid == uuid) return &a;
  return nullptr;
}

// A refusal of an account step; each dialect words and codes it its own way.
enum class Refusal { badCode, emailTaken, unknownEmail, wrongOldPassword, noSession };

// The account steps both dialects share.
std::optional<Refusal> registerAccount(TestPanel& p, const QString& email, const QString& password,
                                       const QString& code) {
  // Comes before the code check, so a taken address is reported as taken even when the code is
  // wrong too.
  if (p.findAccount(email)) return Refusal::emailTaken;
  auto sent = p.emailCodes.find(email.toLower());
  // The code counts only once one has been sent to this address: with none on record, registration
  // passes with whatever code came, even an empty one. `resetPassword` is stricter and needs a
  // sent code. Codes are looked up by the lower-case address.
  if (sent != p.emailCodes.end() && sent->second != code) return Refusal::badCode;
  // The uuid takes its number from the count of accounts before the insertion: with two present,
  // the new one becomes "uuid-3".
  p.accounts.push_back({email, password, QStringLiteral("uuid-%1").arg(p.accounts.size() + 1), 0});
  // Uses the code up, so it cannot serve a later reset. Erasing is harmless when no code was sent.
  p.emailCodes.erase(email.toLower());
  return std::nullopt;
}

// Sets a new password on the strength of an e-mailed code. A wrong code leaves the stored one in
// place, so the caller can try again; success erases it. The new password is stored unchecked, its
// form being the caller's matter.
std::optional<Refusal> resetPassword(TestPanel& p, const QString& email, const QString& password, const QString& code) {
  Account* a = p.findAccount(email);
  if (!a) return Refusal::unknownEmail;
  auto sent = p.emailCodes.find(email.toLower());
  if (sent == p.emailCodes.end() || sent->second != code) return Refusal::badCode;
  a->password = password;
  p.emailCodes.erase(email.toLower());
  return std::nullopt;
}

// Changes the password of the session's account, given the old one. Both dialects call it after
// their own session check, and v2board also checks the length of the new password first.
std::optional<Refusal> changePassword(TestPanel& p, const Incoming& in, const Json& body) {
  const Account* known = p.accountFor(in);
  if (!known) return Refusal::noSession;
  // `known` is held as const, so the account is fetched again by its e-mail to get one that can be
  // written to.
  Account* a = p.findAccount(known->email);
  if (a->password != text(body, "old_password")) return Refusal::wrongOldPassword;
  a->password = text(body, "new_password");
  return std::nullopt;
}

// --- v2board ---------------------------------------------------------------------

constexpr int kV2MinPassword = 8;
// The shortest time between two codes to one address, in milliseconds.
constexpr qint64 kV2EmailResendMs = 60000;

// The switch names each refusal and has no default, so a compiler can warn when a new enumerator
// lacks a text. The text after it, for a missing session, says "not logged in or the login has
// expired".
QString v2RefusalText(Refusal r) {
  switch (r) {
    case Refusal::badCode:
      return QStringLiteral("Incorrect email verification code");
    case Refusal::emailTaken:
      return QStringLiteral("Email already exists");
    case Refusal::unknownEmail:
      return QStringLiteral("This email is not registered in the system");
    case Refusal::wrongOldPassword:
      return QStringLiteral("The old password is wrong");
    case Refusal::noSession:
      break;
  }
  return QStringLiteral("未登录或登陆已过期");
}

// A missing session has its own answer (403); the other refusals are business failures with a
// message (500).
Reply v2Refused(Refusal r) { return r == Refusal::noSession ? v2NoSession() : v2Failure(v2RefusalText(r)); }

// The form checks the real server runs before any step: the e-mail and the
// password are required, the password at least eight characters.
std::optional<Reply> v2ValidateCredentials(const QString& email, const QString& password) {
  // The order decides the message: an empty password is reported as empty, not as too short. A
  // password of exactly eight characters passes, one of seven does not.
  if (email.isEmpty()) return v2Invalid(QStringLiteral("Email can not be empty"));
  if (password.isEmpty()) return v2Invalid(QStringLiteral("Password can not be empty"));
  if (password.size() < kV2MinPassword) return v2Invalid(QStringLiteral("Password must be greater than 8 digits"));
  return std::nullopt;
}

// The session travels only in `auth_data`; `token` is the subscription token,
// another value, so that reading the wrong field fails.
Reply v2SessionAnswer(TestPanel& p, const Account& a) {
  // Issues a session token on each call, whereas `token` stays the account's uuid, the value that
  // `/sub/` and `/client/subscribe` accept.
  return Reply::json(
      {{"data", {{"token", toStd(a.uuid)}, {"is_admin", 0}, {"auth_data", toStd(p.issueToken(a.email))}}}});
}

Json v2boardSubscription(const TestPanel& p, const Account& a) {
  const AccountSubscription& s = a.subscription;
  Json j = {{"plan_id", s.planId},
            {"token", toStd(a.uuid)},
            {"expired_at", s.expiredAtSecs},
            {"u", uploaded(s)},
            {"d", downloaded(s)},
            {"transfer_enable", s.total},
            {"email", toStd(a.email)},
            {"uuid", toStd(a.uuid)},
            {"plan", {{"id", s.planId}, {"name", toStd(s.planName)}, {"month_price", 1000}}},
            {"subscribe_url", toStd(p.origin() + QStringLiteral("/sub/") + a.uuid)},
            {"reset_day", s.resetDay},
            {"device_limit", s.deviceLimit ? Json(*s.deviceLimit) : Json(nullptr)},
            {"alive_ip", s.aliveIp ? Json(*s.aliveIp) : Json(nullptr)}};
  return j;
}

Reply v2Login(TestPanel& p, const Incoming& in) {
  const QString email = in.field(QStringLiteral("email"));
  const QString password = in.field(QStringLiteral("password"));
  if (auto invalid = v2ValidateCredentials(email, password)) return *invalid;
  const Account* a = p.findAccount(email);
  // An unknown address and a wrong password get the same answer; ppanel tells them apart by code.
  if (!a || a->password != password) return v2Failure(QStringLiteral("Incorrect email or password"));
  return v2SessionAnswer(p, *a);
}

Reply v2SendEmailVerify(TestPanel& p, const Incoming& in) {
  const QString email = in.field(QStringLiteral("email"));
  if (email.isEmpty()) return v2Invalid(QStringLiteral("Email can not be empty"));
  // Looked up in lower case, so writing the address with other capitals does not get round the
  // waiting time.
  const auto last = p.emailCodeSentAtMs.find(email.toLower());
  // A second request 59,999 ms after the first is refused, one at 60,000 ms goes through.
  if (last != p.emailCodeSentAtMs.end() && QDateTime::currentMSecsSinceEpoch() - last->second < kV2EmailResendMs)
    return v2Failure(QStringLiteral("Email verification code has been sent, please request again later"));
  p.sendEmailCode(email);
  return Reply::json({{"data", true}});
}

Reply v2Register(TestPanel& p, const Incoming& in) {
  const QString email = in.field(QStringLiteral("email"));
  const QString password = in.field(QStringLiteral("password"));
  if (auto invalid = v2ValidateCredentials(email, password)) return *invalid;
  if (auto r = registerAccount(p, email, password, in.field(QStringLiteral("email_code")))) return v2Refused(*r);
  // `registerAccount` returns nothing but a refusal, so the new account is looked up by the
  // address it was just stored under.
  return v2SessionAnswer(p, *p.findAccount(email));
}

Reply v2Forget(TestPanel& p, const Incoming& in) {
  const QString email = in.field(QStringLiteral("email"));
  const QString password = in.field(QStringLiteral("password"));
  if (auto invalid = v2ValidateCredentials(email, password)) return *invalid;
  // A missing code is a validation error (422). A wrong one gets past here and comes back from
  // `resetPassword` as a business failure (500).
  if (in.field(QStringLiteral("email_code")).isEmpty())
    return v2Invalid(QStringLiteral("Email verification code cannot be empty"));
  if (auto r = resetPassword(p, email, password, in.field(QStringLiteral("email_code")))) return v2Refused(*r);
  return Reply::json({{"data", true}});
}

Reply v2ChangePassword(TestPanel& p, const Incoming& in) {
  // Checked before the fields, so a request without a session gets 403 whatever its body holds.
  if (!p.accountFor(in)) return v2NoSession();
  const Json body = in.jsonBody();
  if (text(body, "old_password").isEmpty()) return v2Invalid(QStringLiteral("Old password cannot be empty"));
  const QString next = text(body, "new_password");
  if (next.isEmpty()) return v2Invalid(QStringLiteral("New password cannot be empty"));
  if (next.size() < kV2MinPassword) return v2Invalid(QStringLiteral("Password must be greater than 8 digits"));
  // The session and the new password have been checked by now, which leaves a wrong old password
  // as the refusal to expect here.
  if (auto r = changePassword(p, in, body)) return v2Refused(*r);
  return Reply::json({{"data", true}});
}

// The subscription file itself: the account is named by `?token=`, not by a session.
Reply v2ClientSubscribe(TestPanel& p, const Incoming& in) {
  // Fully decoded, so that percent escapes in the link do not keep the token from matching a uuid.
  // An absent parameter reads as empty and gets the "null" answer.
  const QString token = in.query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
  if (token.isEmpty()) return Reply::json({{"message", "token is null"}}, 403);
  if (!accountWithUuid(p, token)) return Reply::json({{"message", "token is error"}}, 403);
  return subscriptionFile(p);
}

// --- ppanel ----------------------------------------------------------------------

// The codes of the real server for a refused sign-in and a refused session.
constexpr int kPpUserNotExist = 20002;
constexpr int kPpUserPasswordError = 20003;
constexpr int kPpUserExist = 20001;
constexpr int kPpVerifyCodeError = 70001;

// Gives each shared refusal its ppanel code. A missing session leaves the switch and gets the
// general "Invalid access" refusal below it.
Reply ppRefusedStep(Refusal r) {
  switch (r) {
    case Refusal::badCode:
      return ppRefused(kPpVerifyCodeError, QStringLiteral("Verify code error"));
    case Refusal::emailTaken:
      return ppRefused(kPpUserExist, QStringLiteral("User already exists"));
    case Refusal::unknownEmail:
      return ppRefused(kPpUserNotExist, QStringLiteral("User does not exist"));
    case Refusal::wrongOldPassword:
      return ppRefused(kPpUserPasswordError, QStringLiteral("User password error"));
    case Refusal::noSession:
      break;
  }
  return ppRefused(kPpInvalidAccess, QStringLiteral("Invalid access"));
}

Reply ppLogin(TestPanel& p, const Incoming& in) {
  const Json body = in.jsonBody();
  // `email` wins when both fields are filled; `identifier` is read when `email` is absent, empty
  // or not a string.
  const Account* a = p.findAccount(text(body, "email").isEmpty() ? text(body, "identifier") : text(body, "email"));
  if (!a) return ppRefused(kPpUserNotExist, QStringLiteral("User does not exist"));
  if (a->password != text(body, "password"))
    return ppRefused(kPpUserPasswordError, QStringLiteral("User password error"));
  return ppOk({{"token", toStd(p.issueToken(a->email))}});
}

// The subscription as a list of one row. The device limit belongs to the nested plan and is left
// out when unset, and `expire_time` is in milliseconds: 1893456000 seconds become 1893456000000.
Json ppSubscribeList(const TestPanel& p, const Account& a) {
  const AccountSubscription& s = a.subscription;
  Json plan = {{"id", s.planId}, {"name", toStd(s.planName)}, {"unit_price", 1000}};
  if (s.deviceLimit) plan["device_limit"] = *s.deviceLimit;
  Json row = {{"id", 11},
              {"status", 1},
              {"token", toStd(a.uuid)},
              {"upload", uploaded(s)},
              {"download", downloaded(s)},
              {"traffic", s.total},
              {"expire_time", s.expiredAtSecs * 1000},
              {"subscribe", plan}};
  // Has to come last, so that the test's fields override the built ones. The merge is shallow: a
  // `subscribe` key replaces the whole plan. The extra must be a JSON object, since `update`
  // throws on other types.
  row.update(p.subscribeRowExtra);
  // The inner braces make an array holding the row, not an object.
  return {{"list", {row}}};
}

// The braces around `auth_methods` are deliberate: the outermost pair makes a list, the next one
// the single object in it.
Json ppUserInfo(const Account& a) {
  return {{"id", 1},
          {"balance", a.balance},
          {"commission", 0},
          {"auth_methods", {{{"auth_type", "email"}, {"auth_identifier", toStd(a.email)}}}}};
}

Reply ppSendCode(TestPanel& p, const Incoming& in) {
  const Json b = in.jsonBody();
  // An absent type becomes 0, which the next check refuses together with the other values except 1
  // and 2.
  const int type = b.value("type", 0);
  if (text(b, "email").isEmpty() || (type != 1 && type != 2)) return ppRefused(400, QStringLiteral("Param Error"));
  p.sendEmailCode(text(b, "email"));
  return ppOk({{"status", true}, {"type", type}});
}

Reply ppRegister(TestPanel& p, const Incoming& in) {
  const Json b = in.jsonBody();
  // The 400 here is the `code` inside the envelope, not the HTTP status. The password's length is
  // not checked, unlike in v2board.
  if (text(b, "email").isEmpty() || text(b, "password").isEmpty()) return ppRefused(400, QStringLiteral("Param Error"));
  if (auto r = registerAccount(p, text(b, "email"), text(b, "password"), text(b, "code"))) return ppRefusedStep(*r);
  return ppOk({{"token", toStd(p.issueToken(text(b, "email")))}});
}

// A successful reset also signs the user in by returning a session token, whereas `v2Forget`
// answers just true.
Reply ppReset(TestPanel& p, const Incoming& in) {
  const Json b = in.jsonBody();
  if (auto r = resetPassword(p, text(b, "email"), text(b, "password"), text(b, "code"))) return ppRefusedStep(*r);
  return ppOk({{"token", toStd(p.issueToken(text(b, "email")))}});
}

Reply ppChangePassword(TestPanel& p, const Incoming& in) {
  // Lets the dialect word a session refusal itself, before `changePassword` would reduce it to
  // `noSession`.
  if (auto refused = ppSessionRefusal(p, in)) return *refused;
  if (auto r = changePassword(p, in, in.jsonBody())) return ppRefusedStep(*r);
  return ppOk(true);
}

}  // namespace

RouteTable v2boardRoutes() {
  RouteTable t;
  t["GET /guest/comm/config"] = [](TestPanel& p, const Incoming&) { return Reply::json({{"data", p.commConfig}}); };
  t["POST /passport/auth/login"] = v2Login;
  // One handler for several routes: a path ending in `/user/info` gets the user record and the
  // others get the subscription. That is why a moved subscription path works without a route of
  // its own.
  const Handler needsUser = [](TestPanel& p, const Incoming& in) {
    const Account* a = p.accountFor(in);
    if (!a) return v2NoSession();
    if (in.path.endsWith(QLatin1String("/user/info"))) return Reply::json({{"data", userRecord(*a)}});
    return Reply::json({{"data", v2boardSubscription(p, *a)}});
  };
  t["GET /user/info"] = needsUser;
  t["GET /user/getSubscribe"] = needsUser;
  // Panels that move the subscription (`SubPath`): any other path below /user/ or /client/.
  t["GET /user/*"] = needsUser;
  t["GET /client/*"] = needsUser;
  t["GET /client/subscribe"] = v2ClientSubscribe;
  t["POST /passport/comm/sendEmailVerify"] = v2SendEmailVerify;
  t["POST /passport/auth/register"] = v2Register;
  t["POST /passport/auth/forget"] = v2Forget;
  t["POST /user/changePassword"] = v2ChangePassword;
  return t;
}

RouteTable ppanelRoutes() {
  RouteTable t;
  t["GET /common/site/config"] = [](TestPanel& p, const Incoming&) { return ppOk(p.siteConfig); };
  t["POST /auth/login"] = ppLogin;
  t["GET /public/user/info"] = [](TestPanel& p, const Incoming& in) {
    // Must stay ahead of the next line, which dereferences `accountFor` without a test of its own.
    // The subscription route below relies on the same order.
    if (auto refused = ppSessionRefusal(p, in)) return *refused;
    return ppOk(ppUserInfo(*p.accountFor(in)));
  };
  t["GET /public/user/subscribe"] = [](TestPanel& p, const Incoming& in) {
    if (auto refused = ppSessionRefusal(p, in)) return *refused;
    return ppOk(ppSubscribeList(p, *p.accountFor(in)));
  };
  t["POST /common/send_code"] = ppSendCode;
  t["POST /auth/register"] = ppRegister;
  t["POST /auth/reset"] = ppReset;
  t["POST /public/user/changePassword"] = ppChangePassword;
  // A 96x32 PNG as a data URL.
  t["POST /auth/captcha/generate"] = [](TestPanel&, const Incoming&) {
    // A constant answer: repeated calls return the same id and picture.
    return ppOk(
        {{"captcha_id", "cap-1"},
         {"image",
          "data:image/png;base64,"
          "iVBORw0KGgoAAAANSUhEUgAAAGAAAAAgCAIAAABiouoDAAABrklEQVR42u2aMW7EMAwE+"
          "bAD8svr8r3r84MUBgLFspezpNLkBLi4wljvjcg1LTuez8/X62v58W9kY+PQR2wcXUBv3oOxcWjZ2Di07C9Aj8eHddxdoKYz+16ic/"
          "JDZFuAxgsQQ/CPXS5jH9Ah29G5BaTLjwPqNAupjvFM7ZboJC12Kr/"
          "UEKygcnboAhllLT9WJCUtVgB02eR9QIfskgUbz0wXLy4vwwGJ7CA6ehkLflK3rp8E0EnrBwc0BIsoTbpUR/"
          "eg6ycHdPwWvPl68uB3dU5nClmuowDNOIQWB8SDP10GEfxWA8LgTypIa5G5o3+jnZPO9aP/"
          "lw5+BOguIMncQXR0JLl+rCkJ+jEAuXMHnNZgdmgdLWv5oYDmC8xR5950dfBbOnPw1/ykE3/"
          "o7LjTKk9JVhiJpKv5SWfRSovxOduaktY+YRUApcFvAyK8XR09NFp+NCA9fC0AdLlv0AdEfBcAWVOSLqLgT1i8QXh1NEHD4OftPN+"
          "mgmcHnyDgLkczO5o6IvjrGdSZO2pP4dbWWs2tPrO4af8+Lz9i47AB7Vdjo2xsHPvjhf3xwl/"
          "KfgM6vP9Kz5vPNQAAAABJRU5ErkJggg=="}});
  };
  return t;
}

RouteTable satelliteRoutes() {
  RouteTable t;
  // Object storage: the cache-buster `_oss` is accepted and ignored, like a CDN that varies on it.
  t["GET /oss/*"] = [](TestPanel& p, const Incoming& in) {
    auto it = p.objects.find(in.path);
    if (it == p.objects.end()) return Reply::text("NoSuchKey", "application/xml", 404);
    return Reply::text(it->second,
                       it->first.endsWith(QLatin1String(".png")) ? "image/png" : "application/octet-stream");
  };
  // Geo data: each known file is a fixed body of 64 KiB that names it, so a test can
  // tell a complete download from a cut one.
  t["GET /geodata/*"] = [](TestPanel&, const Incoming& in) {
    const QString file = in.path.mid(int(qstrlen("/geodata/")));
    static const QStringList known{QStringLiteral("geoip.metadb"), QStringLiteral("GeoLite2-ASN.mmdb"),
                                   QStringLiteral("geoip.dat"), QStringLiteral("geosite.dat")};
    if (!known.contains(file)) return Reply::text("NoSuchKey", "application/xml", 404);
    // The name line is followed by runs of 64 equal letters, chosen by the length so far. For
    // `geoip.dat` the first line has 19 bytes, so the first run is "t" (19) and the next, at 83
    // bytes, "f" (83 % 26 = 5).
    QByteArray body = QByteArrayLiteral("geo data ") + file.toUtf8() + '\n';
    while (body.size() < 64 * 1024) body += QByteArray(64, char('a' + body.size() % 26));
    // The runs overshoot by the length of the name line: 19 + 1024 * 64 is 65,555 bytes, cut here
    // to 65,536. Without the cut, the size would depend on the file name.
    body.truncate(64 * 1024);
    return Reply::text(body, "application/octet-stream");
  };
  // DNS over HTTPS in the JSON form; "/resolve" and "/dns-query" answer alike.
  const Handler doh = [](TestPanel& p, const Incoming& in) {
    const QString name = in.query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    auto it = p.txtRecords.find(name);
    // Status 3 is the DNS code for a name that does not exist. A name stored with an empty list
    // gets status 0 and an empty answer instead.
    if (it == p.txtRecords.end()) return Reply::json({{"Status", 3}, {"Answer", Json::array()}});
    Json answer = Json::array();
    // Type 16 is TXT. The query's own `type` is not read, so a question for another type also gets
    // the TXT records.
    for (const auto& data : it->second)
      answer.push_back({{"name", toStd(name)}, {"type", 16}, {"TTL", 60}, {"data", toStd(data)}});
    return Reply::json({{"Status", 0}, {"Answer", answer}});
  };
  t["GET /resolve"] = doh;
  t["GET /dns-query"] = doh;
  t["GET /sub/*"] = [](TestPanel& p, const Incoming& in) {
    // The rest of the path is the account's uuid, as `subscribe_url` writes it. An unknown one
    // gets a plain 404 here, but a JSON 403 from `/client/subscribe`.
    if (!accountWithUuid(p, in.path.mid(int(qstrlen("/sub/")))))
      return Reply::text("unknown subscription", "text/plain", 404);
    return subscriptionFile(p);
  };
  t["GET /ip/json"] = [](TestPanel&, const Incoming&) {
    return Reply::json({{"ip", "127.0.0.1"}, {"country", "Localland"}, {"country_code", "LL"}, {"org", "Loopback"}});
  };
  return t;
}

RouteTable controlRoutes() {
  RouteTable t;
  // Captured by value in the handlers below, because they outlive this function inside the
  // returned table; a reference would dangle.
  const auto ok = [] { return Reply::json({{"ok", true}}); };
  t["POST /reset"] = [ok](TestPanel& p, const Incoming&) {
    p.reset();
    return ok();
  };
  t["POST /faults"] = [ok](TestPanel& p, const Incoming& in) {
    // Faults add up over several calls, in the order posted, until `DELETE /faults` clears them.
    p.faults.push_back(Fault::fromJson(in.jsonBody()));
    return ok();
  };
  t["DELETE /faults"] = [ok](TestPanel& p, const Incoming&) {
    p.faults.clear();
    return ok();
  };
  t["GET /requests"] = [](TestPanel& p, const Incoming&) { return Reply::json(p.requestLog); };
  t["DELETE /requests"] = [ok](TestPanel& p, const Incoming&) {
    // An empty array rather than null, so that `GET /requests` still answers with a list.
    p.requestLog = Json::array();
    return ok();
  };
  // Stores a document in object storage in one of its payload forms (?form=plain|base64|aes|aes-single).
  t["PUT /objects/*"] = [ok](TestPanel& p, const Incoming& in) {
    const QString form = in.query.queryItemValue(QStringLiteral("form"));
    // `in.path` still carries the `/_control` prefix that the route keys here omit.
    // `/_control/objects/a/b.json` is stored as `/oss/a/b.json`, replacing an earlier object of
    // that path.
    p.objects[QStringLiteral("/oss/") + in.path.mid(int(qstrlen("/_control/objects/")))] =
        encodeDocument(in.body, form);
    return ok();
  };
  t["DELETE /objects/*"] = [ok](TestPanel& p, const Incoming& in) {
    // Deleting an object that is not there also answers ok.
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
      // Entries that are not strings are skipped. The others are stored without added quotes, so a
      // test can send malformed records.
      for (const auto& e : in.jsonBody())
        if (e.is_string()) records.push_back(toQString(e.get<std::string>()));
    } else {
      const QString payload = QString::fromUtf8(encodeDocument(in.body, form));
      // An absent, zero or unreadable `chunk` counts as 1; with a step of 0 the loop below would
      // not end.
      const int chunk = qMax(1, in.query.queryItemValue(QStringLiteral("chunk")).toInt());
      // With a chunk of 4, "abcdefghij" becomes three records, "abcd", "efgh" and "ij", each with
      // its quotes as part of the data.
      for (int i = 0; i < payload.size(); i += chunk)
        records.push_back(QLatin1Char('"') + payload.mid(i, chunk) + QLatin1Char('"'));
    }
    // Replaces the name's earlier records instead of adding to them.
    p.txtRecords[name] = records;
    return ok();
  };
  t["POST /accounts"] = [ok](TestPanel& p, const Incoming& in) {
    const Json b = in.jsonBody();
    // Fields missing from the body are stored empty. An account without a uuid can sign in, but
    // has no subscription file, as `accountWithUuid` ignores empty tokens.
    p.accounts.push_back({text(b, "email"), text(b, "password"), text(b, "uuid"), 0});
    return ok();
  };
  t["POST /expire-tokens"] = [ok](TestPanel& p, const Incoming&) {
    // The tokens have to be copied before the map is cleared. Keeping them as revoked lets an
    // ended session be told from a token that was not issued.
    for (const auto& [token, email] : p.tokens) p.revokedTokens.insert(token);
    p.tokens.clear();
    return ok();
  };
  t["PUT /site-config"] = [ok](TestPanel& p, const Incoming& in) {
    p.siteConfig = in.jsonBody();
    return ok();
  };
  t["GET /email-codes"] = [](TestPanel& p, const Incoming&) {
    // Starts as an object, so that no pending codes gives `{}` and not null. A code disappears
    // from here once a registration or reset has used it.
    Json out = Json::object();
    for (const auto& [email, code] : p.emailCodes) out[toStd(email)] = toStd(code);
    return Reply::json(out);
  };
  t["PUT /subscribe-row"] = [ok](TestPanel& p, const Incoming& in) {
    // `ppSubscribeList` lays these fields over its row on later requests. A new body replaces the
    // former extra whole, so `{}` takes it away.
    p.subscribeRowExtra = in.jsonBody();
    return ok();
  };
  // Replaces the Clash profile the subscription routes serve.
  t["PUT /subscription"] = [ok](TestPanel& p, const Incoming& in) {
    // The raw bytes, not parsed as YAML, so a test can serve a broken profile. The headers in
    // `subscriptionFile` stay as they are.
    p.subscriptionProfile = in.body;
    return ok();
  };
  t["PUT /comm-config"] = [ok](TestPanel& p, const Incoming& in) {
    // Replaces the whole configuration, without merging: a key left out of the body is gone from
    // the next `/guest/comm/config` answer.
    p.commConfig = in.jsonBody();
    return ok();
  };
  return t;
}

}  // namespace qor::testpanel
