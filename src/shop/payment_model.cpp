#include "shop/payment_model.h"

#include "shop/checkout_dialog_model.h"

#include <cstdlib>

#include <QVariantMap>

#include "actions/app_actions.h"
#include "base/async.h"
#include "base/clock.h"
#include "kit/frame/frame_qml.h"
#include "base/failure.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/currency_symbol.h"
#include "panel/panel_cells.h"
#include "panel/ppanel_adapters.h"
#include "view/view_context.h"

namespace qor::shop {

namespace {

constexpr qint64 kRefreshGuardMicros = 1500000;
constexpr int kShortToastMs = 1000;
constexpr int kLongToastMs = 2000;
constexpr qint64 kCloseAfterCancelMs = 300;
constexpr qint64 kLeaveAfterDirectSuccessMs = 1000;
constexpr qint64 kSuccessToastDelayMs = 500;
// Statuses that mean the panel holds the order as paid.
constexpr qint64 kStatusOpening = 1;
constexpr qint64 kStatusCompleted = 3;
constexpr qint64 kStatusWaiting = 0;
constexpr qint64 kTypeChangePlan = 3;

bool ppanelDeclaredByConfig() {
  const auto config = panel::ConfigService::instance().currentConfig();
  return config && panel::panelKindFromOssType(config->type) == panel::PanelKind::ppanel;
}

void presenterNotice(shell::NoticeRequest request) {
  auto* presenter = view::ViewContext::instance().presenter();
  if (!presenter) return;
  async::spawn([presenter = QPointer<shell::QmlPresenter>(presenter), request]() -> QCoro::Task<> {
    if (presenter) co_await presenter->showNotice(request);
  });
}

const char* toneName(StatusTone tone) {
  switch (tone) {
    case StatusTone::primary:
      return "primary";
    case StatusTone::red:
      return "red";
    case StatusTone::green:
      return "green";
    case StatusTone::plain:
      return "plain";
  }
  return "plain";
}

QVariantMap row(const QString& label, const QString& value, const char* tone) {
  return QVariantMap{{QStringLiteral("label"), label},
                     {QStringLiteral("value"), value},
                     {QStringLiteral("tone"), QString::fromLatin1(tone)}};
}

}  // namespace

struct PaymentModel::Guard {
  view::Alive alive;
  QPointer<QObject> page;
  bool shown() const { return alive && !page.isNull(); }
};

PaymentModel::Guard PaymentModel::guard() const { return Guard{alive(), page_}; }

StatusTone statusTone(qint64 status) {
  switch (status) {
    case 0:
      return StatusTone::primary;
    case 2:
      return StatusTone::red;
    case 3:
      return StatusTone::green;
    default:
      return StatusTone::plain;
  }
}

QString formatPaymentPrice(std::optional<qint64> cents, const QString& symbol) {
  if (!cents) return l10n().noAvailable();
  const qint64 a = std::llabs(*cents);
  return symbol + QString::number(a / 100) + QLatin1Char('.') +
         QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

PaymentEnv defaultPaymentEnv() {
  PaymentEnv env;
  env.fetchOrderDetail = [](QString no) -> QCoro::Task<OrderDetail> {
    co_return co_await panel::ApiService::instance().fetchOrderDetail(no);
  };
  env.fetchPaymentMethods = []() -> QCoro::Task<std::vector<PaymentMethod>> {
    co_return co_await panel::ApiService::instance().fetchPaymentMethods();
  };
  env.createPpanelOrder = [](std::optional<QString> coupon, qint64 method, QString period, qint64 plan,
                             std::optional<qint64> quantity) -> QCoro::Task<panel::OrderCheckout> {
    co_return co_await panel::ApiService::instance().createPpanelPlanOrderWithPayment(coupon, method, period, plan,
                                                                                      quantity);
  };
  env.submitPayment = [](QString no, qint64 method) -> QCoro::Task<panel::Checkout> {
    co_return co_await panel::ApiService::instance().submitPayment(no, method);
  };
  env.checkOrderStatus = [](QString no) -> QCoro::Task<qint64> {
    co_return co_await panel::ApiService::instance().checkOrderStatus(no);
  };
  env.cancelOrder = [](QString no) -> QCoro::Task<bool> {
    co_return co_await panel::ApiService::instance().cancelOrder(no);
  };
  env.ppanelDeclared = ppanelDeclaredByConfig;
  env.toast = presenterNotice;
  env.rootToast = [](shell::NoticeRequest request) {
    // The root navigator is shown while the window has its presenter.
    if (view::ViewContext::instance().navigator()) presenterNotice(std::move(request));
  };
  env.confirm = [](QObject* from, WarningConfirm request) { return confirmWarning(from, std::move(request)); };
  env.checkoutDialog = [](QObject* from, CheckoutDialogRequest request) {
    return shop::showCheckoutDialog(from, std::move(request));
  };
  env.webView = [](QObject* from, QUrl url) { return openPaymentWebView(from, std::move(url)); };
  env.openExternal = [](QUrl url) { return view::ViewContext::instance().links()->open(url); };
  env.paymentSucceeded = [] {
    auto* c = view::ViewContext::instance().container();
    if (!c) return;
    panel::PanelRefreshSignals::notifyPaymentSuccess(*c);
    actions::NavigationAction::toPage(*c, PageLabel::dashboard);
  };
  env.closeRoutesAboveFirst = [](QObject* page) {
    QObject* nav = kit::KitRouteQml().navigatorOf(page);
    if (!nav) return;
    // Pages and the side sheets between them (the plan detail on a wide window) alike.
    QMetaObject::invokeMethod(nav, "closeAboveFirst");
  };
  env.closePage = [](QObject* page, QVariant value) {
    if (!page) return;
    if (value.isValid())
      kit::KitRouteQml().close(page, value);
    else
      kit::KitRouteQml().dismiss(page);
  };
  return env;
}

PaymentModel::PaymentModel(QObject* parent) : PaymentModel(defaultPaymentEnv(), parent) {}

PaymentModel::PaymentModel(PaymentEnv env, QObject* parent) : PageModel(parent), env_(std::move(env)) {
  if (auto* c = view::ViewContext::instance().container())
    watches_.push_back(c->watch(panel::currencySymbolProvider, [this](const QString&) { emit changed(); }));
  connect(&lang::LocaleEvents::instance(), &lang::LocaleEvents::changed, this, &PaymentModel::notifyChanged);
}

PaymentModel::~PaymentModel() = default;

void PaymentModel::setPage(QObject* page) {
  if (page_ == page) return;
  page_ = page;
  emit paramsChanged();
}

void PaymentModel::setOrderNo(const QString& no) {
  if (orderNo_ == no) return;
  orderNo_ = no;
  // The number worked on follows the parameter until the page starts.
  if (!started_) currentOrderNo_ = no;
  emit paramsChanged();
  emit changed();
}

void PaymentModel::setPlanId(qint64 id) {
  planId_ = id;
  emit paramsChanged();
}

void PaymentModel::setPeriod(const QString& period) {
  period_ = period;
  emit paramsChanged();
}

QVariant PaymentModel::ppanelQuantityForQml() const {
  return ppanelQuantity_ ? QVariant(*ppanelQuantity_) : QVariant();
}

void PaymentModel::setPpanelQuantityFromQml(const QVariant& q) {
  bool ok = false;
  const qint64 n = q.toLongLong(&ok);
  setPpanelQuantity(q.isValid() && !q.isNull() && ok ? std::optional<qint64>(n) : std::nullopt);
}

void PaymentModel::setPpanelQuantity(std::optional<qint64> q) {
  ppanelQuantity_ = q;
  emit paramsChanged();
}

QVariant PaymentModel::couponCodeForQml() const { return couponCode_ ? QVariant(*couponCode_) : QVariant(); }

void PaymentModel::setCouponCodeFromQml(const QVariant& code) {
  setCouponCode(code.isValid() && !code.isNull() ? std::optional<QString>(code.toString()) : std::nullopt);
}

void PaymentModel::setCouponCode(std::optional<QString> code) {
  couponCode_ = std::move(code);
  emit paramsChanged();
  emit changed();
}

void PaymentModel::setOriginalPrice(qint64 cents) {
  originalPrice_ = cents;
  emit paramsChanged();
  emit changed();
}

void PaymentModel::setFinalPrice(qint64 cents) {
  finalPrice_ = cents;
  emit paramsChanged();
  emit changed();
}

QString PaymentModel::view() const {
  if (loading_) return QStringLiteral("loading");
  if (errorText_) return QStringLiteral("error");
  return QStringLiteral("main");
}

void PaymentModel::toast(const QString& text, bool error, bool success, int ms) const {
  if (env_.toast) env_.toast(shell::NoticeRequest{text, QString(), false, error, success, ms});
}

// --- What the page shows ----------------------------------------------------------

QString PaymentModel::effectiveOrderNo() const {
  if (!currentOrderNo_.isEmpty()) return currentOrderNo_;
  if (detail_ && !detail_->tradeNo.isEmpty()) return detail_->tradeNo;
  return orderNo_;
}

QString PaymentModel::formatPrice(std::optional<qint64> cents) const {
  return formatPaymentPrice(cents, panel::currencySymbolMirror());
}

qint64 PaymentModel::orderAmount() const { return detail_ ? detail_->totalAmount : finalPrice_; }

qint64 PaymentModel::finalPayAmount() const {
  return calculatePayAmountWithHandlingFee(orderAmount(), selected_ ? &*selected_ : nullptr);
}

bool PaymentModel::shouldShowFinalAmount() const {
  if (originalPrice_ != finalPrice_) return true;
  if (!detail_) return false;
  // A present amount counts, 0 included: the order then has something to account for.
  return detail_->totalAmount >= 1 || detail_->surplusAmount || detail_->discountAmount || detail_->balanceAmount ||
         detail_->handlingAmount;
}

QVariantList PaymentModel::orderRows() const {
  QVariantList rows;
  rows.push_back(row(l10n().orderInfo(), QString(), "heading"));
  const QString number = effectiveOrderNo();
  if (!number.isEmpty()) rows.push_back(row(l10n().tradeNo(), number, "bold"));
  if (couponCode_) rows.push_back(row(l10n().couponCode(), *couponCode_, "bold"));
  const qint64 amount = orderAmount();
  if (amount < originalPrice_)
    rows.push_back(row(l10n().originalPrice(), formatPrice(originalPrice_), "struck"));
  else
    rows.push_back(row(l10n().originalPrice(), formatPrice(amount), "bold"));
  if (env_.ppanelDeclared() && finalPrice_ < originalPrice_)
    rows.push_back(
        row(l10n().discountAmount(), QStringLiteral("-") + formatPrice(originalPrice_ - finalPrice_), "deduction"));
  if (detail_) {
    const auto minus = [this](qint64 c) { return QStringLiteral("-") + formatPrice(c); };
    if (detail_->surplusAmount.value_or(0) > 0)
      rows.push_back(row(l10n().oldPlanDeduction() + QLatin1Char(':'), minus(*detail_->surplusAmount), "deduction"));
    if (detail_->discountAmount.value_or(0) > 0)
      rows.push_back(row(l10n().couponDeduction(), minus(*detail_->discountAmount), "deduction"));
    if (detail_->balanceAmount.value_or(0) > 0)
      rows.push_back(row(l10n().balanceDeduction(), minus(*detail_->balanceAmount), "deduction"));
    if (detail_->handlingAmount.value_or(0) > 0)
      rows.push_back(
          row(l10n().handlingAmount(), QStringLiteral("+") + formatPrice(*detail_->handlingAmount), "handling"));
  }
  if (shouldShowFinalAmount())
    rows.push_back(row(l10n().amountToPay() + QLatin1Char(':'), formatPrice(finalPayAmount()), "total"));
  if (detail_) rows.push_back(row(l10n().status(), detail_->statusText(), toneName(statusTone(detail_->status))));
  return rows;
}

QVariantList PaymentModel::methodsForQml() const {
  QVariantList out;
  const auto format = [this](qint64 c) { return formatPrice(c); };
  for (const auto& m : methods_) {
    const auto icon = paymentMethodIconUrl(m);
    out.push_back(QVariantMap{
        {QStringLiteral("id"), m.id},
        {QStringLiteral("name"), m.name},
        {QStringLiteral("feeLabel"),
         paymentMethodHasHandlingFee(m) ? formatPaymentHandlingFeeLabel(m, format) : QString()},
        {QStringLiteral("selected"), selected_ && selected_->id == m.id},
        {QStringLiteral("iconUrl"), icon ? icon->toString() : QString()},
    });
  }
  return out;
}

QString PaymentModel::payText() const {
  if (submitting_) return {};
  if (methods_.empty()) return l10n().noPaymentMethod();
  return l10n().immediatelyPay() + QLatin1Char(' ') + formatPrice(finalPayAmount());
}

// --- Loading ------------------------------------------------------------------------

void PaymentModel::start() {
  if (started_) return;
  spawn([this](view::Alive) { return loadInitialData(); });
}

QCoro::Task<> PaymentModel::loadInitialData() {
  started_ = true;
  auto detail = fetchOrderDetail();
  auto methods = fetchPaymentMethods();
  co_await detail;
  co_await methods;
}

OrderDetail PaymentModel::ppanelPendingOrderDetail() const {
  OrderDetail d;
  d.id = 0;
  d.userId = 0;
  d.planId = planId_;
  d.type = 1;
  d.period = period_;
  d.tradeNo = QString();
  d.totalAmount = finalPrice_;
  d.status = kStatusWaiting;
  d.commissionStatus = 0;
  d.commissionBalance = 0;
  d.createdAt = clock().nowMillis();
  d.updatedAt = d.createdAt;
  d.tryOutPlanId = 0;
  return d;
}

QCoro::Task<> PaymentModel::fetchOrderDetail(std::optional<QString> orderNo) {
  const Guard g = guard();
  const QString number = orderNo ? *orderNo : effectiveOrderNo();
  if (number.isEmpty()) {
    // A ppanel order is made only on payment; until then the page shows what it will be.
    if (env_.ppanelDeclared()) {
      detail_ = ppanelPendingOrderDetail();
      emit changed();
    }
    co_return;
  }
  std::optional<OrderDetail> got;
  std::exception_ptr failure;
  try {
    got = co_await env_.fetchOrderDetail(number);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!g.shown()) co_return;
  if (failure)
    errorText_ = failedWith(l10n().failedGetOrderInfo(), failure);
  else
    detail_ = std::move(got);
  emit changed();
}

QCoro::Task<> PaymentModel::fetchPaymentMethods() {
  const Guard g = guard();
  std::vector<PaymentMethod> got;
  std::exception_ptr failure;
  try {
    got = co_await env_.fetchPaymentMethods();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!g.shown()) co_return;
  loading_ = false;
  if (failure) {
    errorText_ = failedWith(l10n().failedGetPaymentMethod(), failure);
  } else if (got.empty()) {
    // The methods shown so far stay: an empty answer is more likely a hiccup.
    toast(l10n().noPaymentMethod(), false, false, kLongToastMs);
  } else {
    methods_ = std::move(got);
  }
  emit changed();
}

void PaymentModel::retry() {
  spawn([this](view::Alive) { return retryInitialLoad(); });
}

QCoro::Task<> PaymentModel::retryInitialLoad() {
  loading_ = true;
  errorText_.reset();
  emit changed();
  co_await loadInitialData();
}

void PaymentModel::refresh() {
  spawn([this](view::Alive) { return refreshData(); });
}

QCoro::Task<> PaymentModel::refreshData() {
  const Guard g = guard();
  if (refreshing_ || submitting_) co_return;
  const qint64 now = clock().nowMicros();
  if (lastRefreshMicros_ && now - *lastRefreshMicros_ < kRefreshGuardMicros) {
    const qint64 seconds = (kRefreshGuardMicros - (now - *lastRefreshMicros_)) / 1000000;
    toast(l10n().pleaseWaitSeconds(int(seconds)), false, false, kShortToastMs);
    co_return;
  }
  refreshing_ = true;
  errorText_.reset();
  emit changed();
  auto detail = fetchOrderDetail();
  auto methods = fetchPaymentMethods();
  co_await detail;
  co_await methods;
  if (!g.shown()) co_return;
  refreshing_ = false;
  lastRefreshMicros_ = clock().nowMicros();
  emit changed();
  if (!errorText_)
    toast(l10n().refreshSuccess(), false, true, kShortToastMs);
  else
    toast(l10n().refreshFailed(*errorText_), true, false, kLongToastMs);
}

void PaymentModel::selectMethod(int index) {
  if (index < 0 || index >= int(methods_.size())) return;
  selected_ = methods_[std::size_t(index)];
  emit changed();
  if (!detail_) {
    spawn([this](view::Alive) { return fetchOrderDetail(); });
  }
}

// --- Paying ---------------------------------------------------------------------------

void PaymentModel::pay() {
  spawn([this](view::Alive) { return submitPayment(); });
}

QCoro::Task<> PaymentModel::submitPayment() {
  const Guard g = guard();
  if (submitting_ || loading_ || !selected_) co_return;
  if (detail_ && detail_->type == kTypeChangePlan) {
    WarningConfirm ask;
    ask.title = l10n().changePlanConfirmTitle();
    ask.text = detail_->surplusAmount.value_or(0) >= 1 ? l10n().changePlanConfirm() : l10n().changePlanConfirmDesc();
    ask.confirmText = l10n().confirmChangePlan();
    ask.backText = l10n().cancel();
    ask.stacked = true;
    const std::optional<bool> answer = co_await env_.confirm(page_, ask);
    if (!g.shown() || answer != true) co_return;
    if (submitting_) co_return;
  }
  const PaymentMethod method = *selected_;
  submitting_ = true;
  emit changed();
  std::exception_ptr failure;
  try {
    // The page's own parameter: a ppanel page without one makes a new order each time.
    QString number = orderNo_;
    if (number.isEmpty() && env_.ppanelDeclared()) {
      std::optional<QString> coupon = couponCode_;
      if (coupon && coupon->isEmpty()) coupon.reset();
      const panel::OrderCheckout created =
          co_await env_.createPpanelOrder(coupon, method.id, period_, planId_, ppanelQuantity_);
      if (!g.shown()) co_return;
      number = created.orderNo;
      currentOrderNo_ = number;
      emit changed();
      const std::optional<QString> madeNumber = number;
      co_await fetchOrderDetail(madeNumber);
      if (!g.shown()) co_return;
    }
    const panel::Checkout checkout = co_await env_.submitPayment(number, method.id);
    if (!g.shown()) co_return;
    submitting_ = false;
    emit changed();
    const std::optional<QString> content = checkout.data;
    if (isDirectSuccess(checkout.data))
      co_await handleDirectPaymentSuccess();
    else if (!isQrPayment(checkout))
      co_await handleExternalPayment(checkout.data);
    else
      co_await showCheckoutDialog(true, content);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure || !g.shown()) co_return;
  submitting_ = false;
  emit changed();
  toast(failedWith(l10n().paymentFailed(), failure), true);
}

QCoro::Task<> PaymentModel::handleExternalPayment(QString link) {
  const Guard g = guard();
  if (!g.shown()) co_return;
  const QUrl url(link, QUrl::StrictMode);
  // Only web addresses leave the application; any other scheme could start a program.
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    toast(l10n().openPaymentPageFailed() + QLatin1Char(' ') + link, true);
    co_return;
  }
  bool opened = false;
  try {
    opened = env_.openExternal(url);
  } catch (...) {
    opened = false;
  }
  if (opened) {
    toast(l10n().redirectingToPayment());
    const std::optional<QString> none;
    co_await showCheckoutDialog(false, none);
    co_return;
  }
  toast(l10n().openInAppBrowser(), false, false, kLongToastMs);
  co_await openPaymentInWebView(url);
}

QCoro::Task<> PaymentModel::openPaymentInWebView(QUrl url) {
  const Guard g = guard();
  const bool completed = co_await env_.webView(page_, url);
  if (!g.shown()) co_return;
  if (completed) {
    // The web page's word is not proof: the panel says whether the order is paid.
    const QString number = effectiveOrderNo();
    const qint64 status = co_await checkOrderStatus(number);
    if (!g.shown()) co_return;
    if (status == kStatusOpening || status == kStatusCompleted) {
      onPaymentSuccess();
      co_return;
    }
  }
  const std::optional<QString> none;
  co_await showCheckoutDialog(false, none);
}

QCoro::Task<> PaymentModel::showCheckoutDialog(bool qr, std::optional<QString> qrContent) {
  const Guard g = guard();
  if (!g.shown()) co_return;
  CheckoutDialogRequest request;
  request.tradeNo = effectiveOrderNo();
  request.isQrCode = qr;
  if (qr) request.qrCodeUrl = std::move(qrContent);
  // Plain lambdas handing over to coroutines that own their arguments: the dialog may
  // drop its copy of a callback while a query it started is still running.
  request.checkStatus = [this, alive = alive()](QString no) { return statusForDialog(this, alive, std::move(no)); };
  request.onCancelOrder = [this, alive = alive()]() { return cancelForDialog(this, alive); };
  const CheckoutDialogOutcome outcome = co_await env_.checkoutDialog(page_, std::move(request));
  if (!g.shown()) co_return;
  if (outcome == CheckoutDialogOutcome::paid) onPaymentSuccess();
}

QCoro::Task<qint64> PaymentModel::statusForDialog(PaymentModel* self, view::Alive alive, QString tradeNo) {
  if (!alive) co_return -1;
  co_return co_await self->checkOrderStatus(std::move(tradeNo));
}

QCoro::Task<> PaymentModel::cancelForDialog(PaymentModel* self, view::Alive alive) {
  if (alive) co_await self->onCancelOrder();
}

QCoro::Task<qint64> PaymentModel::checkOrderStatus(QString tradeNo) {
  const Guard g = guard();
  if (submitting_) co_return -1;
  QString number = tradeNo.trimmed().isEmpty() ? effectiveOrderNo() : tradeNo;
  if (number.isEmpty()) co_return -1;
  try {
    const qint64 status = co_await env_.checkOrderStatus(number);
    if (!g.shown()) co_return -1;
    co_return status;
  } catch (...) {
    co_return -1;
  }
}

QCoro::Task<bool> PaymentModel::onCancelOrder() {
  const Guard g = guard();
  if (!g.shown()) co_return false;
  const QString number = effectiveOrderNo();
  // Nothing to cancel without a number; the panel would only refuse it.
  if (number.isEmpty()) {
    toast(l10n().orderCancelFailed(), true);
    co_return false;
  }
  submitting_ = true;
  emit changed();
  bool cancelled = false;
  try {
    cancelled = co_await env_.cancelOrder(number);
  } catch (...) {
    const QString text = failedWith(l10n().cancelOrderFailed(), std::current_exception());
    if (!g.shown()) co_return false;
    submitting_ = false;
    emit changed();
    toast(text, true);
    co_return false;
  }
  if (!g.shown()) co_return false;
  submitting_ = false;
  emit changed();
  if (!cancelled) {
    toast(l10n().orderCancelFailed(), true);
    co_return false;
  }
  toast(l10n().orderCanceled());
  auto closePage = env_.closePage;
  const Guard later = g;
  async::spawn([closePage, later]() -> QCoro::Task<> {
    co_await async::sleep(kCloseAfterCancelMs);
    if (later.shown()) closePage(later.page, QVariant(false));
  });
  co_return true;
}

void PaymentModel::onPaymentSuccess() {
  env_.paymentSucceeded();
  leaveAfterPayment();
}

void PaymentModel::leaveAfterPayment() {
  // The page and this model go with the routes: take what is needed first.
  const auto closeRoutes = env_.closeRoutesAboveFirst;
  const auto rootToast = env_.rootToast;
  const QPointer<QObject> page = page_;
  closeRoutes(page);
  async::spawn([rootToast]() -> QCoro::Task<> {
    co_await async::sleep(kSuccessToastDelayMs);
    rootToast(shell::NoticeRequest{l10n().buySuccess(), QString(), false, false, true, 0});
  });
}

QCoro::Task<> PaymentModel::handleDirectPaymentSuccess() {
  const Guard g = guard();
  if (!g.shown()) co_return;
  toast(l10n().paymentSuccess(), false, true);
  env_.paymentSucceeded();
  co_await async::sleep(kLeaveAfterDirectSuccessMs);
  if (!g.shown()) co_return;
  leaveAfterPayment();
}

// --- Leaving --------------------------------------------------------------------------

void PaymentModel::back() {
  if (backRunning_) return;
  spawn([this](view::Alive) -> QCoro::Task<> {
    backRunning_ = true;
    const Guard g = guard();
    const bool leave = co_await handleBackPressed();
    if (!g.shown()) co_return;
    backRunning_ = false;
    if (!leave) co_return;
    // Closing the page ends the page's model too: nothing of it is used afterwards.
    const auto closePage = env_.closePage;
    const QPointer<QObject> page = page_;
    closePage(page, QVariant());
  });
}

QCoro::Task<bool> PaymentModel::handleBackPressed() {
  const Guard g = guard();
  if (loading_ || submitting_) co_return false;
  // With no order held, or none made yet, there is nothing to cancel.
  if (!detail_ || effectiveOrderNo().isEmpty()) co_return true;
  if (detail_->status != kStatusWaiting) co_return true;
  WarningConfirm ask;
  ask.title = l10n().cancelOrderConfirm();
  ask.text = l10n().cancelOrderDesc();
  ask.confirmText = l10n().continueCancel();
  ask.backText = l10n().confirmReturn();
  ask.stacked = false;
  const std::optional<bool> answer = co_await env_.confirm(page_, ask);
  if (!g.shown() || answer != true) co_return false;
  co_return co_await cancelOrderSilently();
}

QCoro::Task<bool> PaymentModel::cancelOrderSilently() {
  const Guard g = guard();
  if (!g.shown()) co_return false;
  bool cancelled = false;
  try {
    cancelled = co_await env_.cancelOrder(effectiveOrderNo());
  } catch (...) {
    if (g.shown()) toast(failedWith(l10n().cancelOrderFailed(), std::current_exception()), true);
    co_return false;
  }
  if (!g.shown()) co_return false;
  toast(cancelled ? l10n().orderCanceled() : l10n().orderCancelFailed(), !cancelled);
  co_return cancelled;
}

}  // namespace qor::shop
