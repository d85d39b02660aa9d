#pragma once
// The application's general HTTP utility and the subscription User-Agent.
// Subscription servers pick the profile format by the agent, so its form is part
// of the wire contract: the remote configuration's SubscribeUa (completed with the
// version), else the product's default agent. The user's own global-ua applies
// only to the client that follows the engine's proxy.

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "models/fixed_list.h"
#include "models/view_records.h"
#include "panel/http_client.h"
#include "storage/profile_files.h"

namespace qor::panel {

// The product word of the default agent.
inline constexpr const char* kSubscriptionProductWord = "Pellowave";

QString resolveSubscriptionUserAgent(const QString& version, const std::optional<QString>& remoteAgent,
                                     const std::optional<QString>& extraTag = std::nullopt);
QString buildOssSubscriptionUserAgent(const QString& remoteAgent, const QString& version,
                                      const std::optional<QString>& tag);
QString buildDefaultWorkflowSubscriptionUserAgent(const QString& version, const std::optional<QString>& tag);
QString appendUaTag(const QString& agent, const std::optional<QString>& tag);
// Contains "Platform/" or "/v" followed by a digit (either case).
bool isCompleteSubscriptionUserAgent(const QString& agent);

// The application's package version and the extra agent tag (empty on desktop),
// set by the shell at start-up.
QString packageVersion();
void setPackageVersion(const QString& version);
QString extraUserAgentTag();
void setExtraUserAgentTag(const QString& tag);

// The agent of the proxy-following client: the user's global-ua when not blank,
// else the subscription agent.
QString globalUserAgent();

class Request : public ProfileDownloader {
 public:
  static constexpr int kSubscriptionConnectTimeoutMs = 8000;
  static constexpr int kSubscriptionReceiveTimeoutMs = 18000;

  Request();
  ~Request() override;
  static Request& instance();
  static void resetInstanceForTests();

  // Browser agent; used by the IP check.
  HttpClient& generalClient() { return *general_; }
  // Follows the application's proxy choice, 8 s to connect and 18 s to receive;
  // downloads by URL.
  HttpClient& proxyClient() { return *proxied_; }
  // Always direct, 8 s to connect and 18 s to receive; subscription files.
  HttpClient& subscriptionClient() { return *subscription_; }

  // Read afresh at each call: the remote SubscribeUa, the version and the tag.
  QString subscriptionUserAgent() const;

  QCoro::Task<void> ensureSubscriptionUserAgent() override;
  // One download, tried once more after a time-out or a connection error.
  QCoro::Task<FileResponse> getFileResponseForUrl(QString url) override;

  // The update result the update dialog reads (`version`, `body`, `download_url`,
  // `forceUpdate`, ...) when the operator's version is newer; none otherwise.
  QCoro::Task<std::optional<Json>> checkForUpdate();
  // Asks every IP-information service at once (each cut at 10 s); the first usable
  // answer wins and cancels the others through the token. Every service failing
  // gives a success without data; a cancellation by the caller the error "cancelled".
  QCoro::Task<Result<IpInfo>> checkIp(std::shared_ptr<CancelToken> cancel);
  static constexpr int kIpCheckLimitMs = 10000;
  // A document by address on the proxy-following client; failures reach the caller.
  QCoro::Task<HttpResponse> getTextResponseForUrl(QString url);

 private:
  QCoro::Task<HttpResponse> fetchOnce(const QString& url);
  std::unique_ptr<HttpClient> general_;
  std::unique_ptr<HttpClient> proxied_;
  std::unique_ptr<HttpClient> subscription_;
};

}  // namespace qor::panel
