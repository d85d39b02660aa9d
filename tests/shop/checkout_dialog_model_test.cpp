// The checkout dialog's model on a virtual clock: the once-only countdown of
// "I have paid", what each order status does, "Think again" and its cancel
// confirmation, and answers that arrive after the dialog went away.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "base/async.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "shop/checkout_dialog_model.h"
#include "support/async_test.h"

namespace qor::shop {
namespace {

// A status query the test answers by hand, one pending answer at a time.
struct StatusQuery {
  std::vector<QString> asked;
  std::shared_ptr<async::Shared<qint64>> pending;
  std::function<QCoro::Task<qint64>(QString)> fn() {
    return [this](QString tradeNo) -> QCoro::Task<qint64> {
      asked.push_back(tradeNo);
      pending = std::make_shared<async::Shared<qint64>>();
      const auto wait = pending;
      co_return co_await *wait;
    };
  }
  void answer(qint64 status) { pending->resolve(status); }
  void fail(const QString& message) { pending->reject(std::make_exception_ptr(panel::PanelFailure(message))); }
};

class CheckoutDialog : public ::testing::Test {
 protected:
  void SetUp() override { AppLocalizations::load(u"en"); }

  std::unique_ptr<CheckoutDialogModel> make(bool qr = false, std::optional<QString> payload = std::nullopt) {
    CheckoutDialogRequest r;
    r.tradeNo = QStringLiteral("T-1");
    r.isQrCode = qr;
    r.qrCodeUrl = std::move(payload);
    r.checkStatus = query.fn();
    CheckoutDialogEnv env;
    env.notify = [this](const QString& t) { notices.push_back(t); };
    env.confirm = [this](QObject*, WarningConfirm w) -> QCoro::Task<std::optional<bool>> {
      asks.push_back(w);
      co_return confirmAnswer;
    };
    auto m = std::make_unique<CheckoutDialogModel>(std::move(r), std::move(env));
    closes = std::make_unique<QSignalSpy>(m.get(), &CheckoutDialogModel::closeRequested);
    return m;
  }
  QString closedWith() const { return closes->isEmpty() ? QString() : closes->last().at(0).toString(); }

  ScopedVirtualClock clock;
  StatusQuery query;
  std::vector<QString> notices;
  std::vector<WarningConfirm> asks;
  std::optional<bool> confirmAnswer;
  std::unique_ptr<QSignalSpy> closes;
};

TEST_F(CheckoutDialog, FirstPressLocksPayForTenSecondsOnceThenNeverAgain) {
  auto m = make();
  EXPECT_TRUE(m->payEnabled());
  EXPECT_EQ(m->payButtonText(), QStringLiteral("I have paid"));
  m->confirmPayment();
  EXPECT_TRUE(m->checking());
  EXPECT_FALSE(m->payEnabled());
  EXPECT_FALSE(m->thinkAgainEnabled());
  EXPECT_EQ(m->statusLine(), CheckoutDialogModel::Checking);
  EXPECT_EQ(m->payButtonText(), QStringLiteral("I have paid (10s)"));
  query.answer(0);
  EXPECT_FALSE(m->checking());
  EXPECT_TRUE(m->thinkAgainEnabled());
  EXPECT_EQ(m->statusLine(), CheckoutDialogModel::Message);
  EXPECT_EQ(m->statusMessage(), QStringLiteral("Order to be paid"));
  // Still locked by the countdown, which counts down to 1 and then frees the button.
  for (int left = 9; left >= 1; --left) {
    clock->advance(1000);
    EXPECT_EQ(m->countdown(), left);
    EXPECT_EQ(m->payButtonText(), QStringLiteral("I have paid (%1s)").arg(left));
    EXPECT_FALSE(m->payEnabled());
  }
  clock->advance(1000);
  EXPECT_EQ(m->countdown(), 0);
  EXPECT_TRUE(m->payEnabled());
  EXPECT_EQ(m->payButtonText(), QStringLiteral("I have paid"));
  EXPECT_EQ(clock->pendingTimers(), 0u);
  // A second press asks again (the spinner line replaces the message meanwhile) and
  // starts no second countdown.
  m->confirmPayment();
  EXPECT_EQ(m->statusLine(), CheckoutDialogModel::Checking);
  EXPECT_EQ(m->countdown(), 0);
  query.answer(0);
  EXPECT_EQ(m->statusLine(), CheckoutDialogModel::Message);
  EXPECT_TRUE(m->payEnabled());
  EXPECT_EQ(query.asked, (std::vector<QString>{QStringLiteral("T-1"), QStringLiteral("T-1")}));
  EXPECT_TRUE(closes->isEmpty());
}

TEST_F(CheckoutDialog, EachStatusAfterIHavePaid) {
  struct Case {
    qint64 status;       // -100: the query fails
    const char* closed;  // "" stays open
    const char* notice;  // "" none
    const char* message;
  };
  const Case cases[] = {
      {0, "", "", "Order to be paid"},
      {1, "paid", "", ""},
      {3, "paid", "", ""},
      {2, "closed", "Order canceled", ""},
      {4, "", "Order deduction", ""},
      {7, "", "Order status updated", ""},
      {-1, "", "Order status updated", ""},
      {-100, "", "Failed to check order status: network down", ""},
      // A failure with no words of its own reads as the unknown network error.
      {-101, "", "Failed to check order status: Unknown network error, please check your connection and try again", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    notices.clear();
    auto m = make(true, QStringLiteral("weixin://pay"));
    m->confirmPayment();
    if (c.status == -100)
      query.fail(QStringLiteral("network down"));
    else if (c.status == -101)
      query.fail(QString());
    else
      query.answer(c.status);
    EXPECT_EQ(closedWith(), QString::fromUtf8(c.closed));
    EXPECT_EQ(closes->size(), *c.closed ? 1 : 0);
    EXPECT_EQ(notices, *c.notice ? std::vector<QString>{QString::fromUtf8(c.notice)} : std::vector<QString>{});
    EXPECT_EQ(m->statusMessage(), QString::fromUtf8(c.message));
    EXPECT_FALSE(m->checking());
    if (!*c.closed) {
      // Open dialogs keep QR mode's scan hint unless a message replaced it.
      EXPECT_EQ(m->statusLine(), *c.message ? CheckoutDialogModel::Message : CheckoutDialogModel::ScanHint);
      EXPECT_TRUE(m->thinkAgainEnabled());
    }
  }
}

TEST_F(CheckoutDialog, ThinkAgainOnAPaidOrderClosesAsPaidWithoutAsking) {
  for (qint64 status : {1, 3}) {
    auto m = make();
    m->cancelPressed(nullptr);
    EXPECT_TRUE(m->checking());
    query.answer(status);
    EXPECT_EQ(closedWith(), QStringLiteral("paid"));
    EXPECT_TRUE(asks.empty());
  }
}

TEST_F(CheckoutDialog, ThinkAgainAsksToCancelAndOnlyConfirmCloses) {
  struct Case {
    qint64 status;  // -100: the query fails, which counts as unpaid
    std::optional<bool> answer;
    const char* closed;
  };
  for (const Case c : {Case{0, true, "cancelled"}, Case{0, false, ""}, Case{0, std::nullopt, ""},
                       Case{2, true, "cancelled"}, Case{-100, true, "cancelled"}, Case{4, std::nullopt, ""}}) {
    SCOPED_TRACE(c.status);
    asks.clear();
    notices.clear();
    confirmAnswer = c.answer;
    auto m = make();
    m->cancelPressed(nullptr);
    // A second press while the query runs is ignored.
    m->cancelPressed(nullptr);
    EXPECT_EQ(query.asked.size(), 1u);
    query.asked.clear();
    if (c.status == -100)
      query.fail(QStringLiteral("offline"));
    else
      query.answer(c.status);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].title, QStringLiteral("Confirm to cancel order?"));
    EXPECT_EQ(asks[0].confirmText, QStringLiteral("Continue cancel"));
    EXPECT_EQ(asks[0].backText, QStringLiteral("Return"));
    EXPECT_FALSE(asks[0].stacked);
    EXPECT_EQ(closedWith(), QString::fromUtf8(c.closed));
    EXPECT_TRUE(notices.empty());
    if (!*c.closed) {
      EXPECT_TRUE(m->payEnabled());
    }
  }
}

TEST_F(CheckoutDialog, AnswersAfterTeardownChangeNothing) {
  auto m = make();
  QSignalSpy changes(m.get(), &CheckoutDialogModel::changed);
  m->confirmPayment();
  m->dispose();
  EXPECT_EQ(clock->pendingTimers(), 0u);
  const int before = changes.size();
  query.answer(2);
  clock->advance(20000);
  EXPECT_EQ(changes.size(), before);
  EXPECT_TRUE(closes->isEmpty());
  EXPECT_TRUE(notices.empty());
  // And an answer for a model that is gone altogether is dropped as well.
  auto gone = make();
  gone->cancelPressed(nullptr);
  gone.reset();
  query.answer(0);
  EXPECT_TRUE(asks.empty());
  EXPECT_TRUE(notices.empty());
}

TEST_F(CheckoutDialog, TheOwnerGoingAwayClosesTheDialog) {
  auto m = make();
  auto owner = std::make_unique<QObject>();
  m->watchOwner(owner.get());
  owner.reset();
  EXPECT_EQ(closedWith(), QStringLiteral("gone"));
  EXPECT_TRUE(m->disposed());
}

TEST_F(CheckoutDialog, ModesShowTheQrCodeOnlyWithAPayload) {
  struct Case {
    bool qr;
    std::optional<QString> payload;
    bool showsQr;
    CheckoutDialogModel::StatusLine line;
  };
  for (const Case& c : {Case{true, QStringLiteral("weixin://x"), true, CheckoutDialogModel::ScanHint},
                        Case{true, std::nullopt, false, CheckoutDialogModel::ScanHint},
                        Case{false, QStringLiteral("ignored"), false, CheckoutDialogModel::NoStatus}}) {
    auto m = make(c.qr, c.payload);
    EXPECT_EQ(m->showsQrCode(), c.showsQr);
    EXPECT_EQ(m->statusLine(), c.line);
  }
}

}  // namespace
}  // namespace qor::shop
