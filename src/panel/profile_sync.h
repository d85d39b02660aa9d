#pragma once
// Turns the panel's subscribe link into the profile the engine runs: the panel
// subscription profile 999999, downloaded from the first candidate link that
// works (the panel's link, ppanel alternates, the saved link, and for v2board the
// same link on the API's own host), stored, made current and applied.

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QCoro/QCoroTask>

#include "base/async.h"
#include "models/profile.h"
#include "models/panel/user.h"
#include "models/runtime.h"
#include "panel/api_service.h"

namespace qor::panel {

inline constexpr qint64 kSubscriptionProfileNumber = 999999;

// What the synchronisation and the home loader need of the profiles, the engine
// and the views; the application actions provide the real one.
class ProfileSink {
 public:
  virtual ~ProfileSink() = default;
  virtual std::vector<Profile> profiles() const = 0;
  virtual std::optional<qint64> currentProfileId() const = 0;
  virtual void setCurrentProfileId(std::optional<qint64> id) = 0;
  // Stores the profile; it becomes current when none is.
  virtual QCoro::Task<> putProfile(Profile profile) = 0;
  virtual QCoro::Task<> deleteProfile(qint64 id) = 0;
  virtual QCoro::Task<> repairCustomProxyGroupsAfterUpdate(qint64 id) = 0;
  // Applies the current profile; false without one. Failures are raised.
  virtual QCoro::Task<bool> applyProfile(bool force, bool silence) = 0;
  // Downloads the profile's URL into its file (label, traffic record, update time).
  virtual QCoro::Task<Profile> updateProfile(Profile profile) = 0;
  // The engine.
  virtual bool isInitialized() const = 0;
  virtual QCoro::Task<> initCore() = 0;
  virtual QCoro::Task<> updateGroups(int maxAttempts) = 0;
  virtual std::vector<Group> groups() const = 0;
  // The groups shown for the current outbound mode.
  virtual std::vector<Group> currentGroups() const = 0;
  virtual QCoro::Task<bool> refreshCampusHostsIfEnabled() = 0;
  virtual QCoro::Task<> delayTest(std::vector<Proxy> proxies, std::optional<QString> testUrl) = 0;
};

ProfileSink& profileSink();
// nullptr restores the empty default (no profiles, nothing applied).
void setProfileSink(ProfileSink* sink);

// A downloaded profile refused for what it holds (too large, unreadable, two proxies
// of one name, a bad port); the message is the user's text for it.
class ProfileRefusal : public PanelFailure {
 public:
  using PanelFailure::PanelFailure;
};

// A time limit of a whole operation that ran out: a time-out.
class TimeLimitFailure : public Failure {
 public:
  explicit TimeLimitFailure(qint64 ms);
};
// The task's result, or TimeLimitFailure after ms.
template <class T>
QCoro::Task<T> limited(QCoro::Task<T> task, qint64 ms);

// What the user reads of a failed panel operation: failureText() with the
// catalogue's unknown-network-error text for a failure without one.
QString failureTextOf(std::exception_ptr failure);
// What a failed load of panel data shows: the catalogue's network texts for a
// time-out or a connection that failed, whatever else the failure says; else
// failureText() with `fallback`.
QString loadFailureText(std::exception_ptr failure, const QString& fallback);

struct ImportResult {
  std::optional<QString> errorMessage;
  std::optional<Profile> profile;
  bool usedLocalFallback = false;
};

namespace SubscriptionProfileSync {

std::vector<QString> candidateSubscribeUrls(const std::vector<QString>& alternates, const QString& subscribeUrl,
                                            const std::optional<QString>& savedUrl);
std::vector<QString> ppanelSubscribeUrlAlternates(const QString& subscribeUrl);
bool shouldTryApiDomainSubscribeFallback(const QString& link);

QCoro::Task<Profile> fetchProfileYaml(QString link, Profile profile);
QCoro::Task<std::optional<Profile>> tryFetchProfileYaml(std::vector<QString> alternates,
                                                        std::optional<QString> savedUrl, QString subscribeUrl,
                                                        Profile profile);
QCoro::Task<std::optional<Profile>> tryFetchProfileYamlForSubscribe(QString subscribeUrl, Profile profile,
                                                                    std::optional<QString> savedUrl);
QCoro::Task<Profile> persistAndApply(Profile profile);
QCoro::Task<> applyCurrentProfile(bool force = true);
Profile readSubscriptionProfile();
bool hasUrlProfile();

QCoro::Task<> ensureSessionReady();
// isShown: whether the caller's view still exists (checked at each look).
QCoro::Task<> ensureCoreReady(std::function<bool()> isShown = {});
QCoro::Task<SubscribeResponse> fetchSubscribeInfo(bool force);

QCoro::Task<Profile> importOrUpdateNodes();
QCoro::Task<ImportResult> importOrUpdateNodesWithFallback();

}  // namespace SubscriptionProfileSync

// The link moved to the API base's host, scheme and port; unchanged when it is there already.
QString replaceSubscribeUrlDomain(const QString& link);
// The hosts of the document's API entries, then the current API host.
std::vector<QString> ossApiHostsForSubscribe();

// ---------------------------------------------------------------------------

template <class T>
QCoro::Task<T> limited(QCoro::Task<T> task, qint64 ms) {
  auto r = co_await async::withTimeout(std::move(task), ms);
  if (!r) throw TimeLimitFailure(ms);
  if constexpr (!std::is_void_v<T>) co_return std::move(*r);
}

}  // namespace qor::panel
