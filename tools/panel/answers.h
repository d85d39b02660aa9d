#pragma once
// The answers both dialects give, in one place for every route file: v2board's
// HTTP statuses with {"data"} or {"message"}, ppanel's HTTP 200 envelope
// {"code", "msg", "data"} with its session refusal codes.

#include <optional>

#include "test_panel.h"

namespace qor::testpanel {

// --- v2board ---------------------------------------------------------------------

inline Reply v2Data(const Json& data) { return Reply::json({{"data", data}}); }
// A business refusal: HTTP 500 with the server's message.
inline Reply v2Failure(const QString& message) { return Reply::json({{"message", toStd(message)}}, 500); }
// A form check that failed: HTTP 422, naming the field when there is one.
inline Reply v2Invalid(const QString& message) { return Reply::json({{"message", toStd(message)}}, 422); }
inline Reply v2Invalid(const char* field, const QString& message) {
  return Reply::json({{"message", toStd(message)}, {"errors", {{field, {toStd(message)}}}}}, 422);
}
// A missing, unknown or ended session.
inline Reply v2NoSession() { return Reply::json({{"message", "未登录或登陆已过期"}}, 403); }

// --- ppanel ----------------------------------------------------------------------

inline constexpr int kPpTokenEmpty = 40002;
inline constexpr int kPpTokenInvalid = 40004;
inline constexpr int kPpInvalidAccess = 40005;

// Success; `data` is left out when there is none.
inline Reply ppOk(const Json& data = Json()) {
  Json body = {{"code", 200}, {"msg", "success"}};
  if (!data.is_null()) body["data"] = data;
  return Reply::json(body);
}
inline Reply ppRefused(int code, const QString& msg) { return Reply::json({{"code", code}, {"msg", toStd(msg)}}); }

// Why the Authorization header names no session: none when it does. A session
// that has ended (expired or revoked) is "Invalid access"; a token the panel never
// issued is invalid.
inline std::optional<Reply> ppSessionRefusal(const TestPanel& p, const Incoming& in) {
  const QString token = in.header(QStringLiteral("authorization"));
  if (token.isEmpty()) return ppRefused(kPpTokenEmpty, QStringLiteral("User token is empty"));
  if (p.revokedTokens.count(token)) return ppRefused(kPpInvalidAccess, QStringLiteral("Invalid access"));
  if (!p.accountFor(in)) return ppRefused(kPpTokenInvalid, QStringLiteral("User token is invalid"));
  return std::nullopt;
}

// The refusal of a request that needs a session it does not have.
inline Reply ppNoSession(const TestPanel& p, const Incoming& in) {
  return ppSessionRefusal(p, in).value_or(ppRefused(kPpInvalidAccess, QStringLiteral("Invalid access")));
}

}  // namespace qor::testpanel
