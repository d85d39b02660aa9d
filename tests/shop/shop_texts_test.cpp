// The failure texts the shop builds, in every catalogue: a catalogue text that ends
// in a colon of its own (several do in ja, vi, zh_CN and zh_TW) is never followed by
// a second one.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include "actions/plan_detail.h"
#include "base/async.h"
#include "base/clock.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/api_service.h"
#include "shop/plans_model.h"

namespace qor::shop {
namespace {

const char16_t* const kLocales[] = {u"en", u"ja", u"ko", u"ru", u"vi", u"zh_CN", u"zh_TW"};

bool doublesAColon(const QString& text) {
  static const QRegularExpression doubled(QStringLiteral("[:\uFF1A]\\s*[:\uFF1A]"));
  return doubled.match(text).hasMatch();
}

class ShopTexts : public ::testing::Test {
 protected:
  void TearDown() override { AppLocalizations::load(u"en"); }
};

TEST_F(ShopTexts, NoFailureTextDoublesAColonInAnyCatalogue) {
  // Every label the shop and its pages put before a failure's words.
  const char* const labels[] = {"failedGetOrderInfo",     "failedGetPaymentMethod", "paymentFailed",
                                "cancelOrderFailed",      "orderCancelFailed",      "checkOrderStatusFailed",
                                "createInviteCodeFailed", "copyInviteCodeFailed",   "gettingPlanInfoFailed",
                                "inviteCodeAutoFilled"};
  const QString detail = QStringLiteral("服务器错误");
  for (const char16_t* locale : kLocales) {
    const auto& t = AppLocalizations::load(locale);
    const QString name = QString::fromUtf16(locale);
    for (const char* key : labels) {
      const QString label = t.text(QString::fromLatin1(key));
      ASSERT_FALSE(label.isEmpty()) << key;
      const QString shown = lang::labelWithDetail(label, detail);
      EXPECT_FALSE(doublesAColon(shown)) << name.toStdString() << " " << key << ": " << shown.toStdString();
      EXPECT_TRUE(shown.endsWith(detail)) << shown.toStdString();
      EXPECT_TRUE(shown.contains(QLatin1Char(':'))) << shown.toStdString();
    }
    // The plan detail's fetch, as the Buy, Renew and subscription-card presses tell it.
    const QString fetch =
        actions::planDetailFailureText(std::make_exception_ptr(panel::PanelFailure(QStringLiteral("Plan is closed"))));
    EXPECT_FALSE(doublesAColon(fetch)) << name.toStdString() << ": " << fetch.toStdString();
    EXPECT_TRUE(fetch.startsWith(t.gettingPlanInfoFailed().left(2))) << fetch.toStdString();
  }
}

TEST_F(ShopTexts, ThePlansTabsTimeOutTextKeepsOneColonInEveryCatalogue) {
  for (const char16_t* locale : kLocales) {
    const auto& t = AppLocalizations::load(locale);
    ScopedVirtualClock clock;
    PlansEnv env;
    env.fetchPlans = []() -> QCoro::Task<PlanResponse> {
      co_await async::sleep(10 * PlansModel::kLoadLimitMs);
      co_return PlanResponse{};
    };
    PlansModel model(env);
    clock->advance(PlansModel::kLoadLimitMs);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    ASSERT_FALSE(model.errorText().isEmpty());
    EXPECT_FALSE(doublesAColon(model.errorText())) << model.errorText().toStdString();
    EXPECT_TRUE(model.errorText().endsWith(t.requestTimeout())) << model.errorText().toStdString();
  }
}

}  // namespace
}  // namespace qor::shop
