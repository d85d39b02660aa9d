// The top-up page's rules without a window: what the amount field keeps, the cents
// it reads, the methods it offers with their fees, and the submit paths of both
// panel dialects over a recorded environment.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/currency_symbol.h"
#include "shop/top_up_model.h"
#include "support/async_test.h"

namespace qor::shop {
namespace {

// The filter keeps the longest acceptable start of the text and cuts at the first character that
// doesn't fit, rather than skipping it: "12a" gives "12" but "a12" gives nothing. A third decimal
// is cut, not rounded, so "12.505" becomes "12.50". Full-width digits are refused, so a digit test
// that accepts other scripts would fail the last case.
TEST(TopUpAmount, TheFieldKeepsDigitsOnePointAndTwoDecimals) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  for (const Case c : {Case{"12", "12"}, Case{"12.5", "12.5"}, Case{"12.50", "12.50"}, Case{"12.505", "12.50"},
                       Case{"1.2.3", "1.2"}, Case{"12a", "12"}, Case{"a12", ""}, Case{".5", ".5"}, Case{"-5", ""},
                       Case{"+5", ""}, Case{" 5", ""}, Case{"", ""}, Case{"1e5", "1"}, Case{"０１", ""}}) {
    EXPECT_EQ(filterTopUpAmountText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.typed;
  }
}

// Rounding matters because 0.29, 0.57 and 1.15 have no exact binary form: as a double, 0.29 * 100
// comes out just under 29, and truncating it would charge 28 cents. Zero, negative and unreadable
// amounts give no value instead of 0. Spaces around the number are tolerated here, although the
// field filter refuses a leading one.
TEST(TopUpAmount, CentsAreRoundedFromTheTypedAmount) {
  struct Case {
    const char* text;
    std::optional<qint64> cents;
  };
  for (const Case& c :
       {Case{"1", 100}, Case{"0.99", 99}, Case{".5", 50}, Case{"0.29", 29}, Case{"0.57", 57}, Case{"1.15", 115},
        Case{"10.", 1000}, Case{"  2.5 ", 250}, Case{"0", std::nullopt}, Case{"0.00", std::nullopt},
        Case{"", std::nullopt}, Case{".", std::nullopt}, Case{"abc", std::nullopt}, Case{"-1", std::nullopt}}) {
    EXPECT_EQ(parseTopUpAmountCents(QString::fromUtf8(c.text)), c.cents) << c.text;
  }
}

// A null percent or fixed fee leaves that field at its default, while "" assigns an empty string.
// Method 1 in the fixture uses both a real percent and an empty fixed fee.
PaymentMethod method(qint64 id, const char* payment, const char* percent = nullptr, const char* fixed = nullptr) {
  PaymentMethod m;
  m.id = id;
  m.name = QStringLiteral("Method %1").arg(id);
  m.payment = QString::fromUtf8(payment);
  if (percent) m.handlingFeePercent = QString::fromUtf8(percent);
  if (fixed) m.handlingFeeFixed = QString::fromUtf8(fixed);
  return m;
}

// The closures from env() capture the fixture and read its fields when they are called, so a test
// steers the model by setting ppanel, ppanelCheckout or runnerAnswer, and reads back what was
// recorded. A model must therefore not outlive its fixture.
class TopUp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare English texts and ¥ amounts literally, so a catalogue or currency symbol
    // left by an earlier test would break them.
    AppLocalizations::load(u"en");
    panel::CurrencySymbolState::resetForTests();
  }

  TopUpEnv env() {
    TopUpEnv e;
    // The loaded page is expected to show this cached balance, ¥12.34, and not the blank user that
    // fetchUser returns.
    e.cachedUser = [] {
      UserInfo u;
      u.balance = 1234;
      return std::optional<UserInfo>(u);
    };
    e.fetchUser = []() -> QCoro::Task<UserInfo> { co_return UserInfo{}; };
    e.fetchPaymentMethods = [this]() -> QCoro::Task<std::vector<PaymentMethod>> { co_return methods; };
    e.updateUser = [](const UserInfo&) {};
    e.ppanelDeclared = [this] { return ppanel; };
    // Both ways of creating an order record into the same list; the number handed to the runner,
    // V-1 or P-1, tells which one ran.
    e.createOrder = [this](qint64 cents, qint64 id) -> QCoro::Task<QString> {
      created.push_back({cents, id});
      co_return QStringLiteral("V-1");
    };
    e.createPpanelOrder = [this](qint64 cents, qint64 id) -> QCoro::Task<panel::OrderCheckout> {
      created.push_back({cents, id});
      panel::OrderCheckout o;
      o.orderNo = QStringLiteral("P-1");
      o.checkout = ppanelCheckout;
      co_return o;
    };
    e.runCheckout = [this](QObject*, QString tradeNo, qint64 id,
                           std::optional<panel::Checkout> c) -> QCoro::Task<bool> {
      runs.push_back({tradeNo, id, c});
      co_return runnerAnswer;
    };
    e.paid = [this] { ++paidSignals; };
    // Answering false keeps a failure on the page as an error text instead of treating it as an
    // ended session.
    e.sessionExpired = [](std::exception_ptr) { return false; };
    e.toLogin = []() -> QCoro::Task<> { co_return; };
    e.notify = [this](const QString& t) { notices << t; };
    return e;
  }
  // The load has run by the time the model is returned, so a test that wants other methods must
  // change them before calling this.
  std::unique_ptr<TopUpModel> loaded() {
    auto m = std::make_unique<TopUpModel>(env());
    test::runTask(m->runLoad());
    return m;
  }

  struct Run {
    QString tradeNo;
    qint64 methodId;
    std::optional<panel::Checkout> checkout;
  };
  // Only ids 1 and 2 are expected to be offered; the balance and wallet entries are there to be
  // left out. Method 1 alone has a fee, 1 %.
  std::vector<PaymentMethod> methods{method(1, "alipay", "1", ""), method(5, "balance"), method(2, "stripe"),
                                     method(-1, "wallet")};
  bool ppanel = false;
  std::optional<panel::Checkout> ppanelCheckout;
  bool runnerAnswer = true;
  // Each pair is the amount in cents, then the method id.
  std::vector<std::pair<qint64, qint64>> created;
  std::vector<Run> runs;
  int paidSignals = 0;
  QStringList notices;
};

// A balance the panel did not send as a whole number reads as unknown, not ¥0.00.
TEST_F(TopUp, AnUnreadableBalanceShowsAsUnknown) {
  for (const std::optional<qint64> balance : {std::optional<qint64>(), std::optional<qint64>(0)}) {
    TopUpEnv e = env();
    // With no cached user the shown balance has to come from fetchUser.
    e.cachedUser = [] { return std::optional<UserInfo>(); };
    e.fetchUser = [balance]() -> QCoro::Task<UserInfo> {
      UserInfo u;
      u.balance = balance;
      co_return u;
    };
    TopUpModel m(e);
    test::runTask(m.runLoad());
    EXPECT_EQ(m.balanceText(), balance ? QStringLiteral("¥0.00") : QStringLiteral("Unknown"));
  }
}

TEST_F(TopUp, OffersNoBalanceMethodAndShowsFeesOnlyWhereThereAreSome) {
  auto m = loaded();
  EXPECT_FALSE(m->loading());
  EXPECT_EQ(m->balanceText(), QStringLiteral("¥12.34"));
  const QVariantList rows = m->methods();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toMap().value(QStringLiteral("id")).toInt(), 1);
  EXPECT_EQ(rows[0].toMap().value(QStringLiteral("feeLabel")).toString(), QStringLiteral("Handling amount:1%"));
  EXPECT_EQ(rows[1].toMap().value(QStringLiteral("id")).toInt(), 2);
  EXPECT_EQ(rows[1].toMap().value(QStringLiteral("feeLabel")).toString(), QString());
}

// With 10 typed, 1 % of 1000 cents is 10 cents, so the rows show ¥0.10 and ¥10.10, yet the order
// is created for 1000: the fee is shown but not added to the amount sent.
TEST_F(TopUp, AFeeAddsRowsAndThePayAmountButTheOrderIsForTheAmount) {
  auto m = loaded();
  QSignalSpy done(m.get(), &TopUpModel::done);
  m->setAmountText(QStringLiteral("10"));
  m->select(1);
  const QVariantList rows = m->summaryRows();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[1].toMap().value(QStringLiteral("value")).toString(), QStringLiteral("¥0.10"));
  EXPECT_EQ(rows[2].toMap().value(QStringLiteral("value")).toString(), QStringLiteral("¥10.10"));
  EXPECT_EQ(m->submitText(), QStringLiteral("Top up now ¥10.10"));
  // A method without a fee: one row only.
  m->select(2);
  EXPECT_EQ(m->summaryRows().size(), 1);
  m->select(1);
  QObject page;
  test::runTask(m->runSubmit(&page));
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0], (std::pair<qint64, qint64>{1000, 1}));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].tradeNo, QStringLiteral("V-1"));
  // This dialect's order brings no checkout of its own, so the runner gets only the trade number
  // and the method.
  EXPECT_FALSE(runs[0].checkout.has_value());
  EXPECT_EQ(paidSignals, 1);
  EXPECT_EQ(done.size(), 1);
  EXPECT_EQ(notices, QStringList{QStringLiteral("Payment successful, please wait for the subscription to be updated")});
}

TEST_F(TopUp, TheButtonNeedsOneUnitAndAMethodIsAskedForOnlyAtSubmit) {
  auto m = loaded();
  struct Case {
    const char* text;
    bool enabled;
  };
  // The limit is 100 cents, so 0.99 leaves the button disabled. No method is selected during this
  // loop, which shows that the button doesn't depend on one.
  for (const Case c : {Case{"1", true}, Case{"0.99", false}, Case{"", false}, Case{"100.5", true}}) {
    m->setAmountText(QString::fromUtf8(c.text));
    EXPECT_EQ(m->submitEnabled(), c.enabled) << c.text;
  }
  QObject page;
  m->setAmountText(QStringLiteral("5"));
  // Submitting directly bypasses the button, so runSubmit's own checks answer: first 5 with no
  // method, then 50 cents with method 2. Each leaves one notice, in that order, and creates no
  // order.
  test::runTask(m->runSubmit(&page));
  m->setAmountText(QStringLiteral("0.5"));
  m->select(2);
  test::runTask(m->runSubmit(&page));
  EXPECT_EQ(notices, (QStringList{QStringLiteral("Select payment method"), QStringLiteral("Minimum top-up is ¥1.00")}));
  EXPECT_TRUE(created.empty());
}

TEST_F(TopUp, PpanelHandsItsCheckoutToTheRunnerAndAnUnpaidRunKeepsTheForm) {
  ppanel = true;
  panel::Checkout c;
  c.type = 1;
  c.data = QStringLiteral("https://pay.example/P-1");
  ppanelCheckout = c;
  // A false answer from the runner means not paid: the order exists, but neither the paid callback
  // nor the done signal fires, and the amount and method stay for another try.
  runnerAnswer = false;
  auto m = loaded();
  QSignalSpy done(m.get(), &TopUpModel::done);
  m->setAmountText(QStringLiteral("2.5"));
  m->select(2);
  QObject page;
  test::runTask(m->runSubmit(&page));
  EXPECT_EQ(created, (std::vector<std::pair<qint64, qint64>>{{250, 2}}));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].tradeNo, QStringLiteral("P-1"));
  ASSERT_TRUE(runs[0].checkout);
  EXPECT_EQ(runs[0].checkout->data, c.data);
  EXPECT_EQ(paidSignals, 0);
  EXPECT_EQ(done.size(), 0);
  EXPECT_FALSE(m->submitting());
  EXPECT_EQ(m->amountText(), QStringLiteral("2.5"));
  EXPECT_EQ(m->selectedMethod()->id, 2);
}

TEST_F(TopUp, ALoadFailureShowsTheCleanedText) {
  auto e = env();
  e.fetchPaymentMethods = []() -> QCoro::Task<std::vector<PaymentMethod>> {
    throw panel::PanelFailure(QStringLiteral("Failed to get payment method"));
    // Unreachable, but it makes the lambda a coroutine: the exception is then kept in the task and
    // rethrown where it is awaited. Without it the throw would leave the call itself.
    co_return {};
  };
  TopUpModel m(e);
  test::runTask(m.runLoad());
  EXPECT_FALSE(m.loading());
  EXPECT_EQ(m.errorText(), QStringLiteral("Failed to get payment method"));
}

}  // namespace
}  // namespace qor::shop
