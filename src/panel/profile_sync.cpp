/*
 * Downloads the subscription profile from the first candidate link that yields one, stores it,
 * makes it current and has the engine apply it. Control enters at importOrUpdateNodesWithFallback,
 * which runs importRun under one overall limit: session, engine, subscribe record, candidate
 * links, download, then persistAndApply. Profiles and the engine are reached through the
 * ProfileSink kept in sinkSlot, links and hosts through ApiService and ConfigService. When the run
 * fails, the saved link or the groups already loaded may still give a result. Failures are carried
 * as exception_ptr values, because a coroutine cannot co_await inside a catch handler.
 */
#include "panel/profile_sync.h"

#include <QUrl>

#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/panel_log.h"
#include "panel/ppanel_adapters.h"
#include "panel/session.h"

namespace qor::panel {

namespace {

// Knows no profiles and applies nothing, until the application sets its own.
class EmptySink final : public ProfileSink {
 public:
  std::vector<Profile> profiles() const override { return {}; }
  std::optional<qint64> currentProfileId() const override { return std::nullopt; }
  void setCurrentProfileId(std::optional<qint64>) override {}
  QCoro::Task<> putProfile(Profile) override { co_return; }
  QCoro::Task<> deleteProfile(qint64) override { co_return; }
  QCoro::Task<> repairCustomProxyGroupsAfterUpdate(qint64) override { co_return; }
  QCoro::Task<bool> applyProfile(bool, bool) override { co_return false; }
  // The co_return makes this a coroutine, so the exception surfaces when the task is awaited, and
  // downloadFrom keeps it like the failure of a real download.
  QCoro::Task<Profile> updateProfile(Profile) override {
    throw std::runtime_error("no profile store");
    co_return Profile{};
  }
  bool isInitialized() const override { return false; }
  QCoro::Task<> initCore() override { co_return; }
  QCoro::Task<> updateGroups(int) override { co_return; }
  std::vector<Group> groups() const override { return {}; }
  std::vector<Group> currentGroups() const override { return {}; }
  QCoro::Task<bool> refreshCampusHostsIfEnabled() override { co_return false; }
  QCoro::Task<> delayTest(std::vector<Proxy>, std::optional<QString>) override { co_return; }
};

// The slot is a plain pointer and owns nothing; null stands for the EmptySink that profileSink()
// hands out.
ProfileSink*& sinkSlot() {
  static ProfileSink* s = nullptr;
  return s;
}

// A bare host would parse as a path and leave host() empty, so https is assumed: a.test:8443
// becomes https on that host and port. Blank text would turn into a scheme alone, so callers rule
// it out first.
QString withScheme(QString s) {
  s = s.trimmed();
  if (!s.startsWith(QLatin1String("http://")) && !s.startsWith(QLatin1String("https://")))
    s.prepend(QStringLiteral("https://"));
  return s;
}

QString apiBase() { return ApiService::instance().apiBaseUrl().value_or(QString()); }

bool documentIsPpanel() {
  const auto doc = ConfigService::instance().currentConfig();
  return doc && ConfigService::instance().apiUsesPpanelRoutes();
}

QString hostOf(const QString& link) { return QUrl(link.trimmed()).host(); }

QString logged(const QString& link) { return loggableAddress(QUrl(link.trimmed())); }

}  // namespace

ProfileSink& profileSink() {
  static EmptySink empty;
  return sinkSlot() ? *sinkSlot() : empty;
}

// The caller keeps ownership, and the sink must outlive the tasks that use it: persistAndApply and
// ensureCoreReady hold a reference across their awaits, so a sink set meanwhile does not reach
// them.
void setProfileSink(ProfileSink* sink) { sinkSlot() = sink; }

// The timeout kind is what loadFailureText and ranOutOfTime look at. For a limit of 40000 the
// detail reads "no answer within 40000 ms".
TimeLimitFailure::TimeLimitFailure(qint64 ms)
    : Failure(FailureKind::timeout, l10n().requestTimeout(), 0, QStringLiteral("no answer within %1 ms").arg(ms)) {}

QString failureTextOf(std::exception_ptr failure) {
  return failureText(std::move(failure), l10n().unknownNetworkError());
}

QString loadFailureText(std::exception_ptr failure, const QString& fallback) {
  switch (kindOf(failure)) {
    case FailureKind::timeout:
      return l10n().networkConnectionTimeout();
    case FailureKind::connection:
      return l10n().networkConnectionFailed();
    default:
      return failureText(std::move(failure), fallback);
  }
}

QString replaceSubscribeUrlDomain(const QString& link) {
  const QString base = apiBase().trimmed();
  // Each early return gives the link back exactly as it came, untrimmed, so fetchProfileYaml can
  // tell by comparison whether anything moved.
  if (link.trimmed().isEmpty() || base.isEmpty()) return link;
  const QUrl url(link.trimmed(), QUrl::StrictMode);
  const QUrl api(withScheme(base), QUrl::StrictMode);
  if (!url.isValid() || !api.isValid()) {
    panelWarn(QStringLiteral("URL解析失败: ") + (url.isValid() ? api.errorString() : url.errorString()));
    return link;
  }
  if (url.host().isEmpty() || api.host().isEmpty()) return link;
  // A port that is not written reads as -1, so a link on port 8443 and a base on the same host
  // without a port (8443 against -1) count as different, and the link is moved.
  if (url.host() == api.host() && url.port() == api.port()) return link;
  QUrl moved;
  moved.setScheme(api.scheme().isEmpty() ? url.scheme() : api.scheme());
  moved.setHost(api.host());
  // A base without a port leaves the result without one too; the link's own port belonged to the
  // old host and is not carried over.
  if (api.port() != -1) moved.setPort(api.port());
  // Path, query and fragment are copied in encoded form and parsed as such. In setPath's default
  // decoded mode a %2F would have its percent sign encoded again, and the server would see another
  // path.
  moved.setPath(url.path(QUrl::FullyEncoded), QUrl::TolerantMode);
  if (url.hasQuery()) moved.setQuery(url.query(QUrl::FullyEncoded), QUrl::TolerantMode);
  if (!url.fragment().isEmpty()) moved.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::TolerantMode);
  return moved.toString(QUrl::FullyEncoded);
}

std::vector<QString> ossApiHostsForSubscribe() {
  std::vector<QString> hosts;
  const auto doc = ConfigService::instance().currentConfig();
  if (!doc) return hosts;
  std::vector<QString> entries(doc->hosts.begin(), doc->hosts.end());
  entries.push_back(apiBase());
  for (const auto& e : entries) {
    if (e.trimmed().isEmpty()) continue;
    const QUrl url(withScheme(e), QUrl::StrictMode);
    if (!url.isValid()) continue;
    const QString h = url.host();
    // The search keeps the order of first appearance, document entries before the API base. Ports
    // are not part of host(), so two entries on one host with different ports add it once.
    if (!h.isEmpty() && std::find(hosts.begin(), hosts.end(), h) == hosts.end()) hosts.push_back(h);
  }
  return hosts;
}

namespace SubscriptionProfileSync {

// The order is the order of trial: the panel's link, the alternates, then the saved link. Links
// are trimmed, blanks dropped and repeats kept at their first place, so link A with alternates B,
// A and saved link C gives A, B, C.
std::vector<QString> candidateSubscribeUrls(const std::vector<QString>& alternates, const QString& subscribeUrl,
                                            const std::optional<QString>& savedUrl) {
  std::vector<QString> out;
  auto add = [&out](const QString& raw) {
    const QString t = raw.trimmed();
    if (!t.isEmpty() && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  };
  add(subscribeUrl);
  for (const auto& a : alternates) add(a);
  add(savedUrl.value_or(QString()));
  return out;
}

// Gives alternates only for a ppanel document, with a subscribe row at hand and an API base set;
// otherwise the list is empty and the candidates are just the panel's link and the saved one. The
// link itself is left out, since candidateSubscribeUrls puts it first anyway.
std::vector<QString> ppanelSubscribeUrlAlternates(const QString& subscribeUrl) {
  const auto row = PpanelAdapters::lastUserSubscribeRow();
  if (!documentIsPpanel() || !row || apiBase().trimmed().isEmpty()) return {};
  std::vector<QString> out;
  for (const auto& link : PpanelAdapters::resolveSubscribeUrlCandidates(
           PpanelAdapters::normalizePpanelApiBase(apiBase()), ossApiHostsForSubscribe(), *row,
           ConfigService::instance().ppanelSiteData()))
    if (link.trimmed() != subscribeUrl.trimmed()) out.push_back(link);
  return out;
}

// A ppanel document already brings its other hosts in as alternates, so the move to the API domain
// is for other documents only. It makes sense just when both hosts are known and differ; ports are
// not compared here.
bool shouldTryApiDomainSubscribeFallback(const QString& link) {
  if (documentIsPpanel()) return false;
  if (link.trimmed().isEmpty() || apiBase().trimmed().isEmpty()) return false;
  const QString a = hostOf(link);
  const QString b = QUrl(withScheme(apiBase())).host();
  return !a.isEmpty() && !b.isEmpty() && a != b;
}

namespace {

// The profile downloaded from link, limited to 40 s; none with the failure kept.
QCoro::Task<std::optional<Profile>> downloadFrom(QString link, Profile profile,
                                                 std::shared_ptr<std::exception_ptr> failure) {
  // The sink downloads the URL that the profile carries, so each attempt sets its link on its own
  // copy and the caller's profile stays as it was.
  profile.url = link;
  std::optional<Profile> result;
  try {
    result = co_await limited(profileSink().updateProfile(profile), 40000);
  } catch (...) {
    *failure = std::current_exception();
  }
  co_return result;
}

}  // namespace

// Tries the link, then at most once the same link on the API's host. Either a profile comes back
// or the failure of the last attempt is thrown, so callers never get an empty result.
QCoro::Task<Profile> fetchProfileYaml(QString link, Profile profile) {
  auto first = std::make_shared<std::exception_ptr>();
  std::optional<Profile> fetched = co_await downloadFrom(link, profile, first);
  if (!fetched && shouldTryApiDomainSubscribeFallback(link)) {
    const QString moved = replaceSubscribeUrlDomain(link);
    // An unchanged link means there was nothing to move, and trying it again would only repeat the
    // same request.
    if (!moved.isEmpty() && moved != link) {
      panelLog(QStringLiteral("订阅 URL 拉取失败，尝试 API 域回退: ") + hostOf(link) + QStringLiteral(" -> ") +
               hostOf(moved));
      *first = nullptr;
      fetched = co_await downloadFrom(moved, profile, first);
    }
  }
  // downloadFrom leaves either a profile or a stored failure, so the pointer is set here. After a
  // second attempt it holds that attempt's failure; the first one was cleared.
  if (!fetched) std::rethrow_exception(*first);
  co_return *fetched;
}

namespace {

// What the candidates' failures leave: the last one's text, and the last refusal of
// a profile for what it holds (it tells the user more than "cannot get config").
struct CandidateFailures {
  QString lastText;
  std::exception_ptr refusal;
};

// One candidate: the downloaded profile, or none with the failure kept.
QCoro::Task<std::optional<Profile>> attemptCandidate(QString candidate, Profile profile,
                                                     std::shared_ptr<CandidateFailures> failures) {
  std::optional<Profile> result;
  std::exception_ptr failure;
  try {
    result = co_await fetchProfileYaml(candidate, profile);
  } catch (const ProfileRefusal&) {
    failure = std::current_exception();
    // A refusal is remembered but does not end the search: the next candidate may still deliver a
    // usable profile.
    failures->refusal = failure;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    failures->lastText = failureTextOf(failure);
    panelWarn(QStringLiteral("[订阅] 拉取节点配置失败 url=") + logged(candidate) + QStringLiteral(": ") +
              failures->lastText);
  }
  co_return result;
}

// Candidates run one after another and the first profile ends the loop. By their own limits two
// candidates, each with an API-domain retry, could take 4 x 40 = 160 s; inside importRun the
// overall 90 s end that sooner.
QCoro::Task<std::optional<Profile>> fetchFirstWorking(std::vector<QString> alternates, std::optional<QString> savedUrl,
                                                      QString subscribeUrl, Profile profile,
                                                      std::shared_ptr<CandidateFailures> failures) {
  const auto candidates = candidateSubscribeUrls(alternates, subscribeUrl, savedUrl);
  if (candidates.empty()) co_return std::nullopt;
  std::optional<Profile> result;
  for (std::size_t i = 0; i < candidates.size() && !result; ++i) {
    if (candidates[i] != subscribeUrl.trimmed()) panelLog(QStringLiteral("[订阅] 尝试备用订阅 URL"));
    result = co_await attemptCandidate(candidates[i], profile, failures);
  }
  if (!result)
    panelWarn(QStringLiteral("[订阅] 全部候选订阅 URL 均失败（共 %1 个）: ").arg(candidates.size()) +
              failures->lastText);
  co_return result;
}

}  // namespace

QCoro::Task<std::optional<Profile>> tryFetchProfileYaml(std::vector<QString> alternates,
                                                        std::optional<QString> savedUrl, QString subscribeUrl,
                                                        Profile profile) {
  // The record of failures ends with this call: the caller sees only an empty result, and the
  // reasons are in the log. importRun calls fetchFirstWorking directly because it needs the
  // refusal.
  auto failures = std::make_shared<CandidateFailures>();
  co_return co_await fetchFirstWorking(std::move(alternates), std::move(savedUrl), std::move(subscribeUrl),
                                       std::move(profile), failures);
}

QCoro::Task<std::optional<Profile>> tryFetchProfileYamlForSubscribe(QString subscribeUrl, Profile profile,
                                                                    std::optional<QString> savedUrl) {
  co_return co_await tryFetchProfileYaml(ppanelSubscribeUrlAlternates(subscribeUrl), savedUrl, subscribeUrl, profile);
}

// The current id is set before the apply, since applyProfile works on the current profile. The
// profile must therefore carry kSubscriptionProfileNumber as its id, as those from
// readSubscriptionProfile do.
QCoro::Task<Profile> persistAndApply(Profile profile) {
  auto& sink = profileSink();
  sink.setCurrentProfileId(kSubscriptionProfileNumber);
  co_await sink.putProfile(profile);
  // The repair works by id, so the profile has to be stored first, and it has to finish before the
  // engine is given the result.
  if (profile.overwriteType == OverwriteType::custom) co_await sink.repairCustomProxyGroupsAfterUpdate(profile.id);
  // When these 55 s run out the exception leaves a profile that is already stored and current;
  // nothing is rolled back.
  co_await limited(sink.applyProfile(true, true), 55000);
  co_return profile;
}

QCoro::Task<> applyCurrentProfile(bool force) { co_await limited(profileSink().applyProfile(force, true), 55000); }

// Without a stored subscription profile a fresh one is returned but not stored, updating itself
// every 86400 s, which is one day. Its empty url is how callers see that nothing has been imported
// yet.
Profile readSubscriptionProfile() {
  for (const auto& p : profileSink().profiles())
    if (p.id == kSubscriptionProfileNumber) return p;
  Profile p;
  p.id = kSubscriptionProfileNumber;
  p.autoUpdateDuration = std::chrono::seconds(86400);
  p.autoUpdate = true;
  p.overwriteType = OverwriteType::standard;
  return p;
}

bool hasUrlProfile() {
  for (const auto& p : profileSink().profiles())
    if (!p.url.isEmpty()) return true;
  return false;
}

QCoro::Task<> ensureSessionReady() {
  auto& config = ConfigService::instance();
  const auto doc = config.currentConfig();
  // The remote configuration also carries the agent that subscription downloads send, so a
  // document with a blank one is loaded again.
  if (!doc || doc->subscribeUa.trimmed().isEmpty()) co_await config.ensureOssConfigLoaded();
  co_await config.awaitAvailabilityCheckIfInFlight();
  co_await limited(ApiService::instance().awaitStartupSessionReady(), 35000);
  co_await limited(ApiService::instance().prepareSubscribeSession(), 35000);
}

// Gives a start already under way up to 150 looks of 100 ms, 15 s in all, before starting the
// engine itself. With an empty isShown the view is not checked, and an engine that is ready
// returns before any check.
QCoro::Task<> ensureCoreReady(std::function<bool()> isShown) {
  auto& sink = profileSink();
  if (sink.isInitialized()) co_return;
  for (int waited = 0; waited < 15000; waited += 100) {
    if (isShown && !isShown()) throw std::runtime_error("the view is gone");
    if (sink.isInitialized()) co_return;
    co_await async::sleep(100);
  }
  // The last sleep may have outlived the view or seen the engine come up, so both are looked at
  // once more before initCore.
  if (isShown && !isShown()) throw std::runtime_error("the view is gone");
  if (sink.isInitialized()) co_return;
  co_await limited(sink.initCore(), 35000);
}

QCoro::Task<SubscribeResponse> fetchSubscribeInfo(bool force) {
  co_await ensureSessionReady();
  co_return co_await limited(ApiService::instance().fetchSubscribeInfoResolvingUrl(force, true), 50000);
}

namespace {

QCoro::Task<Profile> importRun() {
  // Checked before anything is awaited, so a user who is not logged in is told at once and no
  // engine is started for nothing.
  const auto token = ApiService::instance().token();
  if (!token || token->isEmpty()) throw PanelFailure(l10n().notLoggedInCannotGetSubscribe());
  co_await ensureSessionReady();
  co_await ensureCoreReady();
  const SubscribeResponse record = co_await fetchSubscribeInfo(true);
  const QString link = record.data.subscribeUrl.value_or(QString()).trimmed();
  if (link.isEmpty()) throw PanelFailure(l10n().noFoundSubscription());
  Profile profile = readSubscriptionProfile();
  // An earlier import's link becomes the last candidate; on a first import there is none. If it
  // equals the panel's link it is tried only once.
  std::optional<QString> saved;
  if (profile.url.isEmpty())
    profile.url = link;
  else
    saved = profile.url;
  auto failures = std::make_shared<CandidateFailures>();
  auto fetched = co_await fetchFirstWorking(ppanelSubscribeUrlAlternates(link), saved, link, profile, failures);
  if (!fetched) {
    // A profile that came and was refused says why; only when no file came at all
    // is the cause unknown.
    if (failures->refusal) std::rethrow_exception(failures->refusal);
    throw PanelFailure(l10n().cannotGetConfigError());
  }
  co_return co_await persistAndApply(*fetched);
}

// The update ran out of its own time, or the engine took too long to apply the
// profile: the saved link would wait as long again. One request's network time-out
// is not that: the saved link may answer.
bool ranOutOfTime(std::exception_ptr failure) {
  // Handlers are tried in order, so an HttpError or PanelFailure gives false before its kind is
  // looked at. A TimeLimitFailure, from the overall 90 s or from a step's own limit, reaches the
  // Failure handler and gives true.
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const HttpError&) {
  } catch (const PanelFailure&) {
  } catch (const Failure& f) {
    return f.failureKind() == FailureKind::timeout;
  } catch (...) {
  }
  return false;
}

ImportResult failed(QString message) {
  ImportResult r;
  r.errorMessage = std::move(message);
  return r;
}

}  // namespace

QCoro::Task<Profile> importOrUpdateNodes() { co_return co_await limited(importRun(), 90000); }

QCoro::Task<ImportResult> importOrUpdateNodesWithFallback() {
  std::exception_ptr failure;
  ImportResult ok;
  try {
    ok.profile = co_await importOrUpdateNodes();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return ok;
  // An invalid session is thrown on instead of being put into the result, so callers must handle
  // an exception as well as errorMessage.
  if (isSessionInvalidApiError(failure)) std::rethrow_exception(failure);
  const QString text = failureTextOf(failure);
  // A refused profile would be refused again from the saved link: said at once.
  bool refused = false;
  try {
    std::rethrow_exception(failure);
  } catch (const ProfileRefusal&) {
    refused = true;
  } catch (...) {
  }
  if (refused) co_return failed(l10n().updateProfileFailed(text));
  if (!ranOutOfTime(failure)) {
    const Profile saved = readSubscriptionProfile();
    if (saved.url.isEmpty()) co_return failed(l10n().updateProfileFailed(text));
    panelLog(QStringLiteral("获取订阅信息失败，尝试使用本地配置更新: ") + logged(saved.url));
    std::exception_ptr local;
    std::optional<Profile> fetched;
    ImportResult r;
    try {
      // The saved link is passed in both places and is tried once, since repeats are dropped;
      // ppanel alternates are added to it.
      fetched = co_await tryFetchProfileYamlForSubscribe(saved.url, saved, saved.url);
      if (fetched) r.profile = co_await persistAndApply(*fetched);
    } catch (...) {
      local = std::current_exception();
    }
    // Three ends are told apart here: no candidate worked, the profile was stored and applied, or
    // storing or applying it failed. Only the last reports two texts, the first failure's and the
    // local one's.
    if (!local && !fetched) co_return failed(l10n().updateProfileFailed(text));
    if (!local) {
      r.usedLocalFallback = true;
      co_return r;
    }
    co_return failed(l10n().getSubscribeFailedWithLocalUpdateFailed(text, failureTextOf(local)));
  }
  // After a time-out nothing more is downloaded. Groups are refreshed for at most 5 s with
  // failures ignored, and if the engine has groups, the stored profile counts as a local fallback.
  try {
    co_await limited(profileSink().updateGroups(3), 5000);
  } catch (...) {
  }
  if (!profileSink().groups().empty()) {
    ImportResult r;
    r.profile = readSubscriptionProfile();
    r.usedLocalFallback = true;
    co_return r;
  }
  co_return failed(l10n().getSubscribeInfoFailedWithError(text));
}

}  // namespace SubscriptionProfileSync

}  // namespace qor::panel
