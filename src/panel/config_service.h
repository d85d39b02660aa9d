#pragma once
// The remote configuration document and the panel's API host. The document comes
// from the deployment's sources (object storage or DNS TXT records), raced with a
// preference for the lowest-numbered one whose API host answers; it is cached
// encrypted for the next start. The host half probes the document's API hosts,
// keeps the working one validated for 300 s and hands it to the request pipeline.

#include <map>
#include <memory>
#include <optional>
#include <set>

#include <QCoro/QCoroTask>
#include <QObject>

#include "base/async.h"
#include "models/panel/remote_config.h"
#include "panel/http_client.h"
#include "panel/ppanel_adapters.h"

namespace qor::panel {

using ConfigPtr = std::shared_ptr<const RemoteConfig>;

struct HostProbeResult {
  QString apiRoot;
  std::optional<Json> commConfig;
  bool fromPpanel = false;
  std::optional<Json> siteData;
};

// The outcome of probing one host entry: an error text or a result (or neither).
struct HostCheck {
  std::optional<QString> error;
  std::optional<HostProbeResult> result;
};

// The text of a failed request as the host search reports it.
QString dioErrorMessage(const HttpError& e);

class ConfigService : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kHostValidationMs = 300000;
  static constexpr qint64 kMaxBodyBytes = 5242880;
  // How long a document fetched from the network stands for a refresh: as long as
  // the host validation it came with.
  static constexpr qint64 kDocumentFreshMs = kHostValidationMs;

  ConfigService();
  ~ConfigService() override;
  static ConfigService& instance();
  // A fresh instance for the rest of the process (tests).
  static void resetInstanceForTests();

  // --- The document -------------------------------------------------------
  ConfigPtr currentConfig() const { return current_; }
  QCoro::Task<ConfigPtr> fetchConfig(bool forceRefresh = false);
  // A document held: waits (at most 15 s) only for a refresh already under way.
  // None held: the cached one, else a forced fetch.
  QCoro::Task<> ensureOssConfigLoaded();
  // Starts one forced fetch or joins the running one; a document the network gave
  // less than kDocumentFreshMs ago is kept without a fetch.
  QCoro::Task<> refreshRemoteConfigSilently();
  QCoro::Task<bool> loadCachedRemoteConfig();

  // --- The host -----------------------------------------------------------
  bool apiUsesPpanelRoutes() const;
  PanelKind panelKind() const { return apiUsesPpanelRoutes() ? PanelKind::ppanel : PanelKind::v2board; }
  bool cachedUsesPpanelRoutes() const { return cachedUsesPpanelRoutes_; }
  QCoro::Task<> loadCachedOssPanelKind();
  QCoro::Task<std::optional<QString>> findAvailableHost(bool force = false, std::set<QString> excludeUrls = {});
  QCoro::Task<std::optional<QString>> findNextAvailableHost(QString avoid);
  QCoro::Task<bool> checkAvailability(bool forceRefresh = false);
  QCoro::Task<> awaitAvailabilityCheckIfInFlight();
  bool isHostReady() const;
  QCoro::Task<> resetApiUrl();
  void cachePpanelSiteData(const Json& data) { ppanelSiteData_ = data; }
  void cacheCommConfig(const Json& settings, bool fromPpanel) {
    commConfig_ = settings;
    commConfigFromPpanel_ = fromPpanel;
  }

  std::optional<QString> availabilityError() const { return availabilityError_; }
  std::optional<QString> lastHostError() const { return lastHostError_; }
  std::optional<Json> commConfig() const { return commConfig_; }
  bool commConfigFromPpanel() const { return commConfigFromPpanel_; }
  std::optional<Json> ppanelSiteData() const { return ppanelSiteData_; }
  std::optional<QString> availableHostUrl() const { return availableHostUrl_; }
  std::optional<QString> validatedHostUrl() const { return validatedHostUrl_; }
  int hostGeneration() const { return hostGeneration_; }
  HttpClient& client() { return *client_; }

 signals:
  // Every applied document (a new object each time), and none after resetApiUrl.
  void configNotifier(std::shared_ptr<const qor::RemoteConfig> config);

 private:
  struct Race;
  QCoro::Task<ConfigPtr> fetchConfigImpl();
  QCoro::Task<ConfigPtr> fetchFromUrl(QString entry);
  QCoro::Task<ConfigPtr> fetchFromDnsTxtRecord(QString name);
  QCoro::Task<ConfigPtr> fetchFromDnsProvider(QString name, QString provider, int timeoutMs);
  ConfigPtr readDocument(const Json& body, const QString& failureLog);
  bool isDocumentFresh() const;
  QCoro::Task<> awaitRefreshUnderWay();
  void applyRemoteConfig(ConfigPtr config, std::optional<QString> availableHost, bool persistCache = true);
  void persistRemoteConfigCache(const RemoteConfig& config);
  void onRemoteConfigFetchedFromNetwork(ConfigPtr previous, ConfigPtr next);

  QCoro::Task<HostCheck> probeApiRoot(QString root, PanelKind kind, bool quick);
  QCoro::Task<HostCheck> checkHost(QString entry, int generation, ConfigPtr config);
  QCoro::Task<std::optional<QString>> firstAvailableHostUrl(ConfigPtr config, std::set<QString> excludeUrls);
  QCoro::Task<bool> checkAvailabilityImpl(bool forceRefresh);
  void applyHostProbeResult(const HostProbeResult& r);
  void markHostValidated(const QString& base);
  void clearHostValidation();
  bool isHostValidationFresh(const QString& base) const;

  std::unique_ptr<HttpClient> client_;
  std::shared_ptr<CancelToken> requestCancelToken_;
  ConfigPtr current_;
  bool cachedUsesPpanelRoutes_ = false;
  std::shared_ptr<async::Shared<ConfigPtr>> fetchInFlight_;
  bool fetchInFlightForced_ = false;
  std::shared_ptr<async::Shared<void>> silentRefreshInFlight_;
  std::optional<qint64> lastNetworkFetchAt_;  // clock milliseconds of the last fetch that gave a document
  std::shared_ptr<async::Shared<bool>> availabilityCheckInFlight_;

  std::optional<QString> availableHostUrl_;
  std::optional<QString> validatedHostUrl_;
  std::optional<qint64> hostValidatedAt_;  // clock milliseconds
  int hostGeneration_ = 0;
  std::optional<QString> availabilityError_;
  std::optional<QString> lastHostError_;
  std::optional<Json> commConfig_;
  bool commConfigFromPpanel_ = false;
  std::optional<Json> ppanelSiteData_;
};

}  // namespace qor::panel
