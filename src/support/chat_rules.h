#pragma once
// The rules of the customer-service chat pages that need no web view: the storage keys of each chat's state, the
// visitor facts handed to the chat and the file types of uploads.

#include <optional>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "models/panel/user.h"

namespace qor::support {

// "Linux", "Windows" or "macOS": the platform the chat is told the visitor is on.
QString chatPlatform();

// The facts a chat is told, as ordered key/text pairs.
using ChatFacts = std::vector<std::pair<QString, QString>>;

// Traffic as the chats show it: bytes / 2^30 with two decimals and " GB" ("-0.50 GB").
QString chatTraffic(qint64 bytes);
// The local date of an expiry ("2025-03-07"), the localised "Infinite" for none.
QString chatExpiryDate(const std::optional<qint64>& expiredAt);
// The same, but the localised "Expired!" once `now` is past it.
QString chatExpiryOrExpired(const std::optional<qint64>& expiredAt, const QDateTime& now);

// The crisp chat's session data: platform and version always; the plan, expiry,
// traffic, usage and reset day with a subscription.
ChatFacts crispSessionData(const QString& appVersion, const std::optional<SubscribeInfo>& subscription);
// The chatwoot chat's custom attributes: platform and the balances above 0 (with
// the currency symbol) with a user; the plan, expiry and traffic with a subscription.
ChatFacts chatwootAttributes(const std::optional<UserInfo>& user, const std::optional<SubscribeInfo>& subscription,
                             const QString& currencySymbol, const QDateTime& now);

// What failed in the site-id and address chats' views: their start, a load of the
// page, or the set-up script at the end of a load.
enum class ChatFailure { start, load, setUp };
// The message those chats' error views show: a fixed text, the same in every
// language, then the reason (for a load, the engine's kind of failure first).
QString chatFailureText(ChatFailure failure, const QString& reason, const QString& kind = {});

// The chat language of an interface locale name ("zh" -> "zh_CN", "pt" -> "en").
QString chatLocale(const QString& localeName);

// Storage keys of the chats' state; their prefixes are those the encrypted store
// encrypts. Each encodes its parts as UTF-8 Base64url with padding.
QString crispStateKey(const QString& websiteId, const QString& email);
QString chatwootTokenKey(const QString& baseUrl, const QString& websiteToken, const QString& email);
QString salesmartlyStateKey(const QString& chatUrl, const std::optional<QString>& identity);

// A conversation token worth keeping: 8 to 512 characters once trimmed.
bool isConversationToken(const QString& candidate);

// The type of an uploaded file by its name's extension.
QString uploadMimeType(const QString& fileName);
// The extensions the chats' upload offers (those uploadMimeType names).
const QStringList& uploadExtensions();
// The largest file a chat upload reads: it travels whole through the page's bridge,
// as Base64 a third larger.
inline constexpr qint64 kMaxUploadBytes = 10 * 1024 * 1024;

// The chats' view settings ask for the mobile layout with this User-Agent.
QString chatUserAgent();

}  // namespace qor::support
