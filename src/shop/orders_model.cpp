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
#include "shop/checkout.h"
#include "view/view_context.h"

namespace qor::shop {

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

namespace {

QVariant optional(const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); }

// The order a row was made from, as far as its card and Pay read it.
Order orderFrom(const QVariantMap& row) {
  Order o;
  o.tradeNo = row.value(QStringLiteral("tradeNo")).toString();
  o.status = row.value(QStringLiteral("status")).toLongLong();
  o.period = row.value(QStringLiteral("period")).toString();
  o.type = row.value(QStringLiteral("type")).toLongLong();
  o.planId = row.value(QStringLiteral("planId")).toLongLong();
  o.totalAmount = row.value(QStringLiteral("totalAmount")).toLongLong();
  o.createdAt = row.value(QStringLiteral("createdAt")).toLongLong();
  const QVariant discount = row.value(QStringLiteral("discountAmount"));
  if (!discount.isNull()) o.discountAmount = discount.toLongLong();
  const QVariant paid = row.value(QStringLiteral("paidAt"));
  if (!paid.isNull()) o.paidAt = paid.toLongLong();
  const QVariant name = row.value(QStringLiteral("planName"));
  if (!name.isNull()) {
    Plan plan;
    plan.id = o.planId;
    plan.name = name.toString();
    o.plan = std::make_shared<const Plan>(std::move(plan));
  }
  return o;
}

}  // namespace

QVariantMap orderRow(const Order& o, bool ppanel) {
  const OrderStatusFace face = orderStatusFace(o.status);
  return {{QStringLiteral("tradeNo"), o.tradeNo},
          {QStringLiteral("title"), orderTitle(o, ppanel)},
          {QStringLiteral("periodText"), orderPeriodText(o.period)},
          {QStringLiteral("priceText"), panel::formatPrice(o.totalAmount)},
          {QStringLiteral("statusText"), l10n().text(face.textKey)},
          {QStringLiteral("statusIcon"), face.icon},
          {QStringLiteral("statusTone"), face.tone},
          {QStringLiteral("statusBand"), face.band},
          {QStringLiteral("createdText"), orderDateText(o.createdAt)},
          {QStringLiteral("paidText"), o.paidAt ? orderDateText(*o.paidAt) : QString()},
          {QStringLiteral("unpaid"), orderUnpaid(o)},
          {QStringLiteral("cancelling"), false},
          // The order's own fields, read again by Pay and when the texts change.
          {QStringLiteral("ppanel"), ppanel},
          {QStringLiteral("status"), o.status},
          {QStringLiteral("period"), o.period},
          {QStringLiteral("type"), o.type},
          {QStringLiteral("planId"), o.planId},
          {QStringLiteral("planName"), o.plan ? QVariant(o.plan->name) : QVariant()},
          {QStringLiteral("totalAmount"), o.totalAmount},
          {QStringLiteral("discountAmount"), optional(o.discountAmount)},
          {QStringLiteral("createdAt"), o.createdAt},
          {QStringLiteral("paidAt"), optional(o.paidAt)}};
}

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

OrdersModel::OrdersModel(OrdersEnv env, QObject* parent) : PageModel(parent), env_(std::move(env)) { setUp(); }

OrdersModel::~OrdersModel() = default;

void OrdersModel::setUp() {
  list_.setRoles({"tradeNo", "title", "periodText", "priceText", "statusText", "statusIcon", "statusTone", "statusBand",
                  "createdText", "paidText", "unpaid", "cancelling"});
  list_.setKeyRole("tradeNo");
  // The page reads only its rows: the fetch holds copies of what it calls.
  list_.setPageSource(
      [fetch = env_.fetchOrders, ppanel = env_.ppanelDeclared](int) -> QCoro::Task<kit::PanelListModel::Page> {
        const OrderResponse answer = co_await fetch();
        const bool isPpanel = ppanel && ppanel();
        kit::PanelListModel::Page page;
        for (const auto& o : answer.data) page.rows.push_back(orderRow(o, isPpanel));
        co_return page;
      });
  follow(list_.loader());
  // The catalogue's words first, then what the panel said.
  list_.loader()->setFailureText([](std::exception_ptr failure, const QString&) {
    return lang::labelWithDetail(l10n().failedGetOrderInfo(),
                                 panel::loadFailureText(std::move(failure), l10n().unknownNetworkError()));
  });
  connect(list_.loader(), &kit::PanelLoader::placed, this, &OrdersModel::placed);
  if (env_.watchCurrency) currencyWatch_ = env_.watchCurrency([this] { retext(); });
  connect(&lang::LocaleEvents::instance(), &lang::LocaleEvents::changed, this, &OrdersModel::retext);
}

void OrdersModel::placed() {
  // A load brings the rows as the panel has them: the cancels still out keep their mark.
  for (const auto& tradeNo : cancelling_) markCancelling(tradeNo);
  int unpaid = 0;
  for (const auto& row : list_.rows())
    if (row.value(QStringLiteral("unpaid")).toBool()) ++unpaid;
  if (env_.setUnpaidCount) env_.setUnpaidCount(unpaid);
}

void OrdersModel::retext() {
  const auto& rows = list_.rows();
  for (int i = 0; i < int(rows.size()); ++i) {
    const QVariantMap& row = rows[std::size_t(i)];
    QVariantMap next = orderRow(orderFrom(row), row.value(QStringLiteral("ppanel")).toBool());
    next.insert(QStringLiteral("cancelling"), row.value(QStringLiteral("cancelling")));
    if (next != row) list_.updateRow(i, next);
  }
}

void OrdersModel::markCancelling(const QString& tradeNo) {
  const int row = rowOf(tradeNo);
  if (row >= 0) list_.updateRow(row, {{QStringLiteral("cancelling"), cancelling(tradeNo)}});
}

void OrdersModel::start() { list_.loader()->start(); }

void OrdersModel::refresh() {
  run([this](view::Alive alive) { return handleRefresh(std::move(alive)); });
}

QCoro::Task<> OrdersModel::handleRefresh(view::Alive alive) {
  co_await list_.loader()->fetch(kit::PanelLoader::Ask::silent);
  if (!alive) co_return;
  co_await async::sleep(kRefreshPauseMs);
}

void OrdersModel::cancel(const QString& tradeNo) {
  // The guard is taken before anything else runs, so a second press in the same
  // frame finds it.
  if (cancelling(tradeNo) || rowOf(tradeNo) < 0) return;
  spawn([this, tradeNo](view::Alive) { return cancelOrder(tradeNo); });
}

QCoro::Task<> OrdersModel::cancelOrder(QString tradeNo) {
  const view::Alive alive = this->alive();
  if (cancelling(tradeNo)) co_return;
  cancelling_.insert(tradeNo);
  markCancelling(tradeNo);
  const auto request = env_.cancelOrder;
  std::optional<bool> answer;
  QString failure;
  try {
    answer = co_await request(tradeNo);
  } catch (...) {
    failure = failedWith(l10n().orderCancelFailed(), std::current_exception());
  }
  if (!alive) co_return;
  cancelling_.erase(tradeNo);
  markCancelling(tradeNo);
  const auto& t = l10n();
  if (answer && *answer) {
    env_.notice({t.orderCancelSuccess(), {}, false, false});
    co_await list_.loader()->fetch(kit::PanelLoader::Ask::load);
  } else {
    env_.notice({answer ? t.orderCancelFailed() : failure, {}, false, true});
  }
}

void OrdersModel::copyTradeNo(const QString& tradeNo) {
  if (rowOf(tradeNo) < 0) return;
  if (env_.copyText) env_.copyText(tradeNo);
  env_.notice({l10n().copyTradeNo(), {}, false, false});
}

void OrdersModel::pay(const QString& tradeNo) {
  const int row = rowOf(tradeNo);
  if (row < 0) return;
  const Order o = orderFrom(list_.rows()[std::size_t(row)]);
  if (!orderUnpaid(o)) return;
  emit openPayment(orderPaymentProps(o));
}

}  // namespace qor::shop
