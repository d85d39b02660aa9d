// The plans tab's model without a window, over a stand-in for the panel whose
// answers the test releases: how long a load waits for a panel that never answers,
// and what a reload does to the plans already shown.

#include <gtest/gtest.h>

#include <deque>

#include <QCoreApplication>

#include "base/async.h"
#include "base/clock.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/api_service.h"
#include "shop/plans_model.h"

namespace qor::shop {
namespace {

Plan planNamed(qint64 id, const char* name) {
  Plan p;
  p.id = id;
  p.name = QString::fromLatin1(name);
  p.show = 1;
  p.monthPrice = 1000;
  return p;
}

PlanResponse plansOf(std::vector<Plan> plans) {
  PlanResponse r;
  r.data = std::move(plans);
  return r;
}

// Each fetch waits for the next gate the test holds; a gate never resolved is a
// panel that never answers.
struct HeldPanel {
  std::deque<async::Shared<PlanResponse>> gates;
  int fetches = 0;
  PlansEnv env() {
    PlansEnv e;
    e.fetchPlans = [this]() -> QCoro::Task<PlanResponse> {
      ++fetches;
      auto gate = gates.front();
      gates.pop_front();
      co_return co_await gate;
    };
    return e;
  }
  async::Shared<PlanResponse>& hold() { return gates.emplace_back(); }
};

void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(PlansLoad, APanelThatNeverAnswersGivesUpAfterThirtySecondsAndRetryLoadsAgain) {
  ScopedVirtualClock clock;
  HeldPanel panel;
  panel.hold();  // never answers
  PlansModel model(panel.env());
  settle();
  clock->advance(PlansModel::kLoadLimitMs - 1);
  settle();
  EXPECT_TRUE(model.loader()->loading());
  EXPECT_TRUE(model.errorText().isEmpty());
  clock->advance(1);
  settle();
  EXPECT_FALSE(model.loader()->loading());
  EXPECT_EQ(model.errorText(), l10n().gettingPlanInfoFailed() + QStringLiteral(": ") + l10n().requestTimeout());

  panel.hold().resolve(plansOf({planNamed(1, "Starter")}));
  model.load();  // Retry
  settle();
  EXPECT_EQ(panel.fetches, 2);
  EXPECT_TRUE(model.errorText().isEmpty());
  EXPECT_EQ(model.allPlans()->count(), 1);
}

TEST(PlansLoad, ARefreshKeepsThePlansShownUntilItsAnswerArrives) {
  ScopedVirtualClock clock;
  HeldPanel panel;
  panel.hold().resolve(plansOf({planNamed(1, "Starter"), planNamed(2, "Pro")}));
  PlansModel model(panel.env());
  settle();
  ASSERT_EQ(model.allPlans()->count(), 2);

  auto slow = panel.hold();  // a handle: the fetch takes it off the queue
  model.refresh();
  settle();
  EXPECT_TRUE(model.busy());
  EXPECT_TRUE(model.loader()->refreshing()) << "over the plans shown";
  EXPECT_EQ(model.allPlans()->count(), 2);
  ASSERT_NE(model.allPlans()->planAt(1), nullptr);
  EXPECT_EQ(model.allPlans()->planAt(1)->name, QStringLiteral("Pro"));

  slow.resolve(plansOf({planNamed(3, "Lifetime")}));
  settle();
  EXPECT_FALSE(model.busy());
  ASSERT_EQ(model.allPlans()->count(), 1);
  EXPECT_EQ(model.allPlans()->planAt(0)->name, QStringLiteral("Lifetime"));

  // A refresh that times out ends in the error view with Retry, as a first load does.
  panel.hold();
  model.refresh();
  settle();
  EXPECT_EQ(model.allPlans()->count(), 1);
  clock->advance(PlansModel::kLoadLimitMs);
  settle();
  EXPECT_FALSE(model.busy());
  EXPECT_EQ(model.errorText(), l10n().gettingPlanInfoFailed() + QStringLiteral(": ") + l10n().requestTimeout());
  // The failed load's text follows the language.
  AppLocalizations::load(u"zh_CN");
  EXPECT_EQ(model.errorText(), lang::labelWithDetail(l10n().gettingPlanInfoFailed(), l10n().requestTimeout()));
  AppLocalizations::load(u"en");
}

TEST(PlansLoad, ARefusedLoadSaysGettingThePlansFailedAndAnAnswerForAGoneTabIsDropped) {
  ScopedVirtualClock clock;
  AppLocalizations::load(u"en");
  HeldPanel panel;
  panel.hold().reject(std::make_exception_ptr(panel::PanelFailure(QStringLiteral("nope"))));
  PlansModel model(panel.env());
  settle();
  EXPECT_EQ(model.errorText(), l10n().gettingPlanInfoFailed());
  EXPECT_EQ(model.loader()->phase(), kit::PanelLoader::Failed);

  auto late = panel.hold();
  auto gone = std::make_unique<PlansModel>(panel.env());
  settle();
  gone.reset();
  late.resolve(plansOf({planNamed(1, "Starter")}));
  settle();  // nothing to place it on, and nothing crashes
  EXPECT_EQ(panel.fetches, 2);
}

}  // namespace
}  // namespace qor::shop
