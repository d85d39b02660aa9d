/*
 * Turns one fetched plan, the user's subscription, ppanel previews and a coupon into price cards,
 * a payment summary and finally an order. Cards, options and summary rows are built afresh on each
 * read from detail_, selected_, previews_ and coupon_, so a change of state needs only the right
 * signal to reach the page. Start, coupon check, buy and refresh each spawn a run coroutine that
 * reaches the services through env_. Those coroutines take an alive token first and test it after
 * an await, before they touch members again. The opener must have stored the plan's detail before
 * setPlanId runs, and start() comes after that.
 */
#include "shop/plan_detail_model.h"

#include <QPointer>

#include "actions/action_cells.h"
#include "actions/plan_detail.h"
#include "base/async.h"
#include "base/clock.h"
#include "base/failure.h"
#include "common/utils.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/currency_symbol.h"
#include "panel/panel_cells.h"
#include "panel/ppanel_adapters.h"
#include "shell/presenter.h"
#include "view/view_context.h"

namespace qor::shop {

namespace {

// The words the page receives as a row's tone. A new SummaryTone needs a case here, or its rows
// carry an empty tone.
QString toneName(SummaryTone tone) {
  switch (tone) {
    case SummaryTone::plain:
      return QStringLiteral("plain");
    case SummaryTone::bold:
      return QStringLiteral("bold");
    case SummaryTone::struck:
      return QStringLiteral("struck");
    case SummaryTone::error:
      return QStringLiteral("error");
    case SummaryTone::errorBold:
      return QStringLiteral("errorBold");
    case SummaryTone::total:
      return QStringLiteral("total");
  }
  return {};
}

// False as long as no configuration is loaded, so until then the page behaves as for a panel that
// is not ppanel.
bool ppanelDeclaredByConfig() {
  const auto config = panel::ConfigService::instance().currentConfig();
  return config && panel::panelKindFromOssType(config->type) == panel::PanelKind::ppanel;
}

}  // namespace

// Each function looks up its service, container or presenter when it is called, not when the
// environment is built. Without a container there is no subscription info and fetching it does
// nothing.
PlanDetailEnv defaultPlanDetailEnv() {
  PlanDetailEnv env;
  env.checkCoupon = [](QString code, qint64 planId) -> QCoro::Task<Json> {
    co_return co_await panel::ApiService::instance().checkCoupon(code, planId);
  };
  env.previewOrder = [](std::optional<QString> code, qint64 quantity,
                        qint64 planId) -> QCoro::Task<panel::PpanelOrderPre> {
    co_return co_await panel::ApiService::instance().previewPpanelOrder(code, quantity, planId);
  };
  env.createOrder = [](qint64 planId, QString period, std::optional<QString> code) -> QCoro::Task<QString> {
    co_return co_await panel::ApiService::instance().createOrder(planId, period, code);
  };
  env.fetchSubscribeInfo = []() -> QCoro::Task<> {
    if (auto* c = view::ViewContext::instance().container()) co_await panel::SubscribeInfoState::fetchSubscribeInfo(*c);
  };
  env.subscribeInfo = []() -> std::optional<SubscribeInfo> {
    auto* c = view::ViewContext::instance().container();
    return c ? c->read(panel::subscribeInfoProvider) : std::nullopt;
  };
  env.hasToken = [] { return panel::ApiService::instance().token().has_value(); };
  env.ppanelDeclared = ppanelDeclaredByConfig;
  env.renewalNoticeOn = [] {
    const auto config = panel::ConfigService::instance().currentConfig();
    return config && config->renewalTrafficNotice == 1;
  };
  // Without a presenter the answer is the same as for a notice whose action was not pressed.
  env.notice = [](shell::NoticeRequest request) -> QCoro::Task<bool> {
    auto* presenter = view::ViewContext::instance().presenter();
    if (!presenter) co_return false;
    co_return co_await presenter->showNotice(request);
  };
  return env;
}

PlanDetailModel::PlanDetailModel(QObject* parent) : PlanDetailModel(defaultPlanDetailEnv(), parent) {}

PlanDetailModel::PlanDetailModel(PlanDetailEnv env, QObject* parent) : PageModel(parent), env_(std::move(env)) {
  if (auto* c = view::ViewContext::instance().container()) {
    // The options depend on the subscription, so the selection is worked out again before the page
    // is told to read. This is also how the fetch that runStart leaves running in the background
    // reaches the page.
    watches_.push_back(c->watch(panel::subscribeInfoProvider, [this](const std::optional<SubscribeInfo>&) {
      syncSelection();
      emit changed();
    }));
    // Both signals are needed: prices in cards and summary follow changed, while the coupon
    // properties are split between changed and couponChanged.
    watches_.push_back(c->watch(panel::currencySymbolProvider, [this](const QString&) {
      emit changed();
      emit couponChanged();
    }));
  }
  connect(&lang::LocaleEvents::instance(), &lang::LocaleEvents::changed, this, [this] {
    if (selected_) {
      // The selection carries its label: take it again in the new language.
      for (const auto& o : options())
        if (o.type == selected_->type) selected_ = o;
    }
    emit changed();
    emit couponChanged();
  });
}

PlanDetailModel::~PlanDetailModel() = default;

// Setting the shown plan again does nothing. With the same id but no detail yet, the opener's cell
// is read once more. The id comparison keeps out a detail that was opened for another plan. Both
// signals go out because the name follows planChanged and the cards follow changed.
void PlanDetailModel::setPlanId(qint64 id) {
  if (id == planId_ && detail_) return;
  planId_ = id;
  // The detail the opener fetched for this page; the page never fetches it again.
  if (auto* c = view::ViewContext::instance().container())
    if (auto opened = c->read(actions::openedPlanDetailProvider); opened && opened->id == id) detail_ = *opened;
  emit planChanged();
  emit changed();
}

void PlanDetailModel::setDetail(const PlanDetail& detail) {
  planId_ = detail.id;
  detail_ = detail;
  emit planChanged();
  emit changed();
}

// An empty string stands for no wish, as the QML property cannot hold a missing value. The wish
// takes effect at the next syncSelection, not here.
void PlanDetailModel::setPeriodType(const QString& type) {
  periodType_ = type.isEmpty() ? std::nullopt : std::optional<QString>(type);
  emit planChanged();
}

// Any negative number means no wish, and the getter reports that as -1. Zero is kept as a real
// value: -1 gives none, 0 gives 0.
void PlanDetailModel::setPeriodMonths(int months) {
  periodMonths_ = months < 0 ? std::nullopt : std::optional<qint64>(months);
  emit planChanged();
}

bool PlanDetailModel::inPreviewMode() const { return detail_ && previewMode(env_.ppanelDeclared(), *detail_); }

// Computed on every call, from pointers to the members and to the local info, which therefore has
// to live until detailOptions returns. The order of this list is the order of cards(), and
// select() relies on that.
std::vector<PriceOption> PlanDetailModel::options() const {
  if (!detail_) return {};
  const std::optional<SubscribeInfo> info = env_.subscribeInfo();
  return detailOptions({&*detail_, &info, &previews_, &previewsLoading_});
}

// The preview that belongs to the selected option, or none. Summary and purchase request both take
// it from here, so they work from the same amounts.
std::optional<panel::PpanelOrderPre> PlanDetailModel::selectedPreview() const {
  return selected_ ? previewOf(*selected_, inPreviewMode(), previews_) : std::nullopt;
}

QString PlanDetailModel::allowanceLine() const {
  if (!detail_) return {};
  const QString allowance =
      formatPlanTransferEnable(double(detail_->transferEnable), ppanelDeclaredByConfig(), l10n().unlimited());
  const QString devices =
      detail_->deviceLimit ? QString::number(*detail_->deviceLimit) : l10n().subjectToPackageDescription();
  return l10n().traffic() + QStringLiteral(": ") + allowance + QStringLiteral("  |  ") + l10n().device() +
         QStringLiteral(":") + devices;
}

// One map per option, in the order of options(). The mode is asked once before the loop, so all
// the cards of one list are built under the same mode.
QVariantList PlanDetailModel::cards() const {
  QVariantList out;
  const bool preview = inPreviewMode();
  for (const auto& o : options()) {
    const PriceCardFace f = priceCardFace(o, selected_, previewOf(o, preview, previews_), coupon_);
    QString resetLine;
    // Only the reset card has this line; on the others it stays empty. While that card is loading,
    // the line says that eligibility is being checked.
    if (f.isReset) resetLine = f.loading ? l10n().checkingEligibility() : l10n().resetTraffic();
    QString priceText = panel::formatPrice(f.shownPrice);
    // A loading card shows the verifying text in place of a price, and "tappable" below is false
    // for it.
    if (f.loading) priceText = l10n().verifying();
    out.push_back(QVariantMap{
        {QStringLiteral("period"), o.period},
        {QStringLiteral("type"), o.type},
        {QStringLiteral("priceText"), priceText},
        {QStringLiteral("struckText"), f.struckPrice ? panel::formatPrice(*f.struckPrice) : QString()},
        {QStringLiteral("badgeText"),
         f.badgePercent ? QStringLiteral("-") + tierBadgePercent(*f.badgePercent) + QStringLiteral("% ") + l10n().sale()
                        : QString()},
        {QStringLiteral("selected"), f.selected},
        {QStringLiteral("loading"), f.loading},
        {QStringLiteral("preLoading"), f.preLoading},
        {QStringLiteral("couponDiscounted"), f.couponDiscounted},
        {QStringLiteral("listDiscounted"), f.listDiscounted},
        {QStringLiteral("reset"), f.isReset},
        {QStringLiteral("resetLine"), resetLine},
        {QStringLiteral("tappable"), !f.loading},
    });
  }
  return out;
}

// A discount of zero percent counts as no badge, the same as a missing one.
bool PlanDetailModel::anyTierBadge() const {
  for (const auto& o : options())
    if (o.tierDiscountOffPercent && *o.tierDiscountOffPercent > 0) return true;
  return false;
}

QString PlanDetailModel::noticeKind() const {
  if (!selected_) return {};
  switch (planNotice(selected_->type, env_.renewalNoticeOn())) {
    case PlanNotice::renewal:
      return QStringLiteral("renewal");
    case PlanNotice::reset:
      return QStringLiteral("reset");
    case PlanNotice::none:
      return {};
  }
  return {};
}

// Text of spaces alone counts as empty, so "  " leaves the check button disabled. Typing does not
// touch an applied coupon: coupon_ changes only when a check runs.
void PlanDetailModel::setCouponInput(const QString& text) {
  if (text == couponInput_) return;
  couponInput_ = text;
  const bool empty = text.trimmed().isEmpty();
  if (empty != inputEmpty_) inputEmpty_ = empty;
  emit couponChanged();
}

QString PlanDetailModel::couponDescription() const {
  return coupon_ ? coupon_->discountDescription(panel::currencySymbolMirror()) : QString();
}

QVariantList PlanDetailModel::summaryRows() const {
  QVariantList out;
  if (!selected_) return out;
  for (const auto& row : paymentSummary(*selected_, selectedPreview(), coupon_, inPreviewMode())) {
    QString label = l10n().text(row.labelKey);
    if (row.colon) label += QLatin1Char(':');
    out.push_back(QVariantMap{{QStringLiteral("label"), label},
                              {QStringLiteral("value"), row.value},
                              {QStringLiteral("tone"), toneName(row.tone)}});
  }
  return out;
}

// The shop:: prefix is needed, since this method's own name hides the free function that holds the
// rules. No signal is sent from here; the caller emits changed once its other state is in place.
void PlanDetailModel::syncSelection() {
  const auto next = shop::syncSelection(options(), selected_, defaultApplied_, periodType_, periodMonths_);
  if (next != selected_) selected_ = next;
}

// The index is a position in cards(). An index out of range is ignored, and so is the reset option
// while its eligibility is still loading.
void PlanDetailModel::select(int index) {
  const auto list = options();
  if (index < 0 || index >= int(list.size())) return;
  const PriceOption& o = list[std::size_t(index)];
  if (o.type == kResetPeriod && o.isLoading) return;
  selected_ = o;
  emit changed();
}

// Shows a notice without waiting for it. The task holds copies of the function and the request
// instead of the model, which may be gone before the notice closes.
void PlanDetailModel::notify(const QString& text, Tone tone, int durationMs) {
  shell::NoticeRequest request{text, QString(), false, tone == Tone::error, tone == Tone::success, durationMs};
  auto notice = env_.notice;
  async::spawn([notice, request]() -> QCoro::Task<> { co_await notice(request); });
}

void PlanDetailModel::start() {
  spawn([this](view::Alive) { return runStart(); });
}

// With the info at hand, or no token to fetch it with, the selection is made at once. Otherwise
// the fetch runs on its own, its failure is dropped, and the subscription watch makes the
// selection when the info arrives. The previews do not wait for that fetch.
QCoro::Task<> PlanDetailModel::runStart() {
  const view::Alive alive = this->alive();
  if (env_.subscribeInfo() || !env_.hasToken()) {
    syncSelection();
    emit changed();
  } else {
    auto fetch = env_.fetchSubscribeInfo;
    async::spawn([fetch]() -> QCoro::Task<> {
      try {
        co_await fetch();
      } catch (...) {
      }
    });
  }
  if (alive && inPreviewMode()) co_await loadPreviews();
}

// Asks for a preview of every tier quantity and stores the answers in previews_. A given code is
// used as it is; without one, the applied coupon's code is taken. Does nothing outside preview
// mode.
QCoro::Task<> PlanDetailModel::loadPreviews(std::optional<QString> coupon) {
  const view::Alive alive = this->alive();
  if (!detail_ || !inPreviewMode()) co_return;
  QString code = coupon ? *coupon : (coupon_ ? coupon_->code : QString());
  code = code.trimmed();
  // A set, so tiers that share a quantity lead to one request. Reading billingOptions below rests
  // on the preview mode check above.
  std::set<qint64> quantities;
  for (const auto& tier : *detail_->billingOptions) quantities.insert(tier.quantity);
  previewsLoading_.insert(quantities.begin(), quantities.end());
  emit changed();

  // Every tier at once; a failed one gives nothing.
  const qint64 planId = detail_->id;
  // A blank code is sent as no coupon, not as an empty string.
  const std::optional<QString> sent = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
  auto previewOrder = env_.previewOrder;
  std::vector<QCoro::Task<std::optional<panel::PpanelOrderPre>>> asks;
  for (const qint64 q : quantities)
    asks.push_back(async::spawn([previewOrder, sent, q, planId]() -> QCoro::Task<std::optional<panel::PpanelOrderPre>> {
      try {
        co_return co_await previewOrder(sent, q, planId);
      } catch (...) {
        co_return std::nullopt;
      }
    }));
  std::map<qint64, panel::PpanelOrderPre> got;
  // The requests were made in the set's order, so this iterator walks along with the answers and
  // must advance for failed ones too. With quantities 1, 3 and 12 and a failure for 3, got holds 1
  // and 12; without the step, 12's answer would be filed under 3.
  auto q = quantities.begin();
  for (auto& ask : asks) {
    auto answer = co_await ask;
    if (answer) got[*q] = *answer;
    ++q;
  }
  if (!alive) co_return;
  for (const auto& [quantity, pre] : got) previews_[quantity] = pre;
  // Failed quantities leave the loading set as well, or their cards would stay in the loading
  // state.
  for (const qint64 quantity : quantities) previewsLoading_.erase(quantity);
  syncSelection();
  emit changed();
}

void PlanDetailModel::checkCoupon() {
  spawn([this](view::Alive) { return runCheckCoupon(); });
}

QCoro::Task<> PlanDetailModel::runCheckCoupon() {
  const view::Alive alive = this->alive();
  // One check at a time, so a second press during a running check has no effect.
  if (checking_ || !detail_) co_return;
  const QString code = couponInput_.trimmed();
  if (code.isEmpty()) {
    couponError_ = l10n().couponCodeInput();
    emit couponChanged();
    co_return;
  }
  // The former coupon goes before the request, so cards and summary show no coupon discount while
  // the new code is being checked.
  checking_ = true;
  couponError_.clear();
  coupon_.reset();
  emit couponChanged();
  emit changed();
  std::optional<Json> answer;
  try {
    answer = co_await env_.checkCoupon(code, detail_->id);
  } catch (...) {
  }
  if (!alive) co_return;
  checking_ = false;
  if (!answer) {
    couponError_ = l10n().checkCouponFailed();
    emit couponChanged();
    emit changed();
    co_return;
  }
  coupon_ = Coupon::fromJson(*answer);
  emit couponChanged();
  emit changed();
  // Preview amounts come from the panel, so they have to be asked for again with the code that was
  // just accepted. The local copy is used because the input may have changed during the check.
  if (inPreviewMode()) co_await loadPreviews(code);
}

void PlanDetailModel::buyNow() {
  spawn([this](view::Alive) { return runBuyNow(); });
}

QCoro::Task<> PlanDetailModel::runBuyNow() {
  const view::Alive alive = this->alive();
  if (!selected_ || buying_ || !detail_) co_return;
  buying_ = true;
  emit changed();
  // Option and request are fixed before the await. The selection may change while the order is
  // being created, and the payment page must get the option and prices that were on show at the
  // press.
  const PriceOption option = *selected_;
  const PurchaseRequest request = purchaseRequest(detail_->id, option, selectedPreview(), coupon_);
  QString orderNo;
  // The failure is carried out of the handler because C++ does not allow co_await inside a catch
  // block, and the notice below is awaited.
  std::exception_ptr failure;
  // For ppanel no order is created here: the payment page opens with an empty orderNo, and the
  // request's values go along in the properties.
  if (!env_.ppanelDeclared()) {
    try {
      orderNo = co_await env_.createOrder(request.planId, request.period, request.couponCode);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (!alive) co_return;
  buying_ = false;
  emit changed();
  if (failure) {
    const QString text = qor::failureText(failure, l10n().createOrderFailed());
    // A failure that points to an unpaid earlier order gets a notice with an action that leads to
    // the orders list. Other failures get a notice without an action label.
    const bool pending = panel::messageIndicatesPendingOrder(text);
    shell::NoticeRequest notice{text, pending ? l10n().orders() : QString(), pending, true};
    const bool pressed = co_await env_.notice(notice);
    if (alive && pressed) emit openOrders();
    co_return;
  }
  QVariantMap props{{QStringLiteral("orderNo"), orderNo},
                    {QStringLiteral("planId"), request.planId},
                    {QStringLiteral("period"), request.period},
                    {QStringLiteral("originalPrice"), request.originalPrice},
                    {QStringLiteral("finalPrice"), request.finalPrice}};
  // These two keys are present even without a value, then holding an invalid QVariant.
  props.insert(QStringLiteral("ppanelQuantity"),
               request.ppanelQuantity ? QVariant(*request.ppanelQuantity) : QVariant());
  props.insert(QStringLiteral("couponCode"), request.couponCode ? QVariant(*request.couponCode) : QVariant());
  emit openPayment(props);
}

void PlanDetailModel::refresh() {
  spawn([this](view::Alive) { return runRefresh(); });
}

QCoro::Task<> PlanDetailModel::runRefresh() {
  const view::Alive alive = this->alive();
  // Refused during a purchase or coupon check too, so that a refresh does not change subscription
  // or previews under them.
  if (refreshing_ || buying_ || checking_) co_return;
  if (const auto wait = refreshWaitSeconds(lastRefreshMs_, clock().nowMillis())) {
    notify(l10n().pleaseWaitSeconds(*wait), Tone::plain, 1000);
    co_return;
  }
  refreshing_ = true;
  emit changed();
  std::exception_ptr failure;
  try {
    co_await env_.fetchSubscribeInfo();
    // A failed preview is swallowed inside loadPreviews, so it does not make the refresh fail; a
    // failed subscription fetch does, and it skips the previews.
    if (alive && inPreviewMode()) co_await loadPreviews();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  refreshing_ = false;
  emit changed();
  if (failure) {
    notify(l10n().refreshFailed(qor::failureText(failure, l10n().unknownNetworkError())), Tone::error, 2000);
    co_return;
  }
  // Set only after success, so a failed refresh does not start the waiting time and can be
  // repeated at once.
  lastRefreshMs_ = clock().nowMillis();
  notify(l10n().refreshSuccess(), Tone::success, 1000);
}

}  // namespace qor::shop
