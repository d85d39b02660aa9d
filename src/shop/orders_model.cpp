#include "shop/orders_model.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>

#include "actions/ticket_badge.h"
#include "base/async.h"
#include "common/time_ext.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/currency_symbol.h"
#include "panel/profile_sync.h"
#include "view/view_context.h"

namespace qor::shop {

namespace {

QString withoutException(QString text) { return text.remove(QStringLiteral("Exception: ")); }

}  // namespace

// --- The rules of a card ------------------------------------------------------------

OrderStatusFace orderStatusFace(qint64 status) {
  switch (status) {
    case 0:
      return {QStringLiteral("waitingPayment"), QStringLiteral("pending"), QStringLiteral("tertiary"),
              QStringLiteral("tertiaryContainer")};
    case 1:
      return {QStringLiteral("openingService"), QStringLiteral("sync"), QStringLiteral("primary"),
              QStringLiteral("secondaryContainer")};
    case 2:
      return {QStringLiteral("canceled"), QStringLiteral("cancel"), QStringLiteral("muted"),
              QStringLiteral("surfaceContainerHighest")};
    case 3:
      return {QStringLiteral("completed"), QStringLiteral("check_circle"), QStringLiteral("primary"),
              QStringLiteral("primaryContainer")};
    case 4:
      return {QStringLiteral("deduction"), QStringLiteral("sync"), QStringLiteral("muted"),
              QStringLiteral("secondaryContainer")};
    default:
      return {QStringLiteral("unknownStatus"), QStringLiteral("sync"), QStringLiteral("error"),
              QStringLiteral("errorContainer")};
  }
}

int unpaidOrderCount(const std::vector<Order>& orders) {
  return int(std::count_if(orders.begin(), orders.end(), [](const Order& o) { return orderUnpaid(o); }));
}

QString orderPeriodText(const QString& period) {
  static const std::pair<const char*, const char*> kKeys[] = {
      {"deposit", "balanceRecharge"},       {"ppanel_recharge", "ppanelOrderTypeRecharge"},
      {"ppanel_new", "ppanelOrderTypeNew"}, {"ppanel_renew", "ppanelOrderTypeRenew"},
      {"month_price", "monthPrice"},        {"quarter_price", "quarterPrice"},
      {"half_year_price", "halfYearPrice"}, {"year_price", "yearPrice"},
      {"two_year_price", "twoYearPrice"},   {"three_year_price", "threeYearPrice"},
      {"onetime_price", "oneTimePrice"},    {"reset_price", "resetPrice"}};
  const auto& t = l10n();
  for (const auto& [key, textKey] : kKeys)
    if (period == QLatin1String(key)) return t.text(QString::fromLatin1(textKey));
  // A ppanel quantity of months: the number written straight before the word.
  static const QRegularExpression kQuantity(QStringLiteral("^ppanel_q_(\\d+)$"));
  const auto m = kQuantity.match(period);
  if (m.hasMatch()) {
    bool ok = false;
    const qint64 n = m.captured(1).toLongLong(&ok);
    if (ok) return QString::number(n) + t.month();
  }
  return t.unknownPeriod();
}

QString orderTitle(const Order& order, bool ppanel) {
  const auto& t = l10n();
  const QString name = order.plan ? order.plan->name.trimmed() : QString();
  if (ppanel) {
    if (!name.isEmpty()) return name;
    switch (order.type) {
      case 1:
        return t.ppanelOrderTypeNew();
      case 2:
        return t.ppanelOrderTypeRenew();
      case 3:
        return t.resetPrice();
      case 4:
        return t.ppanelOrderTypeRecharge();
      default:
        return t.unknownPlanName();
    }
  }
  if (order.period == QLatin1String("deposit") || order.type == 9) return t.balanceRecharge();
  if (!name.isEmpty() && name.toLower() != QLatin1String("deposit")) return name;
  return t.unknownPlanName();
}

QString orderDateText(qint64 unixTime) {
  return dateTimeFromUnixEpoch(unixTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariantMap orderPaymentProps(const Order& order) {
  return {{QStringLiteral("orderNo"), order.tradeNo},
          {QStringLiteral("planId"), order.planId},
          {QStringLiteral("period"), order.period},
          {QStringLiteral("ppanelQuantity"), QVariant()},
          {QStringLiteral("couponCode"), QVariant()},
          {QStringLiteral("originalPrice"), order.totalAmount + order.discountAmount.value_or(0)},
          {QStringLiteral("finalPrice"), order.totalAmount}};
}

// --- The list -----------------------------------------------------------------------

OrdersEnv defaultOrdersEnv() {
  OrdersEnv env;
  env.fetchOrders = []() -> QCoro::Task<OrderResponse> {
    co_return co_await panel::ApiService::instance().fetchOrders();
  };
  env.cancelOrder = [](QString tradeNo) -> QCoro::Task<bool> {
    co_return co_await panel::ApiService::instance().cancelOrder(tradeNo);
  };
  env.ppanelDeclared = [] {
    const auto config = panel::ConfigService::instance().currentConfig();
    return config && panel::panelKindFromOssType(config->type) == panel::PanelKind::ppanel;
  };
  env.copyText = [](const QString& text) {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
  };
  env.setUnpaidCount = [](int count) {
    if (auto* c = view::ViewContext::instance().container()) c->set(actions::unpaidOrderCountProvider, count);
  };
  env.notice = [](shell::NoticeRequest request) {
    auto* presenter = view::ViewContext::instance().presenter();
    if (!presenter) return;
    async::spawn([presenter = QPointer<shell::QmlPresenter>(presenter), request]() -> QCoro::Task<> {
      if (presenter) co_await presenter->showNotice(request);
    });
  };
  env.watchCurrency = [](std::function<void()> redraw) {
    auto* c = view::ViewContext::instance().container();
    if (!c) return state::Subscription();
    return c->watch(panel::currencySymbolProvider, [redraw](const QString&) { redraw(); });
  };
  return env;
}

OrdersModel::OrdersModel(QObject* parent) : OrdersModel(defaultOrdersEnv(), parent) {}

OrdersModel::OrdersModel(OrdersEnv env, QObject* parent) : QAbstractListModel(parent), env_(std::move(env)) {
  if (env_.watchCurrency)
    currencyWatch_ = env_.watchCurrency([this] {
      if (!orders_.empty()) emit dataChanged(index(0), index(int(orders_.size()) - 1), {PriceTextRole});
    });
}

OrdersModel::~OrdersModel() { *alive_ = false; }

int OrdersModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(orders_.size()); }

QVariant OrdersModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(orders_.size())) return {};
  const Order& o = orders_[std::size_t(index.row())];
  switch (role) {
    case TradeNoRole:
      return o.tradeNo;
    case TitleRole:
      return orderTitle(o, env_.ppanelDeclared && env_.ppanelDeclared());
    case PeriodTextRole:
      return orderPeriodText(o.period);
    case PriceTextRole:
      return panel::formatPrice(o.totalAmount);
    case StatusTextRole:
      return l10n().text(orderStatusFace(o.status).textKey);
    case StatusIconRole:
      return orderStatusFace(o.status).icon;
    case StatusToneRole:
      return orderStatusFace(o.status).tone;
    case StatusBandRole:
      return orderStatusFace(o.status).band;
    case CreatedTextRole:
      return orderDateText(o.createdAt);
    case PaidTextRole:
      return o.paidAt ? orderDateText(*o.paidAt) : QString();
    case UnpaidRole:
      return orderUnpaid(o);
    case CancellingRole:
      return cancelling(o.tradeNo);
    default:
      return {};
  }
}

QHash<int, QByteArray> OrdersModel::roleNames() const {
  return {{TradeNoRole, "tradeNo"},       {TitleRole, "title"},           {PeriodTextRole, "periodText"},
          {PriceTextRole, "priceText"},   {StatusTextRole, "statusText"}, {StatusIconRole, "statusIcon"},
          {StatusToneRole, "statusTone"}, {StatusBandRole, "statusBand"}, {CreatedTextRole, "createdText"},
          {PaidTextRole, "paidText"},     {UnpaidRole, "unpaid"},         {CancellingRole, "cancelling"}};
}

void OrdersModel::start() { reload(); }

void OrdersModel::reload() {
  async::spawn([self = QPointer<OrdersModel>(this)]() -> QCoro::Task<> {
    if (self) co_await self->load(false);
  });
}

void OrdersModel::refresh() {
  async::spawn([self = QPointer<OrdersModel>(this)]() -> QCoro::Task<> {
    if (self) co_await self->handleRefresh();
  });
}

QCoro::Task<> OrdersModel::load(bool silent) {
  auto alive = alive_;
  if (!silent) {
    loading_ = true;
    error_.clear();
    emit stateChanged();
  }
  // The request is held by this frame: the list may go while it runs.
  const auto fetch = env_.fetchOrders;
  std::optional<OrderResponse> answer;
  QString failure;
  try {
    answer = co_await fetch();
  } catch (...) {
    failure = panel::failureTextOf(std::current_exception());
  }
  if (!*alive) co_return;
  if (answer) {
    beginResetModel();
    orders_ = std::move(answer->data);
    endResetModel();
    if (!silent) loading_ = false;
    error_.clear();
    emit stateChanged();
    if (env_.setUnpaidCount) env_.setUnpaidCount(unpaidOrderCount(orders_));
    co_return;
  }
  // A silent load that fails leaves everything as it was.
  if (silent) co_return;
  error_ = lang::labelWithDetail(l10n().failedGetOrderInfo(), withoutException(failure));
  loading_ = false;
  emit stateChanged();
}

QCoro::Task<> OrdersModel::handleRefresh() {
  auto alive = alive_;
  if (refreshing_) co_return;
  refreshing_ = true;
  emit stateChanged();
  co_await load(true);
  if (!*alive) co_return;
  co_await async::sleep(kRefreshPauseMs);
  if (!*alive) co_return;
  refreshing_ = false;
  emit stateChanged();
}

void OrdersModel::cancel(const QString& tradeNo) {
  // The guard is taken before anything else runs, so a second press in the same
  // frame finds it.
  if (cancelling(tradeNo) || !find(tradeNo)) return;
  async::spawn([self = QPointer<OrdersModel>(this), tradeNo]() -> QCoro::Task<> {
    if (self) co_await self->cancelOrder(tradeNo);
  });
}

QCoro::Task<> OrdersModel::cancelOrder(QString tradeNo) {
  auto alive = alive_;
  if (cancelling(tradeNo)) co_return;
  cancelling_.insert(tradeNo);
  rowChanged(tradeNo);
  const auto request = env_.cancelOrder;
  std::optional<bool> answer;
  QString failure;
  try {
    answer = co_await request(tradeNo);
  } catch (...) {
    failure = panel::failureTextOf(std::current_exception());
  }
  if (!*alive) co_return;
  cancelling_.erase(tradeNo);
  rowChanged(tradeNo);
  const auto& t = l10n();
  if (answer && *answer) {
    env_.notice({t.orderCancelSuccess(), {}, false, false});
    co_await load(false);
  } else if (answer) {
    env_.notice({t.orderCancelFailed(), {}, false, true});
  } else {
    env_.notice({lang::labelWithDetail(t.orderCancelFailed(), withoutException(failure)), {}, false, true});
  }
}

void OrdersModel::copyTradeNo(const QString& tradeNo) {
  if (!find(tradeNo)) return;
  if (env_.copyText) env_.copyText(tradeNo);
  env_.notice({l10n().copyTradeNo(), {}, false, false});
}

void OrdersModel::pay(const QString& tradeNo) {
  const Order* o = find(tradeNo);
  if (!o || !orderUnpaid(*o)) return;
  emit openPayment(orderPaymentProps(*o));
}

const Order* OrdersModel::find(const QString& tradeNo) const {
  for (const auto& o : orders_)
    if (o.tradeNo == tradeNo) return &o;
  return nullptr;
}

void OrdersModel::rowChanged(const QString& tradeNo) {
  for (std::size_t i = 0; i < orders_.size(); ++i)
    if (orders_[i].tradeNo == tradeNo) emit dataChanged(index(int(i)), index(int(i)), {CancellingRole});
}

}  // namespace qor::shop
