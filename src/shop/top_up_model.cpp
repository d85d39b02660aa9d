/*
 * Turns a typed amount and a chosen payment method into a paid balance top-up. load() fills the
 * balance and the method list, setAmountText() and select() record the input, and submit() checks
 * both, creates an order, runs the checkout and emits done() once it is paid. Both coroutines copy
 * the TopUpEnv functions before their first wait. The properties hang on two signals, changed()
 * for the page and its methods and amountChanged() for what follows from the amount, so state that
 * feeds both groups has to emit both.
 */
#include "shop/top_up_model.h"

#include <cmath>

#include <QRegularExpression>

#include "base/async.h"
#include "base/failure.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/currency_symbol.h"
#include "panel/panel_cells.h"
#include "panel/session.h"
#include "shop/checkout.h"
#include "shop/checkout_dialog_model.h"
#include "shop/checkout_runner.h"
#include "state/container.h"
#include "view/view_context.h"

namespace qor::shop {

// Each part of the pattern may be empty, so it matches any text: "12.345" keeps "12.34", "1,5"
// keeps "1" and "abc" keeps nothing.
QString filterTopUpAmountText(const QString& text) {
  static const QRegularExpression leading(QStringLiteral("^[0-9]*\\.?[0-9]{0,2}"));
  return leading.match(text).captured(0);
}

std::optional<qint64> parseTopUpAmountCents(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double value = t.toDouble(&ok);
  if (!ok || !std::isfinite(value) || !(value > 0)) return std::nullopt;
  // Doubles hold most decimals inexactly, hence the rounding at the end: 1.15 * 100 comes out just
  // under 115, and cutting it off would lose a cent. The bound below stays where doubles still
  // hold every whole number and llround cannot overflow.
  const double cents = value * 100.0;
  if (cents >= 9.0e15) return std::nullopt;
  return std::llround(cents);
}

TopUpEnv defaultTopUpEnv() {
  TopUpEnv env;
  env.cachedUser = []() -> std::optional<UserInfo> {
    auto* c = view::ViewContext::instance().container();
    return c ? c->read(panel::userInfoProvider) : std::nullopt;
  };
  env.fetchUser = []() -> QCoro::Task<UserInfo> {
    const UserInfoResponse response = co_await panel::ApiService::instance().fetchUserInfo();
    co_return response.data;
  };
  env.fetchPaymentMethods = []() -> QCoro::Task<std::vector<PaymentMethod>> {
    co_return co_await panel::ApiService::instance().fetchPaymentMethods();
  };
  env.updateUser = [](const UserInfo& user) {
    if (auto* c = view::ViewContext::instance().container()) panel::UserInfoState::updateUserInfo(*c, user);
  };
  env.ppanelDeclared = [] {
    const auto config = panel::ConfigService::instance().currentConfig();
    return config && panel::panelKindFromOssType(config->type) == panel::PanelKind::ppanel;
  };
  env.createOrder = [](qint64 cents, qint64 methodId) -> QCoro::Task<QString> {
    co_return co_await panel::ApiService::instance().createBalanceRechargeOrder(cents, methodId);
  };
  env.createPpanelOrder = [](qint64 cents, qint64 methodId) -> QCoro::Task<panel::OrderCheckout> {
    co_return co_await panel::ApiService::instance().createPpanelBalanceRechargeOrder(cents, methodId);
  };
  env.runCheckout = [](QObject* page, QString tradeNo, qint64 methodId, std::optional<panel::Checkout> checkout) {
    return PaymentCheckoutRunner::run(page, std::move(tradeNo), methodId, std::move(checkout));
  };
  env.paid = [] {
    auto* c = view::ViewContext::instance().container();
    if (!c) return;
    panel::PanelRefreshSignals::notifyPaymentSuccess(*c);
    async::spawn([c]() -> QCoro::Task<> { co_await panel::UserInfoState::fetchUserInfo(*c); });
  };
  env.sessionExpired = [](std::exception_ptr failure) { return panel::isSessionInvalidApiError(failure); };
  env.toLogin = []() -> QCoro::Task<> { co_await panel::navigateToLoginAfterSessionExpired(); };
  env.notify = [](const QString& text) { view::ViewContext::instance().notify(text); };
  return env;
}

TopUpModel::TopUpModel(QObject* parent) : TopUpModel(defaultTopUpEnv(), parent) {}

TopUpModel::TopUpModel(TopUpEnv env, QObject* parent) : PageModel(parent), env_(std::move(env)) {
  if (auto* c = view::ViewContext::instance().container()) {
    // The subscription kept in watches_ ends with the model, so the callback cannot outlive the
    // `this` it holds. Prices stand in properties of both groups, hence both signals.
    watches_.push_back(c->watch(panel::currencySymbolProvider, [this](const QString&) {
      emit changed();
      emit amountChanged();
    }));
  }
  connect(&lang::LocaleEvents::instance(), &lang::LocaleEvents::changed, this, [this] {
    emit changed();
    emit amountChanged();
  });
}

TopUpModel::~TopUpModel() = default;

QString TopUpModel::balanceText() const { return balance_ ? panel::formatPrice(*balance_) : l10n().unknown(); }

QString TopUpModel::currencySymbol() const { return panel::currencySymbolMirror(); }

QString TopUpModel::minimumText() const { return l10n().rechargeMinAmount(panel::formatPrice(kMinimumTopUpCents)); }

void TopUpModel::setAmountText(const QString& text) {
  const QString kept = filterTopUpAmountText(text);
  // With "12.34" held, typing "12.345" filters to the same text and the same 1234 cents, so the
  // branch below only corrects the field. Going from "1.5" to "1.50" keeps 150 cents but moves the
  // text, so it is announced.
  const bool textMoved = kept != amountText_;
  amountText_ = kept;
  const auto cents = parseTopUpAmountCents(kept);
  if (!textMoved && cents == amountCents_) {
    // The field may still show the refused text: tell it what is kept.
    if (kept != text) emit amountChanged();
    return;
  }
  amountCents_ = cents;
  emit amountChanged();
}

// The pointer looks into methods_ and is good only until a load replaces that list. Null means
// that nothing is chosen or the id is not in the list.
const PaymentMethod* TopUpModel::selectedMethod() const {
  if (!selectedId_) return nullptr;
  for (const auto& m : methods_)
    if (m.id == *selectedId_) return &m;
  return nullptr;
}

QVariantList TopUpModel::methods() const {
  QVariantList rows;
  for (const auto& m : methods_) {
    const auto icon = paymentMethodIconUrl(m);
    rows.push_back(QVariantMap{
        {QStringLiteral("id"), int(m.id)},
        {QStringLiteral("name"), m.name},
        {QStringLiteral("icon"), icon ? icon->toString() : QString()},
        {QStringLiteral("feeLabel"),
         paymentMethodHasHandlingFee(m) ? formatPaymentHandlingFeeLabel(m, panel::formatPrice) : QString()},
        {QStringLiteral("selected"), selectedId_ == m.id},
    });
  }
  return rows;
}

QVariantList TopUpModel::summaryRows() const {
  QVariantList rows;
  if (!amountValid()) return rows;
  const qint64 amount = *amountCents_;
  const PaymentMethod* method = selectedMethod();
  // With no method chosen the fee counts as 0, so an amount of 1000 gives just the amount row; a
  // fee of 30 adds the fee row and the emphasised total.
  const qint64 fee = method ? calculateHandlingFeeCents(amount, *method) : 0;
  auto row = [](const QString& label, qint64 cents, bool emphasis) {
    return QVariantMap{{QStringLiteral("label"), label},
                       {QStringLiteral("value"), panel::formatPrice(cents)},
                       {QStringLiteral("emphasis"), emphasis}};
  };
  rows.push_back(row(l10n().rechargeAmount(), amount, false));
  if (fee > 0) {
    rows.push_back(row(l10n().handlingAmount(), fee, false));
    rows.push_back(row(l10n().amountToPay(), calculatePayAmountWithHandlingFee(amount, method), true));
  }
  return rows;
}

QString TopUpModel::submitText() const {
  if (!amountValid()) return l10n().rechargeNow();
  return l10n().rechargeNow() + QLatin1Char(' ') +
         panel::formatPrice(calculatePayAmountWithHandlingFee(*amountCents_, selectedMethod()));
}

// An id that is not in the list leaves the choice as it was and emits nothing. A new choice can
// change the fee, so the amount group is told too.
void TopUpModel::select(int methodId) {
  for (const auto& m : methods_)
    if (m.id == methodId) {
      selectedId_ = m.id;
      emit changed();
      emit amountChanged();
      return;
    }
}

void TopUpModel::load() {
  spawn([this](view::Alive) { return runLoad(); });
}

QCoro::Task<> TopUpModel::runLoad() {
  const view::Alive alive = this->alive();
  loading_ = true;
  errorText_.clear();
  emit changed();
  // The copy lives in the coroutine frame, so its functions can still be called if the model is
  // destroyed during a wait.
  const auto env = env_;
  // The failure is carried out of the handler because C++ does not allow co_await inside a catch
  // block, and toLogin() has to be awaited.
  std::exception_ptr failure;
  std::optional<UserInfo> user = env.cachedUser();
  std::vector<PaymentMethod> methods;
  try {
    // The record and the methods are asked for together.
    auto methodsTask = async::share(env.fetchPaymentMethods());
    if (!user) user = co_await env.fetchUser();
    methods = co_await methodsTask;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // This comes before the check of `alive`: an ended session leads to the login page even if the
    // model is gone by then, so only locals are used here.
    if (env.sessionExpired(failure)) {
      co_await env.toLogin();
      co_return;
    }
    if (!alive) co_return;
    errorText_ = qor::failureText(failure, l10n().unknownNetworkError());
    loading_ = false;
    emit changed();
    co_return;
  }
  if (!alive) co_return;
  methods_ = rechargeEligiblePaymentMethods(methods);
  balance_ = user ? user->balance : std::optional<qint64>(0);
  if (user) env.updateUser(*user);
  // A reload drops the earlier choice, so a method has to be picked again before submit() goes on.
  selectedId_.reset();
  loading_ = false;
  emit changed();
  emit amountChanged();
}

void TopUpModel::submit(QObject* page) {
  spawn([this, page = QPointer<QObject>(page)](view::Alive) { return runSubmit(page); });
}

QCoro::Task<> TopUpModel::runSubmit(QObject* page) {
  // No wait lies between this test and setting submitting_, so a second call made while a top-up
  // is running ends here.
  if (submitting_) co_return;
  const view::Alive alive = this->alive();
  const QPointer<QObject> caller(page);
  const auto env = env_;
  // Read once and kept for the whole run, so typing during the waits cannot change the sum
  // ordered. "0.99" gives 99 and is turned away, "1" gives 100 and passes.
  const auto cents = parseTopUpAmountCents(amountText_);
  if (!cents || *cents < kMinimumTopUpCents) {
    env.notify(minimumText());
    co_return;
  }
  const PaymentMethod* method = selectedMethod();
  if (!method) {
    env.notify(methods_.empty() ? l10n().noPaymentMethod() : l10n().selectPaymentMethod());
    co_return;
  }
  // Copied now, since a load during a wait may replace methods_ and leave `method` dangling.
  const qint64 methodId = method->id;
  submitting_ = true;
  emit changed();
  emit amountChanged();
  std::exception_ptr failure;
  bool paid = false;
  try {
    QString tradeNo;
    std::optional<panel::Checkout> checkout;
    if (env.ppanelDeclared()) {
      const panel::OrderCheckout order = co_await env.createPpanelOrder(*cents, methodId);
      tradeNo = order.orderNo;
      checkout = order.checkout;
    } else {
      tradeNo = co_await env.createOrder(*cents, methodId);
    }
    if (!alive || !caller) co_return;
    paid = co_await env.runCheckout(caller.data(), tradeNo, methodId, checkout);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive || !caller) co_return;
  submitting_ = false;
  emit changed();
  emit amountChanged();
  if (failure) {
    env.notify(qor::failureText(failure, l10n().unknownNetworkError()));
    co_return;
  }
  // A checkout that ends unpaid without an error stops quietly, with the amount and the method
  // kept.
  if (!paid) co_return;
  env.paid();
  env.notify(l10n().paymentSuccess());
  emit done();
}

}  // namespace qor::shop
