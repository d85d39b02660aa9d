// The support menu's gift card without a window: a blank code sends nothing, a
// success sends the trimmed code, empties the field and calls the host back once, a
// failure keeps the code and shows the panel's text, one redemption at a time, and a
// card gone before the answer writes and tells nothing.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "account/gift_card.h"
#include "base/async.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "support/async_test.h"

namespace qor::account {
namespace {

using test::runTask;

QString u(const char* s) { return QString::fromUtf8(s); }

struct FakeRedeem {
  std::vector<QString> sent;
  std::optional<QString> refusal;
  // When set, the answer waits for the test.
  std::optional<async::Shared<bool>> pending;
  std::vector<QString> notices;
  int callbacks = 0;
  GiftCardEnv env() {
    GiftCardEnv e;
    e.redeem = [this](QString code) -> QCoro::Task<bool> {
      sent.push_back(code);
      if (pending) co_return co_await *pending;
      if (refusal) throw panel::PanelFailure(*refusal);
      co_return true;
    };
    e.notify = [this](const QString& t) { notices.push_back(t); };
    e.redeemed = [this] { ++callbacks; };
    return e;
  }
};

class GiftCardTest : public ::testing::Test {
 protected:
  void SetUp() override { AppLocalizations::load(u"en"); }
  FakeRedeem panel;
};

TEST_F(GiftCardTest, ABlankCodeIsRefusedWithoutARequest) {
  GiftCardModel card(panel.env());
  for (const char* blank : {"", "   ", "\t "}) {
    card.setCode(u(blank));
    runTask(card.runRedeem());
  }
  EXPECT_TRUE(panel.sent.empty());
  EXPECT_EQ(panel.notices, std::vector<QString>(3, l10n().pleaseInputGiftCardCode()));
  EXPECT_FALSE(card.busy());
}

TEST_F(GiftCardTest, ASuccessSendsTheTrimmedCodeClearsTheFieldAndCallsBackOnce) {
  GiftCardModel card(panel.env());
  QSignalSpy redeemed(&card, &GiftCardModel::redeemed);
  card.setCode(u("  GIFT-1000 "));
  runTask(card.runRedeem());
  EXPECT_EQ(panel.sent, std::vector<QString>{u("GIFT-1000")});
  EXPECT_TRUE(card.code().isEmpty());
  EXPECT_EQ(panel.callbacks, 1);
  EXPECT_EQ(redeemed.size(), 1);
  EXPECT_EQ(panel.notices.back(), l10n().redeemGiftCardSuccess());
  EXPECT_FALSE(card.busy());
}

TEST_F(GiftCardTest, AFailureKeepsTheCodeAndShowsThePanelsText) {
  panel.refusal = u("礼品卡无效或已被使用");
  GiftCardModel card(panel.env());
  card.setCode(u("GIFT-9"));
  runTask(card.runRedeem());
  EXPECT_EQ(card.code(), u("GIFT-9"));
  EXPECT_EQ(panel.callbacks, 0);
  EXPECT_EQ(panel.notices.back(), u("礼品卡无效或已被使用"));
  EXPECT_FALSE(card.busy());
}

TEST_F(GiftCardTest, OneRedemptionAtATimeAndACardGoneMeanwhileTellsNothing) {
  panel.pending = async::Shared<bool>();
  auto card = std::make_unique<GiftCardModel>(panel.env());
  card->setCode(u("GIFT-1000"));
  card->redeem();
  ASSERT_TRUE(card->busy());
  // A second press while the first waits sends nothing.
  card->redeem();
  EXPECT_EQ(panel.sent.size(), 1u);
  card.reset();
  panel.pending->resolve(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(panel.notices.empty());
  EXPECT_EQ(panel.callbacks, 0);
}

}  // namespace
}  // namespace qor::account
