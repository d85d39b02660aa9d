// The payment page's model without a window, over a recording stand-in for the panel
// and for the dialogs it opens: the order card, the fee on the pay button, the
// refresh guard, the checkout and what follows each answer, cancelling and Back.

#include <gtest/gtest.h>

#include <memory>

#include "base/async.h"
#include "base/clock.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/currency_symbol.h"
#include "shop/payment_model.h"
#include "support/async_test.h"

namespace qor::shop {
namespace {

using test::runTask;

// Drives PaymentModel through a PaymentEnv whose functions are lambdas of FakeShop: they log their
// arguments in its vectors and answer from its plain fields. A test sets those fields, calls
// open() to build a page and run its first load, acts on the model, then compares texts, rows and
// recorded calls. The lambdas read the fake when they are called, so a field changed later affects
// the next answer. Delays run on a virtual clock that the tests advance by hand, and gates hold an
// answer back to show the state in between. Models must die before the fake and the page they
// point to.
PaymentMethod method(qint64 id, const QString& name, std::optional<QString> fixed = {},
                     std::optional<QString> percent = {}) {
  PaymentMethod m;
  m.id = id;
  m.name = name;
  m.payment = name.toLower();
  m.handlingFeeFixed = std::move(fixed);
  m.handlingFeePercent = std::move(percent);
  return m;
}

// The defaults describe a waiting order: status 0 is what the Back test treats as waiting for
// payment, while 3 reads as completed. Type 3 is the one that makes the model ask before a change
// of plan. Surplus, discount, balance and handling amounts are left as OrderDetail has them, so a
// test that needs such a row sets it itself.
OrderDetail order(const QString& tradeNo, qint64 total, qint64 status = 0, qint64 type = 1) {
  OrderDetail d;
  d.id = 7;
  d.tradeNo = tradeNo;
  d.totalAmount = total;
  d.status = status;
  d.type = type;
  d.period = QStringLiteral("month_price");
  return d;
}

// The panel and the dialogs as the page sees them; every call is recorded.
struct FakeShop {
  // Read through ppanelDeclared at the time of the call, so a test can flip it between two pages
  // of the same fake.
  bool ppanel = false;
  // What the panel knows, by trade number. A number missing here makes fetchOrderDetail throw
  // "order not found".
  std::map<QString, OrderDetail> orders;
  // While set, it wins over the orders map: the ask is still recorded, then the fetch throws these
  // words.
  std::optional<QString> detailFailure;
  std::vector<QString> detailAsks;
  // One method for each fee shape: fixed plus percent, percent only, and none. The ids are 1 to 3
  // while selectMethod takes a list index from 0, so choosing index 1 must submit id 2.
  std::vector<PaymentMethod> methods{method(1, QStringLiteral("Alipay"), QStringLiteral("100"), QStringLiteral("2.5")),
                                     method(2, QStringLiteral("Card"), std::nullopt, QStringLiteral("2.5")),
                                     method(3, QStringLiteral("Bank page"))};
  std::optional<QString> methodsFailure;
  int methodFetches = 0;
  // When true, fetchPaymentMethods suspends until methodsGate is resolved. The failure and the
  // list are read after the gate, so a change made while it waits is part of the answer.
  bool gateMethods = false;
  async::Shared<void> methodsGate;
  // The arguments of each createPpanelOrder call in their order: coupon, method id, period, plan
  // id, quantity.
  std::vector<std::tuple<std::optional<QString>, qint64, QString, qint64, std::optional<qint64>>> created;
  std::vector<std::pair<QString, qint64>> submits;
  panel::Checkout checkout;
  std::optional<QString> submitFailure;
  // Order states for checkOrderStatus. A number without an entry makes the query throw, which is
  // how a test plays a failed status query.
  std::map<QString, qint64> statuses;
  std::vector<QString> statusAsks;
  std::vector<QString> cancels;
  bool cancelAnswer = true;
  std::optional<QString> cancelFailure;
  std::vector<shell::NoticeRequest> toasts;
  std::vector<shell::NoticeRequest> rootToasts;
  std::vector<WarningConfirm> confirms;
  // Three answers are possible: true confirms, false is the other button, and empty is a dialog
  // dismissed without a choice.
  std::optional<bool> confirmAnswer;
  std::vector<CheckoutDialogRequest> dialogs;
  CheckoutDialogOutcome dialogOutcome = CheckoutDialogOutcome::closed;
  std::vector<QUrl> webViews;
  // What the in-app page reports when it closes. True is only its claim of payment, which the
  // model checks against checkOrderStatus.
  bool webViewAnswer = false;
  std::vector<QUrl> opened;
  bool openAnswer = true;
  int succeeded = 0;
  int routesClosed = 0;
  std::vector<QVariant> closes;

  // The lambdas capture this, so they stay tied to this object's address. Tests that need a clean
  // fake assign a fresh one into the same member instead of replacing the object. The async
  // lambdas are coroutines that reach their captures through the closure, so whatever holds the
  // closure must stay alive until a suspended call has ended.
  PaymentEnv env() {
    PaymentEnv e;
    e.fetchOrderDetail = [this](QString no) -> QCoro::Task<OrderDetail> {
      // Recorded before any throw, so a failed ask counts too; the test of choosing a method
      // without an order relies on seeing both attempts.
      detailAsks.push_back(no);
      if (detailFailure) throw panel::PanelFailure(*detailFailure);
      const auto it = orders.find(no);
      if (it == orders.end()) throw panel::PanelFailure(QStringLiteral("order not found"));
      // Copies: GCC 12 moves from a member named in co_return.
      OrderDetail copy = it->second;
      co_return copy;
    };
    e.fetchPaymentMethods = [this]() -> QCoro::Task<std::vector<PaymentMethod>> {
      ++methodFetches;
      // The fetch is already counted at this point, so a test can see that it started while its
      // answer is still held back.
      if (gateMethods) co_await methodsGate;
      if (methodsFailure) throw panel::PanelFailure(*methodsFailure);
      std::vector<PaymentMethod> copy = methods;
      co_return copy;
    };
    e.createPpanelOrder = [this](std::optional<QString> coupon, qint64 m, QString period, qint64 plan,
                                 std::optional<qint64> quantity) -> QCoro::Task<panel::OrderCheckout> {
      created.emplace_back(coupon, m, period, plan, quantity);
      panel::OrderCheckout c;
      // The size is taken after the new entry went in, so the first order is PP1 and the second
      // PP2.
      c.orderNo = QStringLiteral("PP%1").arg(created.size());
      // The new order is stored as well, so that a following fetchOrderDetail for its number finds
      // it.
      orders[c.orderNo] = order(c.orderNo, 1200);
      co_return c;
    };
    e.submitPayment = [this](QString no, qint64 m) -> QCoro::Task<panel::Checkout> {
      submits.emplace_back(no, m);
      if (submitFailure) throw panel::PanelFailure(*submitFailure);
      panel::Checkout copy = checkout;
      co_return copy;
    };
    e.checkOrderStatus = [this](QString no) -> QCoro::Task<qint64> {
      statusAsks.push_back(no);
      const auto it = statuses.find(no);
      if (it == statuses.end()) throw panel::PanelFailure(QStringLiteral("unknown"));
      const qint64 status = it->second;
      co_return status;
    };
    e.cancelOrder = [this](QString no) -> QCoro::Task<bool> {
      cancels.push_back(no);
      // A failure takes precedence over cancelAnswer: with both set, the call throws and the
      // answer is never given.
      if (cancelFailure) throw panel::PanelFailure(*cancelFailure);
      co_return cancelAnswer;
    };
    e.ppanelDeclared = [this] { return ppanel; };
    e.toast = [this](shell::NoticeRequest r) { toasts.push_back(r); };
    // Kept apart from the page's own toasts, because the notice after a purchase has to appear on
    // the root once the page has gone.
    e.rootToast = [this](shell::NoticeRequest r) { rootToasts.push_back(r); };
    e.confirm = [this](QObject*, WarningConfirm w) -> QCoro::Task<std::optional<bool>> {
      confirms.push_back(w);
      co_return confirmAnswer;
    };
    e.checkoutDialog = [this](QObject*, CheckoutDialogRequest r) -> QCoro::Task<CheckoutDialogOutcome> {
      dialogs.push_back(r);
      co_return dialogOutcome;
    };
    e.webView = [this](QObject*, QUrl url) -> QCoro::Task<bool> {
      webViews.push_back(url);
      co_return webViewAnswer;
    };
    e.openExternal = [this](QUrl url) {
      opened.push_back(url);
      return openAnswer;
    };
    e.paymentSucceeded = [this] { ++succeeded; };
    e.closeRoutesAboveFirst = [this](QObject*) { ++routesClosed; };
    e.closePage = [this](QObject*, QVariant v) { closes.push_back(v); };
    return e;
  }

  std::vector<QString> toastTexts() const {
    std::vector<QString> out;
    for (const auto& t : toasts) out.push_back(t.text);
    return out;
  }
};

struct Params {
  QString orderNo;
  qint64 originalPrice = 0;
  qint64 finalPrice = 0;
  std::optional<QString> coupon;
};

class PaymentModelTest : public ::testing::Test {
 protected:
  // Language and currency symbol are shared by the whole process, and the expected texts are
  // literal. Without this reset a test would inherit the state of the one before it; the load
  // failure test, for one, ends with Japanese loaded.
  void SetUp() override {
    AppLocalizations::load(u"en");
    panel::CurrencySymbolState::resetForTests();
  }
  // Sets the page's parameters before the load that uses them, then runs that load to its end. It
  // must not be called while gateMethods is set, since the load would wait for a gate that nobody
  // opens; tests that gate the first load build the model by hand.
  std::unique_ptr<PaymentModel> open(const Params& p) {
    auto m = std::make_unique<PaymentModel>(shop.env());
    // The page stays owned by the fixture and the model gets a plain pointer. One test destroys
    // the page during a load to play the user leaving.
    m->setPage(page.get());
    m->setOrderNo(p.orderNo);
    m->setPlanId(4);
    m->setPeriod(QStringLiteral("month_price"));
    m->setPpanelQuantity(1);
    m->setCouponCode(p.coupon);
    m->setOriginalPrice(p.originalPrice);
    m->setFinalPrice(p.finalPrice);
    runTask(m->loadInitialData());
    return m;
  }
  // The order card's rows as "label=value [tone]".
  static std::vector<QString> rows(const PaymentModel& m) {
    std::vector<QString> out;
    for (const QVariant& v : m.orderRows()) {
      const QVariantMap r = v.toMap();
      out.push_back(r[QStringLiteral("label")].toString() + QLatin1Char('=') + r[QStringLiteral("value")].toString() +
                    QStringLiteral(" [") + r[QStringLiteral("tone")].toString() + QLatin1Char(']'));
    }
    return out;
  }
  // An absent row gives nullopt and a row with an empty value gives an empty string, so tests can
  // tell a hidden row from a blank one.
  static std::optional<QString> rowValue(const PaymentModel& m, const QString& label) {
    for (const QVariant& v : m.orderRows())
      if (v.toMap()[QStringLiteral("label")].toString() == label) return v.toMap()[QStringLiteral("value")].toString();
    return std::nullopt;
  }
  ScopedVirtualClock clock;
  FakeShop shop;
  std::unique_ptr<QObject> page = std::make_unique<QObject>();
};

// --- What the card shows ---------------------------------------------------------

TEST_F(PaymentModelTest, AV2boardPageWithoutOrderShowsNoNumberNorStatusAndPaysTheFinalPrice) {
  // Prices are in cents. With 1500 against 1200 the original is struck and the amount to pay gets
  // its own row; with 1200 twice there is nothing to strike, so the one price stands in bold and
  // the second row is left out.
  struct Case {
    qint64 original, final;
    std::vector<QString> rows;
  };
  const Case cases[] = {
      {1500, 1200, {"Order information= [heading]", "Original price=¥15.00 [struck]", "Amount to pay:=¥12.00 [total]"}},
      {1200, 1200, {"Order information= [heading]", "Original price=¥12.00 [bold]"}},
  };
  for (const auto& c : cases) {
    auto m = open({QString(), c.original, c.final});
    EXPECT_FALSE(m->orderDetail().has_value());
    EXPECT_TRUE(shop.detailAsks.empty());
    std::vector<QString> want;
    for (const auto& r : c.rows) want.push_back(r);
    EXPECT_EQ(rows(*m), want) << c.original << "/" << c.final;
    EXPECT_EQ(m->view(), QStringLiteral("main"));
  }
}

// Here the model makes up an order from the page's parameters: the final price becomes its total
// and the current time its creation time. Having no trade number, it shows no row for one.
TEST_F(PaymentModelTest, APpanelPageWithoutOrderHoldsTheWaitingPlaceholder) {
  shop.ppanel = true;
  struct Case {
    qint64 original, final;
    bool amountRow;
  };
  // Equal prices of 1200 still give the amount row here, unlike on the v2board page, because the
  // placeholder carries a total above zero. With 0 and 0 the row goes away.
  for (const Case c : {Case{1500, 1200, true}, Case{1200, 1200, true}, Case{0, 0, false}}) {
    auto m = open({QString(), c.original, c.final});
    ASSERT_TRUE(m->orderDetail().has_value());
    EXPECT_TRUE(shop.detailAsks.empty()) << "the placeholder is not asked of the panel";
    EXPECT_EQ(m->orderDetail()->totalAmount, c.final);
    // An exact comparison works because the virtual clock does not move between the load and this
    // check.
    EXPECT_EQ(m->orderDetail()->createdAt, clock->nowMillis());
    EXPECT_FALSE(rowValue(*m, QStringLiteral("Trade number")));
    const auto r = rows(*m);
    EXPECT_EQ(r.back(), QStringLiteral("Status=Waiting payment [primary]"));
    EXPECT_EQ(rowValue(*m, QStringLiteral("Amount to pay:")).has_value(), c.amountRow) << c.original << "/" << c.final;
  }
}

// Without an order from the panel, the discount is the gap between the page's two prices: 1500 -
// 1200 = 300 cents, shown as -¥3.00. With a panel order, the deductions come from the order's own
// fields instead, stored as positive cents and written with a minus in front, while the handling
// amount gets a plus.
TEST_F(PaymentModelTest, APpanelDiscountIsItsOwnRowAndEveryDeductionIsWrittenWithoutSign) {
  shop.ppanel = true;
  auto m = open({QString(), 1500, 1200, QStringLiteral("SAVE10")});
  EXPECT_EQ(rows(*m), (std::vector<QString>{"Order information= [heading]", "Coupon code=SAVE10 [bold]",
                                            "Original price=¥15.00 [struck]", "Discount amount=-¥3.00 [deduction]",
                                            "Amount to pay:=¥12.00 [total]", "Status=Waiting payment [primary]"}));

  shop.ppanel = false;
  OrderDetail d = order(QStringLiteral("T1"), 1000, 3);
  d.surplusAmount = 200;
  d.discountAmount = 150;
  // A zero balance is present but gets no row, as the expected list below shows.
  d.balanceAmount = 0;
  d.handlingAmount = 30;
  shop.orders[QStringLiteral("T1")] = d;
  // The original price comes from the page's parameters, not from the order: 1500 here is shown
  // struck above the order's total of 1000.
  auto v2 = open({QStringLiteral("T1"), 1500, 1000});
  EXPECT_EQ(rows(*v2), (std::vector<QString>{"Order information= [heading]", "Trade number=T1 [bold]",
                                             "Original price=¥15.00 [struck]", "Old plan deduction:=-¥2.00 [deduction]",
                                             "Coupon deduction=-¥1.50 [deduction]", "Handling amount=+¥0.30 [handling]",
                                             "Amount to pay:=¥10.00 [total]", "Status=Completed [green]"}));
}

// Both page prices are 500, so no price difference can bring the row up and the order's own fields
// decide. A surplus that is present counts even when it is zero, so an unset optional and a zero
// must not be merged.
TEST_F(PaymentModelTest, TheAmountToPayRowFollowsThePricesAndThePresentAmounts) {
  struct Case {
    const char* name;
    std::optional<qint64> surplus;
    qint64 total;
    bool shows;
  };
  const Case cases[] = {
      {"nothing present", std::nullopt, 0, false},
      {"a present zero surplus", 0, 0, true},
      {"a total of one cent", std::nullopt, 1, true},
  };
  for (const auto& c : cases) {
    OrderDetail d = order(QStringLiteral("T2"), c.total);
    d.surplusAmount = c.surplus;
    shop.orders[QStringLiteral("T2")] = d;
    auto m = open({QStringLiteral("T2"), 500, 500});
    EXPECT_EQ(m->shouldShowFinalAmount(), c.shows) << c.name;
    EXPECT_EQ(rowValue(*m, QStringLiteral("Amount to pay:")).has_value(), c.shows) << c.name;
  }
}

// The fee of the chosen method is added both to the pay button and to the amount row, so the two
// cannot disagree on the sum.
TEST_F(PaymentModelTest, ChoosingAMethodPutsItsFeeOnThePayButton) {
  shop.orders[QStringLiteral("T3")] = order(QStringLiteral("T3"), 1999);
  auto m = open({QStringLiteral("T3"), 1999, 1999});
  EXPECT_FALSE(m->payEnabled()) << "nothing is chosen at first";
  EXPECT_EQ(m->payText(), QStringLiteral("Pay now ¥19.99"));
  EXPECT_EQ(*rowValue(*m, QStringLiteral("Amount to pay:")), QStringLiteral("¥19.99"));
  m->selectMethod(1);  // 2.5 %
  EXPECT_TRUE(m->payEnabled());
  // 2.5 % of 1999 cents is 49.975, which rounds to 50, and 1999 + 50 = 2049. Cutting off the
  // fraction would give ¥20.48.
  EXPECT_EQ(m->payText(), QStringLiteral("Pay now ¥20.49"));
  EXPECT_EQ(*rowValue(*m, QStringLiteral("Amount to pay:")), QStringLiteral("¥20.49"));
  const QVariantList cards = m->methodsForQml();
  ASSERT_EQ(cards.size(), 3);
  EXPECT_TRUE(cards[1].toMap()[QStringLiteral("selected")].toBool());
  EXPECT_FALSE(cards[0].toMap()[QStringLiteral("selected")].toBool());
  EXPECT_FALSE(cards[1].toMap()[QStringLiteral("feeLabel")].toString().isEmpty());
  EXPECT_TRUE(cards[2].toMap()[QStringLiteral("feeLabel")].toString().isEmpty()) << "no fee, no label";
}

// The order fails on the first load and is present by the time a method is chosen. The choice
// starts the second fetch by itself.
TEST_F(PaymentModelTest, ChoosingAMethodWithoutAnOrderAsksForItAgain) {
  shop.detailFailure = QStringLiteral("busy");
  auto m = open({QStringLiteral("T4"), 100, 100});
  shop.detailFailure.reset();
  shop.orders[QStringLiteral("T4")] = order(QStringLiteral("T4"), 100);
  m->selectMethod(0);
  // The test holds no task for this fetch, so it spins until the order has arrived instead of
  // running the fetch to its end.
  ASSERT_TRUE(test::spinUntil([&] { return m->orderDetail().has_value(); }));
  EXPECT_EQ(shop.detailAsks, (std::vector<QString>{"T4", "T4"}));
}

// The sign is dropped, so -150 cents becomes ¥1.50, and cents are padded to two digits, so 5
// becomes ¥0.05. A missing amount gives words instead of a zero price, and large amounts get no
// thousands separator.
TEST_F(PaymentModelTest, PricesAreAbsoluteWithTwoDecimals) {
  const std::pair<std::optional<qint64>, const char*> cases[] = {
      {-150, "¥1.50"}, {0, "¥0.00"}, {5, "¥0.05"}, {123456, "¥1234.56"}, {std::nullopt, "Not available"}};
  for (const auto& [cents, text] : cases)
    EXPECT_EQ(formatPaymentPrice(cents, QStringLiteral("¥")), QString::fromUtf8(text));
}

// --- Loading and refreshing -------------------------------------------------------

TEST_F(PaymentModelTest, LoadFailuresNameWhatFailedOnceThenThePanelsWords) {
  struct Case {
    const char* locale;
    bool methods;
    const char* failure;
    const char* text;
  };
  const Case cases[] = {
      {"en", false, "boom", "Failed to get order info: boom"},
      // No words of its own: the unknown network error after the label.
      {"en", false, "", "Failed to get order info: Unknown network error, please check your connection and try again"},
      {"en", true, "boom", "Failed to get payment method: boom"},
      // That catalogue text ends in a colon already.
      {"ja", false, "boom", "注文情報取得失敗: boom"},
  };
  for (const auto& c : cases) {
    AppLocalizations::load(QString::fromLatin1(c.locale));
    // One fake serves all the cases, so what the last case left behind is cleared first; otherwise
    // two failures could be set at once.
    shop.orders.clear();
    shop.detailFailure.reset();
    shop.methodsFailure.reset();
    if (c.methods)
      shop.methodsFailure = QString::fromUtf8(c.failure);
    else
      shop.detailFailure = QString::fromUtf8(c.failure);
    // With the order in place, only the methods can fail in the methods case. In the other cases
    // detailFailure throws before the map is looked at.
    shop.orders[QStringLiteral("T5")] = order(QStringLiteral("T5"), 100);
    auto m = open({QStringLiteral("T5"), 100, 100});
    EXPECT_EQ(m->errorText(), QString::fromUtf8(c.text));
    EXPECT_EQ(m->view(), QStringLiteral("error"));
  }
}

TEST_F(PaymentModelTest, LoadingEndsWithTheMethodsAlone) {
  shop.gateMethods = true;
  shop.orders[QStringLiteral("T6")] = order(QStringLiteral("T6"), 100);
  auto m = std::make_unique<PaymentModel>(shop.env());
  m->setPage(page.get());
  m->setOrderNo(QStringLiteral("T6"));
  // A QCoro task runs at once up to its first suspension. The order is therefore already here when
  // the call returns, while the methods wait at the gate.
  auto load = m->loadInitialData();
  EXPECT_TRUE(m->orderDetail().has_value());
  EXPECT_EQ(m->view(), QStringLiteral("loading")) << "the order alone does not end loading";
  shop.methodsGate.resolve();
  runTask(std::move(load));
  EXPECT_EQ(m->view(), QStringLiteral("main"));
}

// The first refresh succeeds without any advance after open(), so the initial load does not start
// the waiting time; only a refresh does.
TEST_F(PaymentModelTest, ARefreshSoonAfterTheLastSaysHowLongToWaitAndLoadsNothing) {
  shop.orders[QStringLiteral("T7")] = order(QStringLiteral("T7"), 100);
  auto m = open({QStringLiteral("T7"), 100, 100});
  runTask(m->refreshData());
  ASSERT_EQ(shop.toasts.back().text, QStringLiteral("Refresh successful"));
  EXPECT_TRUE(shop.toasts.back().success);
  const int fetches = shop.methodFetches;
  // The advances add up to 300 and then 800 ms since the refresh. The seconds shown are rounded,
  // so a refusal close to the end of the wait can say 0 seconds.
  for (const auto& [advanceMs, text] : {std::pair{300, "Please wait 1 seconds before refreshing"},
                                        std::pair{500, "Please wait 0 seconds before refreshing"}}) {
    clock->advance(advanceMs);
    runTask(m->refreshData());
    EXPECT_EQ(shop.toasts.back().text, QString::fromLatin1(text));
    EXPECT_EQ(shop.toasts.back().durationMs, 1000);
  }
  EXPECT_EQ(shop.methodFetches, fetches);
  // Now 1500 ms have passed since the refresh but only 700 since the last refusal, a shorter gap
  // than the 800 ms refused above. The refresh runs, so a refused attempt does not restart the
  // wait.
  clock->advance(700);
  runTask(m->refreshData());
  EXPECT_EQ(shop.methodFetches, fetches + 1);
}

// The second refresh must return while the gate is still shut. If it fetched as well, runTask
// would wait on that gate, which opens only further down.
TEST_F(PaymentModelTest, ASecondRefreshWhileOneRunsDoesNothing) {
  shop.orders[QStringLiteral("T8")] = order(QStringLiteral("T8"), 100);
  auto m = open({QStringLiteral("T8"), 100, 100});
  shop.gateMethods = true;
  auto first = m->refreshData();
  EXPECT_TRUE(m->refreshing());
  runTask(m->refreshData());
  // One fetch belongs to open() and one to the refresh still running; the second refresh added
  // none.
  EXPECT_EQ(shop.methodFetches, 2);
  shop.methodsGate.resolve();
  runTask(std::move(first));
  EXPECT_FALSE(m->refreshing());
}

// An empty answer does not replace the list, so the user keeps the three cards already shown and
// is told by a toast.
TEST_F(PaymentModelTest, AnEmptyMethodListOnRefreshKeepsTheCardsAndSaysSo) {
  shop.orders[QStringLiteral("T9")] = order(QStringLiteral("T9"), 100);
  auto m = open({QStringLiteral("T9"), 100, 100});
  shop.methods.clear();
  runTask(m->refreshData());
  EXPECT_EQ(m->methods().size(), 3u);
  EXPECT_EQ(m->methodsForQml().size(), 3);
  const auto texts = shop.toastTexts();
  // Searched in the whole list, since the refresh may show other toasts as well.
  EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("No payment method")), texts.end());
}

TEST_F(PaymentModelTest, AFailedRefreshIsRedAndKeepsWhatWasHeld) {
  shop.orders[QStringLiteral("T10")] = order(QStringLiteral("T10"), 100);
  auto m = open({QStringLiteral("T10"), 100, 100});
  shop.methodsFailure = QStringLiteral("offline");
  runTask(m->refreshData());
  // The refresh puts its own prefix before the complete load error, so the text names both the
  // action and the step that failed.
  EXPECT_EQ(shop.toasts.back().text, QStringLiteral("Refresh failed: Failed to get payment method: offline"));
  EXPECT_TRUE(shop.toasts.back().error);
  // The view turns to the error although the old methods and order are still held, as the next two
  // checks show.
  EXPECT_EQ(m->view(), QStringLiteral("error"));
  EXPECT_EQ(m->methods().size(), 3u);
  EXPECT_TRUE(m->orderDetail().has_value());
}

TEST_F(PaymentModelTest, AnswersArrivingAfterThePageWentChangeNothing) {
  shop.gateMethods = true;
  auto m = std::make_unique<PaymentModel>(shop.env());
  m->setPage(page.get());
  auto load = m->loadInitialData();
  // The page goes while the methods are still held back. The load then finishes against a
  // destroyed page and must write nothing: loading stays true and no toast appears.
  page.reset();
  shop.methods.clear();
  shop.methodsGate.resolve();
  runTask(std::move(load));
  EXPECT_TRUE(m->loading());
  EXPECT_TRUE(shop.toasts.empty());
}

// --- Paying ---------------------------------------------------------------------------

TEST_F(PaymentModelTest, EachPressOnAPpanelPageWithoutOrderMakesANewOrderAndPaysIt) {
  shop.ppanel = true;
  shop.checkout.type = 0;
  shop.checkout.data = QStringLiteral("qr-content");
  auto m = open({QString(), 1500, 1200, QStringLiteral("SAVE10")});
  m->selectMethod(1);
  runTask(m->submitPayment());
  runTask(m->submitPayment());
  ASSERT_EQ(shop.created.size(), 2u);
  // Method index 1 is submitted as id 2; plan 4, the period and quantity 1 are the values that
  // open() sets.
  EXPECT_EQ(shop.created[0], std::make_tuple(std::optional<QString>(QStringLiteral("SAVE10")), qint64(2),
                                             QStringLiteral("month_price"), qint64(4), std::optional<qint64>(1)));
  EXPECT_EQ(shop.submits, (std::vector<std::pair<QString, qint64>>{{"PP1", 2}, {"PP2", 2}}));
  EXPECT_EQ(*rowValue(*m, QStringLiteral("Trade number")), QStringLiteral("PP2"));
  EXPECT_EQ(m->orderDetail()->tradeNo, QStringLiteral("PP2"));
  ASSERT_EQ(shop.dialogs.size(), 2u);
  EXPECT_EQ(shop.dialogs[1].tradeNo, QStringLiteral("PP2"));
}

// The confirmation comes before the submitting state is entered, so both a dismissed dialog and a
// declined one leave the pay button as it was.
TEST_F(PaymentModelTest, ADeclinedChangeOfPlanNeverStartsSubmitting) {
  shop.orders[QStringLiteral("C1")] = order(QStringLiteral("C1"), 900, 0, 3);
  for (const std::optional<bool> answer : {std::optional<bool>(), std::optional<bool>(false)}) {
    auto m = open({QStringLiteral("C1"), 900, 900});
    m->selectMethod(2);
    bool everSubmitting = false;
    // Watches each change during the call. A check at the end alone would miss a submitting flag
    // that was raised and lowered again.
    QObject::connect(m.get(), &PaymentModel::changed, [&] { everSubmitting |= m->submitting(); });
    shop.confirmAnswer = answer;
    runTask(m->submitPayment());
    EXPECT_FALSE(everSubmitting);
    EXPECT_TRUE(shop.submits.empty());
    ASSERT_FALSE(shop.confirms.empty());
    EXPECT_TRUE(shop.confirms.back().stacked);
    EXPECT_EQ(shop.confirms.back().text, l10n().changePlanConfirmDesc()) << "no surplus: the replacement text";
  }
  shop.confirmAnswer = true;
  auto m = open({QStringLiteral("C1"), 900, 900});
  m->selectMethod(2);
  runTask(m->submitPayment());
  EXPECT_EQ(shop.submits.size(), 1u);
}

// The data is checked for a paid marker before the type is looked at: type 0 with "1" is a
// payment, while type 0 with other content is drawn as a QR code and type 1 with a web address
// goes to the browser.
TEST_F(PaymentModelTest, TheCheckoutAnswerChoosesThePath) {
  struct Case {
    const char* name;
    qint64 type;
    const char* data;
    int succeeded;
    int opened;
    bool qrDialog;
  };
  const Case cases[] = {
      {"a paid marker wins over the QR type", 0, "1", 1, 0, false},
      {"success", 1, "success", 1, 0, false},
      {"a QR code", 0, "weixin://pay?x=1", 0, 0, true},
      {"a link", 1, "https://pay.example/t/1", 0, 1, false},
  };
  for (const auto& c : cases) {
    FakeShop fresh;
    // Assigning into the member keeps the address that env() captures. The model of the previous
    // round is a local of the loop body and is already gone, so no old lambda sees the new
    // contents.
    shop = std::move(fresh);
    shop.orders[QStringLiteral("P1")] = order(QStringLiteral("P1"), 500);
    shop.checkout.type = c.type;
    shop.checkout.data = QString::fromLatin1(c.data);
    auto m = open({QStringLiteral("P1"), 500, 500});
    m->selectMethod(0);
    // A paid answer leaves after a second.
    auto paying = m->submitPayment();
    // submitPayment has run as far as its delay by now, so this advance lets the delay expire.
    // Advancing before the call would not help, because the delay would begin only afterwards.
    clock->advance(1500);
    runTask(std::move(paying));
    EXPECT_FALSE(m->submitting()) << c.name;
    EXPECT_EQ(shop.succeeded, c.succeeded) << c.name;
    EXPECT_EQ(int(shop.opened.size()), c.opened) << c.name;
    const bool qr = !shop.dialogs.empty() && shop.dialogs.back().isQrCode;
    EXPECT_EQ(qr, c.qrDialog) << c.name;
    if (c.qrDialog) {
      EXPECT_EQ(shop.dialogs.back().qrCodeUrl, QString::fromLatin1(c.data));
    }
    if (c.opened) {
      ASSERT_EQ(shop.dialogs.size(), 1u) << "the confirmation follows the browser at once";
      EXPECT_FALSE(shop.dialogs[0].isQrCode);
      EXPECT_EQ(shop.toastTexts().back(), l10n().redirectingToPayment());
    }
  }
}

// The order of leaving: the toast and the success signal come at once, the routes close after 1000
// ms, and the green notice appears on the root 500 ms later.
TEST_F(PaymentModelTest, APaidAnswerLeavesToTheDashboardThenTurnsGreenOnTheRoot) {
  shop.orders[QStringLiteral("P2")] = order(QStringLiteral("P2"), 500);
  shop.checkout.data = QStringLiteral("true");
  auto m = open({QStringLiteral("P2"), 500, 500});
  m->selectMethod(0);
  auto paying = m->submitPayment();
  EXPECT_EQ(shop.toastTexts().back(), l10n().paymentSuccess());
  EXPECT_EQ(shop.succeeded, 1);
  EXPECT_EQ(shop.routesClosed, 0);
  clock->advance(1000);
  runTask(std::move(paying));
  EXPECT_EQ(shop.routesClosed, 1);
  EXPECT_TRUE(shop.rootToasts.empty());
  // The payment task has already ended here, so the root notice comes from something that outlives
  // it, and only the clock is needed to bring it up.
  clock->advance(500);
  ASSERT_EQ(shop.rootToasts.size(), 1u);
  EXPECT_EQ(shop.rootToasts[0].text, l10n().buySuccess());
  EXPECT_TRUE(shop.rootToasts[0].success);
  EXPECT_EQ(shop.succeeded, 1) << "the refresh signal goes once";
}

// When the browser refuses the address, the in-app page takes over. Its "completed" is not enough:
// the panel is asked, and only status 1 or 3 counts as paid. A status of 0 or a failed query leads
// to the confirmation dialog.
TEST_F(PaymentModelTest, ALinkTheBrowserCannotTakeGoesToTheWebViewWhoseWordThePanelConfirms) {
  struct Case {
    const char* name;
    bool webViewAnswer;
    std::optional<qint64> status;  // none: the query fails
    bool paid;
  };
  const Case cases[] = {
      {"completed and paid", true, 3, true},           {"completed and opening", true, 1, true},
      {"completed but still waiting", true, 0, false}, {"completed but the query fails", true, std::nullopt, false},
      {"closed without paying", false, 3, false},
  };
  for (const auto& c : cases) {
    FakeShop fresh;
    shop = std::move(fresh);
    shop.orders[QStringLiteral("W1")] = order(QStringLiteral("W1"), 500);
    shop.checkout.data = QStringLiteral("https://pay.example/w/1");
    shop.openAnswer = false;
    shop.webViewAnswer = c.webViewAnswer;
    // In the last case the fake would report 3, but the page was closed without claiming payment,
    // so the model never asks and still shows the dialog.
    if (c.status) shop.statuses[QStringLiteral("W1")] = *c.status;
    auto m = open({QStringLiteral("W1"), 500, 500});
    m->selectMethod(0);
    runTask(m->submitPayment());
    ASSERT_EQ(shop.webViews.size(), 1u) << c.name;
    EXPECT_EQ(shop.webViews[0], QUrl(QStringLiteral("https://pay.example/w/1")));
    const auto texts = shop.toastTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), l10n().openInAppBrowser()), texts.end()) << c.name;
    EXPECT_EQ(shop.statusAsks.size(), c.webViewAnswer ? 1u : 0u) << c.name;
    EXPECT_EQ(shop.succeeded, c.paid ? 1 : 0) << c.name;
    // The routes close without any advance of the clock, unlike after a paid checkout answer,
    // which waits a second first.
    EXPECT_EQ(shop.routesClosed, c.paid ? 1 : 0) << c.name;
    EXPECT_EQ(shop.dialogs.size(), c.paid ? 0u : 1u) << c.name << ": otherwise the confirmation dialog";
  }
}

// Only web addresses may reach the browser or the in-app page. An app scheme, a local file and
// plain text are all turned away, and the toast quotes the link so the user sees what was refused.
TEST_F(PaymentModelTest, ALinkThatIsNoWebAddressIsNeverOpened) {
  for (const char* link : {"alipays://platformapi/startapp?x=1", "file:///etc/passwd", "not a link"}) {
    FakeShop fresh;
    shop = std::move(fresh);
    shop.orders[QStringLiteral("L1")] = order(QStringLiteral("L1"), 500);
    shop.checkout.data = QString::fromLatin1(link);
    auto m = open({QStringLiteral("L1"), 500, 500});
    m->selectMethod(0);
    runTask(m->submitPayment());
    EXPECT_TRUE(shop.opened.empty()) << link;
    EXPECT_TRUE(shop.webViews.empty()) << link;
    EXPECT_TRUE(shop.dialogs.empty()) << link;
    EXPECT_EQ(shop.toastTexts().back(), l10n().openPaymentPageFailed() + QLatin1Char(' ') + QString::fromLatin1(link));
  }
}

// submitting must fall back to false on a failure too, or the pay button would stay disabled and
// the user could not try again.
TEST_F(PaymentModelTest, AFailedCheckoutSaysWhyAndLetsThePayButtonBack) {
  shop.orders[QStringLiteral("F1")] = order(QStringLiteral("F1"), 500);
  shop.submitFailure = QStringLiteral("gateway down");
  auto m = open({QStringLiteral("F1"), 500, 500});
  m->selectMethod(0);
  runTask(m->submitPayment());
  EXPECT_FALSE(m->submitting());
  EXPECT_TRUE(m->payEnabled());
  EXPECT_EQ(shop.toasts.back().text, QStringLiteral("Payment failed: gateway down"));
  EXPECT_TRUE(shop.toasts.back().error);
}

// The dialog gets a number in each case and never an exception, so -1 stands both for a query that
// failed and for one that could not be made.
TEST_F(PaymentModelTest, TheDialogsStatusQueryAnswersMinusOneWhenItCannotAsk) {
  shop.orders[QStringLiteral("S1")] = order(QStringLiteral("S1"), 500);
  shop.statuses[QStringLiteral("S1")] = 1;
  auto m = open({QStringLiteral("S1"), 500, 500});
  EXPECT_EQ(runTask(m->checkOrderStatus(QStringLiteral("  "))), 1) << "a blank number is the page's";
  EXPECT_EQ(shop.statusAsks.back(), QStringLiteral("S1"));
  EXPECT_EQ(runTask(m->checkOrderStatus(QStringLiteral("nobody"))), -1) << "a failed query";
  auto none = open({QString(), 500, 500});
  // Counted before the call, so the check below proves that a page without an order number does
  // not ask the panel at all.
  const auto asked = shop.statusAsks.size();
  EXPECT_EQ(runTask(none->checkOrderStatus(QString())), -1) << "no number at all";
  EXPECT_EQ(shop.statusAsks.size(), asked);
}

// The three outcomes are a cancelled order, a plain refusal and an error with its own words. Only
// the first closes the page, and it passes false as the page's result.
TEST_F(PaymentModelTest, CancellingFromTheDialogClosesThePageWithFalseAfterAMoment) {
  struct Case {
    bool answer;
    std::optional<QString> failure;
    const char* toast;
    bool closes;
  };
  const Case cases[] = {
      {true, std::nullopt, "Order canceled", true},
      {false, std::nullopt, "Order cancel failed, please try again later", false},
      {true, QStringLiteral("refused"), "Failed to cancel order: refused", false},
  };
  for (const auto& c : cases) {
    FakeShop fresh;
    shop = std::move(fresh);
    shop.orders[QStringLiteral("X1")] = order(QStringLiteral("X1"), 500);
    shop.cancelAnswer = c.answer;
    shop.cancelFailure = c.failure;
    auto m = open({QStringLiteral("X1"), 500, 500});
    EXPECT_EQ(runTask(m->onCancelOrder()), c.closes) << c.toast;
    EXPECT_EQ(shop.cancels, std::vector<QString>{QStringLiteral("X1")});
    EXPECT_FALSE(m->submitting());
    EXPECT_EQ(shop.toasts.back().text, QString::fromLatin1(c.toast));
    EXPECT_TRUE(shop.closes.empty()) << "not at once";
    // Advanced in all the cases, so the refused ones also show that no late close follows. For the
    // cancelled order, this is the step that lets the delayed close happen.
    clock->advance(300);
    if (c.closes) {
      ASSERT_EQ(shop.closes.size(), 1u);
      EXPECT_EQ(shop.closes[0], QVariant(false));
    } else {
      EXPECT_TRUE(shop.closes.empty());
    }
  }
}

// --- Leaving --------------------------------------------------------------------------

TEST_F(PaymentModelTest, BackAsksOnlyForAnOrderWaitingForPayment) {
  struct Case {
    const char* name;
    bool ppanel;
    QString orderNo;
    qint64 status;
    // True is the button that cancels the order and leaves, false is Return, and empty is a tap
    // outside. The last two both keep the user on the page.
    std::optional<bool> answer;
    bool cancelAnswer;
    bool leaves;
    bool asked;
    bool cancelled;
  };
  const Case cases[] = {
      {"v2board without order", false, QString(), 0, std::nullopt, true, true, false, false},
      {"ppanel placeholder, nothing made yet", true, QString(), 0, std::nullopt, true, true, false, false},
      {"completed order", false, QStringLiteral("B1"), 3, std::nullopt, true, true, false, false},
      {"waiting, Return", false, QStringLiteral("B1"), 0, false, true, false, true, false},
      {"waiting, tapped outside", false, QStringLiteral("B1"), 0, std::nullopt, true, false, true, false},
      {"waiting, cancel refused", false, QStringLiteral("B1"), 0, true, false, false, true, true},
      {"waiting, cancelled", false, QStringLiteral("B1"), 0, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    FakeShop fresh;
    shop = std::move(fresh);
    shop.ppanel = c.ppanel;
    shop.orders[QStringLiteral("B1")] = order(QStringLiteral("B1"), 500, c.status);
    shop.confirmAnswer = c.answer;
    shop.cancelAnswer = c.cancelAnswer;
    auto m = open({c.orderNo, 500, 500});
    EXPECT_EQ(runTask(m->handleBackPressed()), c.leaves) << c.name;
    EXPECT_EQ(shop.confirms.size(), c.asked ? 1u : 0u) << c.name;
    if (c.asked) {
      EXPECT_FALSE(shop.confirms[0].stacked) << "Return and Continue cancel side by side";
    }
    EXPECT_EQ(shop.cancels.size(), c.cancelled ? 1u : 0u) << c.name;
    if (c.cancelled && !c.cancelAnswer) {
      // The user agreed to cancel but the panel refused, so the page stays and says so; leaving
      // would suggest that the order is gone.
      EXPECT_EQ(shop.toastTexts().back(), l10n().orderCancelFailed());
    }
  }
}

TEST_F(PaymentModelTest, BackWhileTheCheckoutRunsDoesNothing) {
  shop.orders[QStringLiteral("B2")] = order(QStringLiteral("B2"), 500);
  // The panel holds the checkout until the gate opens.
  shop.checkout.data = QStringLiteral("https://pay.example/b/2");
  auto env = shop.env();
  async::Shared<void> gate;
  // The lambda holds its own copy of the gate, and resolving the local one below releases it, so
  // copies of a Shared must refer to the same state.
  env.submitPayment = [&, gate](QString no, qint64 id) -> QCoro::Task<panel::Checkout> {
    shop.submits.emplace_back(no, id);
    co_await gate;
    panel::Checkout copy = shop.checkout;
    co_return copy;
  };
  auto held = std::make_unique<PaymentModel>(env);
  held->setPage(page.get());
  held->setOrderNo(QStringLiteral("B2"));
  runTask(held->loadInitialData());
  held->selectMethod(0);
  auto paying = held->submitPayment();
  EXPECT_TRUE(held->submitting());
  // False means the page must stay. No dialog opens either, since cancelling an order in the
  // middle of its checkout would race with the payment.
  EXPECT_FALSE(runTask(held->handleBackPressed()));
  EXPECT_TRUE(shop.confirms.empty());
  EXPECT_EQ(runTask(held->checkOrderStatus(QStringLiteral("B2"))), -1);
  gate.resolve();
  // Runs the held checkout to its end, so that no suspended coroutine is left when the model it
  // works on is destroyed.
  runTask(std::move(paying));
}

}  // namespace
}  // namespace qor::shop
