// The signed-in user's subscription and user records in both dialects, shared by
// concurrent callers.

#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/panel_requests.h"
#include "panel/ppanel_http.h"

namespace qor::panel {

using requests::failOnServerStatus;
using requests::runAsPending;

namespace {

template <class T>
QCoro::Task<T> awaitShared(std::shared_ptr<async::Shared<T>> s) {
  co_return co_await *s;
}

bool hasLink(const SubscribeResponse& r) { return !r.data.subscribeUrl.value_or(QString()).trimmed().isEmpty(); }

}  // namespace

QString ApiService::resolveV2SubscribeApiPath(const QString& subPath) {
  QString p = subPath.trimmed();
  if (p.isEmpty()) return QStringLiteral("/user/getSubscribe");
  if (!p.startsWith(QLatin1Char('/'))) p.prepend(QLatin1Char('/'));
  if (!p.startsWith(QLatin1String("/user/")) && p.indexOf(QLatin1Char('/'), 1) < 0) return QStringLiteral("/user") + p;
  return p;
}

QCoro::Task<SubscribeResponse> ApiService::fetchSubscribeInfo(bool force) {
  if (!token_ || token_->isEmpty()) throw PanelFailure(l10n().notLoggedInCannotGetSubscribe());
  if (subscribeInFlight_ && !subscribeInFlight_->isSettled()) {
    auto running = subscribeInFlight_;
    if (!force) co_return co_await *running;
    try {
      co_await async::withTimeout(awaitShared(running), 30000);
    } catch (...) {
    }
  }
  co_return co_await runAsPending(subscribeInFlight_, [this] { return subscribeRequest(); });
}

QCoro::Task<SubscribeResponse> ApiService::subscribeRequest() {
  if (!token_ || token_->isEmpty()) throw PanelFailure(l10n().notLoggedInCannotGetSubscribe());
  if (isPpanel()) {
    auto siteData = co_await loadPpanelSiteDataIfNeeded();
    co_return co_await ppanelHttp().fetchSubscribeInfo(siteData);
  }
  std::exception_ptr failure;
  std::optional<SubscribeResponse> record;
  try {
    const auto doc = ConfigService::instance().currentConfig();
    HttpRequest r;
    r.path = resolveV2SubscribeApiPath(doc ? doc->subPath : QString());
    r.acceptAnyStatus = true;
    const HttpResponse resp = co_await send(std::move(r));
    failOnServerStatus(resp);
    answers::judgeRecordAnswer(resp, l10n().getSubscribeInfoFailedServerError());
    if (!resp.body.is_object()) throw PanelFailure(l10n().getSubscribeInfoFailedServerError());
    record = SubscribeResponse::fromJson(resp.body);
  } catch (...) {
    failure = std::current_exception();
  }
  if (record) co_return std::move(*record);
  std::rethrow_exception(handleError(failure, l10n().getSubscribeInfoFailed()));
}

QCoro::Task<SubscribeResponse> ApiService::fetchSubscribeInfoResolvingUrl(bool force, bool sessionPrepared) {
  if (!sessionPrepared) co_await prepareSubscribeSession();
  SubscribeResponse record = co_await fetchSubscribeInfo(force);
  if (hasLink(record)) co_return record;
  static constexpr qint64 kWaits[] = {800, 2000, 3000};
  const std::weak_ptr<int> life = life_;
  for (std::size_t i = 0; i < std::size(kWaits); ++i) {
    co_await async::sleep(kWaits[i]);
    if (life.expired()) throw HttpError(HttpErrorKind::cancel, QStringLiteral("cancelled"));
    auto& config = ConfigService::instance();
    if (config.apiUsesPpanelRoutes()) {
      try {
        config.cachePpanelSiteData(co_await ppanelHttp().loadSiteConfigForWithdraw());
      } catch (...) {
      }
    }
    record = co_await fetchSubscribeInfo(true);
    if (hasLink(record)) break;
  }
  co_return record;
}

QCoro::Task<UserInfoResponse> ApiService::fetchUserInfo() {
  if (!token_ || token_->isEmpty()) throw PanelFailure(l10n().notLoggedInCannotGetUserInfo());
  if (userInFlight_ && !userInFlight_->isSettled()) {
    auto running = userInFlight_;
    co_return co_await *running;
  }
  co_return co_await runAsPending(userInFlight_, [this] { return userRequest(); });
}

QCoro::Task<UserInfoResponse> ApiService::userRequest() {
  if (!token_ || token_->isEmpty()) throw PanelFailure(l10n().notLoggedInCannotGetUserInfo());
  if (isPpanel()) co_return co_await ppanelHttp().fetchUserInfo();
  std::exception_ptr failure;
  std::optional<UserInfoResponse> user;
  try {
    HttpRequest r;
    r.path = QStringLiteral("/user/info");
    r.acceptAnyStatus = true;
    const HttpResponse resp = co_await send(std::move(r));
    failOnServerStatus(resp);
    if (!resp.body.is_object()) throw PanelFailure(l10n().getUserInfoFailedServerError());
    answers::judgeRecordAnswer(resp, l10n().getUserInfoFailedServerError());
    user = UserInfoResponse::fromJson(resp.body);
  } catch (...) {
    failure = std::current_exception();
  }
  if (user) co_return std::move(*user);
  std::rethrow_exception(handleError(failure, l10n().getUserInfoFailed()));
}

}  // namespace qor::panel
