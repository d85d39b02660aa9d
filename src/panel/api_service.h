#pragma once
// The one facade of the panel's web API in both dialects: the panel HTTP client
// with its headers and size cap, the recovery of transient failures (three
// replays, one failover to another host, one last try through the embedded
// proxy), the request limiter, the failure messages, the token and API base, and
// sign-in with the session preparation that follows it.

#include <deque>
#include <exception>
#include <functional>
#include <vector>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "base/async.h"
#include "models/panel/remote_config.h"
#include "models/panel/shop.h"
#include "models/panel/support.h"
#include "models/panel/user.h"
#include "panel/http_client.h"
#include "panel/ppanel_adapters.h"
#include "panel/shop_adapters.h"

namespace qor::panel {

// A failure reported to the user: a localised message text (the catalogue's or the
// panel's own), and its kind: by default the panel's refusal.
class PanelFailure : public Failure {
 public:
  explicit PanelFailure(QString message, FailureKind kind = FailureKind::refused, int status = 0)
      : Failure(kind, message, status), message(std::move(message)) {}
  QString message;
};

// Whether a request may be replayed: never with noRetry, always with allowRetry,
// otherwise only GET and HEAD. A request marked noReplayOnTimeout is not recovered
// after a time-out (a connection failure still is).
bool apiAllowsAutoReplay(const Json& extras, const QByteArray& method);

// ConfigService.ensureOssConfigLoaded, reachable from the limiter template below.
QCoro::Task<> ensureConfigLoadedForLimiter();

class PpanelHttp;
class PpanelShopHttp;

// What a registration sends; the optional parts are left out when empty.
struct RegistrationForm {
  QString email;
  QString password;
  QString inviteCode;
  std::optional<QString> emailCode;
  std::optional<QString> captcha;
  std::optional<QString> captchaId;
  std::optional<QString> turnstile;
};

class ApiService {
 public:
  static constexpr int kMaxInFlight = 10;
  static constexpr qint64 kMaxDeclaredLength = 10485760;
  static constexpr int kMaxReplays = 3;

  ApiService();
  ~ApiService();
  static ApiService& instance();
  static void resetInstanceForTests();

  HttpClient& client() { return *client_; }
  std::optional<QString> apiBaseUrl() const { return apiBaseUrl_; }
  std::optional<QString> token() const { return token_; }
  bool isPpanel() const;

  // Sends through the chain: token and User-Agent, the size cap, and recovery of
  // transient failures of replayable requests.
  QCoro::Task<HttpResponse> send(HttpRequest request);

  // Runs an operation inside the limiter (at most 10 in flight, first come first
  // served) after making sure the remote configuration is loaded.
  template <class T, class Op>
  QCoro::Task<T> executeRequest(Op op);
  QCoro::Task<> waitForRequestSlot();
  void releaseRequestSlot();
  int inFlightCount() const { return inFlight_; }
  std::shared_ptr<CancelToken> cancelToken() const { return cancelToken_; }

  // The failure to throw for a caught one, with the operation's own message as fallback.
  std::exception_ptr handleError(std::exception_ptr failure, const QString& fallback) const;

  // --- Token and API base ----------------------------------------------------
  // Holds the token at once, then stores it. A failed write is only logged: the
  // session the panel granted holds for this run.
  QCoro::Task<> saveToken(QString token);
  QCoro::Task<> loadSavedToken();
  // Forgets the token; a stored one that cannot be removed is logged and thrown.
  QCoro::Task<> clearSavedToken();
  void updateBaseUrl(std::optional<QString> url);
  QCoro::Task<> persistApiBaseUrl();
  QCoro::Task<> loadSavedApiBaseUrl();
  void clearPpanelCaches();
  // Caches of other endpoint groups that go with the ppanel ones (notices).
  std::vector<std::function<void()>> onClearPpanelCaches;
  PpanelHttp& ppanelHttp();

  // --- Session ---------------------------------------------------------------
  QCoro::Task<Json> login(QString email, QString password, std::optional<QString> cfToken = std::nullopt);
  QCoro::Task<bool> refreshTokenOnAppStartup();
  QCoro::Task<> awaitStartupSessionReady(qint64 timeoutMs = 12000);
  QCoro::Task<> prepareSubscribeSession();

  // --- Registration and password ----------------------------------------------
  QCoro::Task<Json> fetchEmailWhitelistConfig();
  // `email_whitelist_suffix` as a list of "@domain" texts.
  static Json processCommConfig(Json settings);
  QCoro::Task<PpanelAdapters::Captcha> fetchPpanelCaptchaGenerate();
  QCoro::Task<> sendEmailVerify(QString email, bool forPasswordReset);
  // The panel's whole answer on success.
  QCoro::Task<Json> registerAccount(QString email, QString password, QString inviteCode,
                                    std::optional<QString> emailCode, std::optional<QString> captcha,
                                    std::optional<QString> captchaId, std::optional<QString> turnstile);
  QCoro::Task<Json> registerAccount(RegistrationForm form);
  QCoro::Task<> resetPassword(QString email, QString emailCode, QString newPassword);
  QCoro::Task<bool> changePassword(QString oldPassword, QString newPassword);

  // --- Subscription and user ---------------------------------------------------
  // One fetch shared by concurrent callers; a forced call waits (at most 30 s) for
  // a running one and then starts its own.
  QCoro::Task<SubscribeResponse> fetchSubscribeInfo(bool force = false);
  // Fetches until the record carries a subscribe link: three more tries after
  // 0.8 s, 2 s and 3 s; the last record is returned even without one.
  QCoro::Task<SubscribeResponse> fetchSubscribeInfoResolvingUrl(bool force = false, bool sessionPrepared = false);
  QCoro::Task<UserInfoResponse> fetchUserInfo();
  // The v2board subscription path from the document's `SubPath`.
  static QString resolveV2SubscribeApiPath(const QString& subPath);

  // --- Support tickets, knowledge, notices, traffic and statistics -----------------
  QCoro::Task<std::vector<Ticket>> fetchTickets();
  QCoro::Task<Ticket> fetchTicketDetail(qint64 id);
  // level: 0 low, 1 medium, 2 high (not sent to a ppanel panel).
  QCoro::Task<bool> createTicket(QString subject, int level, QString message);
  QCoro::Task<bool> replyTicket(qint64 id, QString message);
  QCoro::Task<bool> closeTicket(qint64 id);
  QCoro::Task<KnowledgeListResponse> fetchKnowledgeList(QString language);
  QCoro::Task<KnowledgeDetailResponse> fetchKnowledgeDetail(qint64 id, QString language);
  // Kept 60 s; concurrent callers, forced ones included, share the fetch in flight.
  QCoro::Task<std::vector<Json>> fetchNotices(bool forceRefresh = false);
  void clearNoticesCache();
  QCoro::Task<std::vector<TrafficLog>> fetchTrafficLogs();
  // 0 unpaid orders, 1 open tickets, ...; none when unknown. One fetch for concurrent callers.
  QCoro::Task<std::optional<std::vector<qint64>>> fetchUserStat();
  static std::optional<std::vector<qint64>> coerceIntList(const Json& value);

  // --- Update document and More links (no session needed) ----------------------------
  // `version`, `forceUpdate`, `body`, `download_url`; none when nothing could be read.
  QCoro::Task<std::optional<Json>> checkAppUpdate();
  static Json extractPlatformSpecificUpdateInfo(const Json& document);
  // An http(s) address, or a DNS name whose TXT records hold the document.
  QCoro::Task<std::optional<Json>> fetchUpdateJsonFromUrl(QString source);
  QCoro::Task<std::optional<MoreLinkConfig>> fetchMoreLinkConfig(QString source);
  // --- Shop: plans, orders, checkout, top-up, gift cards, invitations -----------
  // Plans run inside the limiter; their failures reach the caller unmapped.
  QCoro::Task<PlanResponse> fetchPlans();
  QCoro::Task<PlanDetail> fetchPlanDetail(qint64 planId);
  // The new order's number. A period key of the plan, or a ppanel quantity key.
  QCoro::Task<QString> createOrder(qint64 planId, QString period, std::optional<QString> couponCode = std::nullopt);
  // ppanel only: an order that carries its payment method from the start.
  QCoro::Task<OrderCheckout> createPpanelPlanOrderWithPayment(std::optional<QString> couponCode, qint64 paymentMethodId,
                                                              QString period, qint64 planId,
                                                              std::optional<qint64> quantity = std::nullopt);
  QCoro::Task<PpanelOrderPre> previewPpanelOrder(std::optional<QString> couponCode, qint64 quantity, qint64 planId);
  // The panel's coupon object as it came.
  QCoro::Task<Json> checkCoupon(QString code, qint64 planId);
  QCoro::Task<OrderResponse> fetchOrders();
  QCoro::Task<OrderDetail> fetchOrderDetail(QString orderNo);
  QCoro::Task<bool> cancelOrder(QString orderNo);
  // 0 waiting, 1 opening, 2 cancelled, 3 completed, 4 deduction.
  QCoro::Task<qint64> checkOrderStatus(QString orderNo);
  QCoro::Task<std::vector<PaymentMethod>> fetchPaymentMethods();
  QCoro::Task<Checkout> submitPayment(QString orderNo, qint64 paymentMethodId);
  // The v2board checkout's Origin and Referer: the panel's own origin.
  Headers checkoutContextHeaders() const;
  QCoro::Task<QString> createBalanceRechargeOrder(qint64 amountCents, qint64 paymentMethodId);
  QCoro::Task<OrderCheckout> createPpanelBalanceRechargeOrder(qint64 amountCents, qint64 paymentMethodId);
  QCoro::Task<bool> redeemGiftCard(QString code);
  QCoro::Task<bool> redeemXboardGiftCard(QString code);
  // The interface the remote configuration's `exchange` chooses: 2 the second one.
  QCoro::Task<bool> redeemGiftCardAsConfigured(QString code);
  QCoro::Task<> startNextSubscriptionPeriod();
  QCoro::Task<InviteCodeResponse> fetchInviteCodes();
  QCoro::Task<> createInviteCode();
  QCoro::Task<CommissionRecordsResponse> fetchCommissionDetails();
  // `withdraw_methods` (empty: withdrawal off) and `currency_symbol`.
  QCoro::Task<Json> fetchWithdrawConfig();
  QCoro::Task<bool> submitWithdraw(QString account, QString method);
  QCoro::Task<bool> transferCommission(qint64 amountCents);
  // The text to show.
  QCoro::Task<QString> checkIn();
  PpanelShopHttp& ppanelShop();

 private:
  void requireToken(const QString& notLoggedIn) const;
  std::shared_ptr<PpanelShopHttp> ppanelShop_;

 public:
  // Hooks for the values of the surrounding application (start-up re-login writes).
  std::function<void(qint64)> onTokenRefreshed;

 private:
  void applyBaseUrlToClient();
  HttpResponse refuseEndedSession(HttpResponse response) const;
  QCoro::Task<HttpResponse> recover(HttpRequest request);
  QCoro::Task<HttpResponse> failoverViaOss(HttpRequest request);
  QCoro::Task<HttpResponse> retryWithEmbeddedProxyOrFail(HttpRequest request);
  QCoro::Task<Json> ppanelLogin(const QString& email, const QString& password, const std::optional<QString>& cfToken);
  QCoro::Task<bool> refreshTokenImpl();
  // The start-up re-login's own sign-in must not wait for the re-login it is part of.
  QCoro::Task<Json> loginImpl(QString email, QString password, std::optional<QString> cfToken, bool forStartupRelogin);
  QCoro::Task<> prepareSession(bool waitForStartupRelogin);
  QCoro::Task<std::optional<Json>> loadPpanelSiteDataIfNeeded();
  QCoro::Task<> ensureApiReadyForCommConfig();
  QCoro::Task<SubscribeResponse> subscribeRequest();
  QCoro::Task<UserInfoResponse> userRequest();

  std::unique_ptr<HttpClient> client_;
  // Expires with the service: a replay waiting out its pause checks it before it
  // touches the service again.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  std::optional<QString> token_;
  std::optional<QString> apiBaseUrl_;
  std::shared_ptr<CancelToken> cancelToken_;
  int inFlight_ = 0;
  std::deque<std::shared_ptr<async::Shared<void>>> waiting_;
  bool failoverInProgress_ = false;
  std::shared_ptr<async::Shared<bool>> startupRelogin_;
  std::shared_ptr<async::Shared<SubscribeResponse>> subscribeInFlight_;
  std::shared_ptr<async::Shared<UserInfoResponse>> userInFlight_;
  std::unique_ptr<PpanelHttp> ppanelHttp_;

  QCoro::Task<std::vector<Json>> performFetchNotices();
  QCoro::Task<std::optional<std::vector<qint64>>> performFetchUserStat();
  std::optional<std::vector<Json>> noticesCache_;
  std::optional<qint64> noticesCachedAt_;
  std::shared_ptr<async::Shared<std::vector<Json>>> noticesInFlight_;
  int noticesGeneration_ = 0;  // counts cache clears
  std::shared_ptr<async::Shared<std::optional<std::vector<qint64>>>> statInFlight_;
};

// --- Shapes the operations share ---------------------------------------------------

// A panel asset path made absolute against the API base's origin; addresses and
// data URLs unchanged; none without a usable base.
std::optional<QString> resolvePanelStaticAssetUrl(const std::optional<QString>& path);

template <class T, class Op>
QCoro::Task<T> ApiService::executeRequest(Op op) {
  co_await ensureConfigLoadedForLimiter();
  co_await waitForRequestSlot();
  std::exception_ptr failure;
  std::optional<async::detail::Stored<T>> value;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await op(cancelToken_);
    } else {
      value = co_await op(cancelToken_);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  releaseRequestSlot();
  if (failure) std::rethrow_exception(failure);
  if constexpr (!std::is_void_v<T>) co_return std::move(*value);
}

}  // namespace qor::panel
