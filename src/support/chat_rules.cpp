#include "support/chat_rules.h"

#include <cmath>

#include "common/time_ext.h"
#include "l10n/app_localizations.h"

namespace qor::support {

namespace {
using namespace Qt::Literals::StringLiterals;

QString base64url(const QString& text) {
  return QString::fromLatin1(text.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

QString twoDecimals(double v) { return QString::number(v, 'f', 2); }
}  // namespace

QString chatPlatform() {
#if defined(Q_OS_MACOS)
  return u"macOS"_s;
#elif defined(Q_OS_WIN)
  return u"Windows"_s;
#else
  return u"Linux"_s;
#endif
}

QString chatTraffic(qint64 bytes) { return twoDecimals(double(bytes) / 1073741824.0) + u" GB"_s; }

QString chatExpiryDate(const std::optional<qint64>& expiredAt) {
  if (!expiredAt) return l10n().noExpired();
  return dateTimeFromUnixEpoch(*expiredAt).toLocalTime().toString(u"yyyy-MM-dd"_s);
}

QString chatExpiryOrExpired(const std::optional<qint64>& expiredAt, const QDateTime& now) {
  if (!expiredAt) return l10n().noExpired();
  const QDateTime at = dateTimeFromUnixEpoch(*expiredAt);
  if (now > at) return l10n().expiredWithMark();
  return at.toLocalTime().toString(u"yyyy-MM-dd"_s);
}

QString chatFailureText(ChatFailure failure, const QString& reason, const QString& kind) {
  switch (failure) {
    case ChatFailure::start:
      return u"初始化失败: "_s + reason;
    case ChatFailure::load:
      return u"加载错误 ("_s + kind + u"): "_s + reason;
    case ChatFailure::setUp:
      return u"加载失败: "_s + reason;
  }
  return reason;
}

ChatFacts crispSessionData(const QString& appVersion, const std::optional<SubscribeInfo>& subscription) {
  ChatFacts facts{{u"platform"_s, chatPlatform()}, {u"app_version"_s, appVersion}};
  if (!subscription) return facts;
  const auto& s = *subscription;
  const qint64 used = s.u + s.d;
  facts.emplace_back(u"plan_name"_s, s.plan.name);
  facts.emplace_back(u"plan_id"_s, QString::number(s.plan.id));
  facts.emplace_back(u"expired_at"_s, chatExpiryDate(s.expiredAt));
  facts.emplace_back(u"transfer_enable"_s, chatTraffic(s.transferEnable));
  facts.emplace_back(u"used_traffic"_s, chatTraffic(used));
  facts.emplace_back(u"remaining_traffic"_s, chatTraffic(s.transferEnable - used));
  facts.emplace_back(u"usage_percentage"_s, twoDecimals(s.usagePercentage()) + u"%"_s);
  if (s.resetDay) facts.emplace_back(u"reset_day"_s, QString::number(*s.resetDay));
  return facts;
}

ChatFacts chatwootAttributes(const std::optional<UserInfo>& user, const std::optional<SubscribeInfo>& subscription,
                             const QString& currencySymbol, const QDateTime& now) {
  ChatFacts facts;
  if (user) {
    facts.emplace_back(u"platform"_s, chatPlatform());
    if (user->balance.value_or(0) > 0)
      facts.emplace_back(u"balance"_s, currencySymbol + twoDecimals(double(*user->balance) / 100.0));
    if (user->commissionBalance > 0)
      facts.emplace_back(u"commission_balance"_s,
                         currencySymbol + twoDecimals(double(user->commissionBalance) / 100.0));
  }
  if (subscription) {
    const auto& s = *subscription;
    facts.emplace_back(u"plan_name"_s, s.plan.name);
    facts.emplace_back(u"expired_at"_s, chatExpiryOrExpired(s.expiredAt, now));
    facts.emplace_back(u"transfer_enable"_s, chatTraffic(s.transferEnable));
    facts.emplace_back(u"used_traffic"_s, chatTraffic(s.u + s.d));
  }
  return facts;
}

QString chatLocale(const QString& localeName) {
  static const std::pair<const char*, const char*> kTable[] = {{"zh_CN", "zh_CN"}, {"zh_TW", "zh_TW"}, {"zh", "zh_CN"},
                                                               {"en", "en"},       {"ja", "ja"},       {"ko", "ko"},
                                                               {"ru", "ru"},       {"vi", "vi"}};
  auto find = [](const QString& name) -> std::optional<QString> {
    for (const auto& [from, to] : kTable)
      if (name == QLatin1StringView(from)) return QString::fromLatin1(to);
    return std::nullopt;
  };
  QString name = localeName.isEmpty() ? u"en"_s : localeName;
  name.replace(u'-', u'_');
  if (auto hit = find(name)) return *hit;
  if (auto hit = find(name.section(u'_', 0, 0))) return *hit;
  return u"en"_s;
}

QString crispStateKey(const QString& websiteId, const QString& email) {
  return u"crisp_chat_state_"_s + base64url(websiteId + u"|"_s + email);
}

QString chatwootTokenKey(const QString& baseUrl, const QString& websiteToken, const QString& email) {
  const QString who = email.isEmpty() ? u"anonymous"_s : email;
  return u"chatwoot_conversation_"_s + base64url(baseUrl + u"|"_s + websiteToken + u"|"_s + who);
}

QString salesmartlyStateKey(const QString& chatUrl, const std::optional<QString>& identity) {
  return u"customer_service_cache_"_s +
         base64url(u"salesmartly|"_s + chatUrl + u"|"_s + identity.value_or(u"anonymous"_s));
}

bool isConversationToken(const QString& candidate) {
  const auto n = candidate.trimmed().size();
  return n >= 8 && n <= 512;
}

namespace {
constexpr std::pair<const char*, const char*> kUploadTypes[] = {
    {"jpg", "image/jpeg"},  {"jpeg", "image/jpeg"}, {"png", "image/png"},      {"gif", "image/gif"},
    {"webp", "image/webp"}, {"bmp", "image/bmp"},   {"pdf", "application/pdf"}};
}  // namespace

const QStringList& uploadExtensions() {
  static const QStringList extensions = [] {
    QStringList out;
    for (const auto& [e, type] : kUploadTypes) out << QString::fromLatin1(e);
    return out;
  }();
  return extensions;
}

QString chatUserAgent() {
  return u"Mozilla/5.0 (iPhone; CPU iPhone OS 14_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
         u"Version/14.0 Mobile/15E148 Safari/604.1"_s;
}

QString uploadMimeType(const QString& fileName) {
  const auto dot = fileName.lastIndexOf(u'.');
  const QString ext = (dot <= 0 || dot == fileName.size() - 1) ? QString() : fileName.mid(dot + 1).toLower();
  for (const auto& [e, type] : kUploadTypes)
    if (ext == QLatin1StringView(e)) return QString::fromLatin1(type);
  return u"application/octet-stream"_s;
}

}  // namespace qor::support
