/*
 * Turns calls from QML into work on the attached action objects. Short requests run directly,
 * while longer ones are spawned as coroutines, so the QML call returns without waiting for the
 * outcome. Missing bindings, unknown enum names and non-positive plan ids end a call early and
 * silently. Coroutines that answer a page hold it through a QPointer and test it after waiting,
 * because the page may be destroyed meanwhile. Pages and notices go through ViewContext, which
 * owns this object and attaches it.
 */
#include "view/view_actions.h"

#include <QPointer>

#include "actions/action_cells.h"
#include "common/print.h"
#include "actions/app_actions_install.h"
#include "actions/update_check.h"
#include "actions/view_cells.h"
#include "actions/customer_service.h"
#include "actions/plan_detail.h"
#include "base/async.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/session.h"
#include "view/view_context.h"

namespace qor::view {

// The pointers are borrowed. ViewContext::detach passes null for all three, which makes the guards
// below return early; the two injected functions are not reset by it.
void ViewActions::attach(state::Container* container, actions::AppActions* actions, actions::UpdateCheck* updateCheck) {
  container_ = container;
  actions_ = actions;
  updateCheck_ = updateCheck;
}

void ViewActions::updateStatus(bool start) {
  if (!actions_) return;
  auto& setup = actions_->setup();
  async::spawn([&setup, start]() -> QCoro::Task<> { co_await setup.updateStatus(start); });
}

void ViewActions::restartCore() {
  if (!actions_) return;
  auto& core = actions_->core();
  async::spawn([&core]() -> QCoro::Task<> { co_await core.restartCore(); });
}

void ViewActions::changeMode(const QString& mode) {
  if (!actions_) return;
  // A name that is no Mode yields an empty optional, so a misspelt mode from QML changes nothing.
  const auto m = enumFromName<Mode>(mode.toStdString());
  if (!m) return;
  auto& setup = actions_->setup();
  const Mode value = *m;
  async::spawn([&setup, value]() -> QCoro::Task<> { co_await setup.changeMode(value); });
}

void ViewActions::updateSystemProxy() {
  if (actions_) actions_->system().updateSystemProxy();
}

void ViewActions::toPage(const QString& pageLabel) {
  if (!container_) return;
  if (const auto label = enumFromName<PageLabel>(pageLabel.toStdString()))
    actions::NavigationAction::toPage(*container_, *label);
}

void ViewActions::checkUpdate(QObject* from) {
  if (!updateCheck_ || !from) return;
  auto& check = *updateCheck_;
  async::spawn([&check, page = QPointer<QObject>(from)]() -> QCoro::Task<> {
    // Taken before the first wait, because the flag must still be readable afterwards, when
    // `check` itself may be gone.
    auto alive = check.alive();
    QString failure;
    try {
      auto result = co_await check.checkForUpdate();
      // The user asked from a page: once it has gone, the answer is dropped unseen.
      if (!*alive || !page) co_return;
      // Still inside the try, so an exception while the result is handled ends in the same log
      // line and notice as a failed check.
      co_await check.checkUpdateResultHandle(std::move(result));
      co_return;
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    }
    // The failure's own words are the program's, not the user's: they go to the log.
    CommonPrint::log(QStringLiteral("update check failed: ") + failure, LogLevel::warning);
    if (*alive && page) ViewContext::instance().notify(l10n().checkError());
  });
}

void ViewActions::openPlanDetail(QObject* from, qint64 planId, const QVariantMap& extra, bool waitOnCard) {
  if (!container_ || planId <= 0) return;
  auto& c = *container_;
  // A press while this plan's detail still loads sends nothing and opens nothing.
  if (c.read(actions::planDetailLoadingProvider).count(planId)) return;
  auto fetch = fetchPlan_ ? fetchPlan_ : [](qint64 id) { return panel::ApiService::instance().fetchPlanDetail(id); };
  QVariantMap props = extra;
  // Inserted after the copy of `extra`, so the argument wins: with planId 7 and an `extra` holding
  // planId 3, the page gets 7.
  props.insert(QStringLiteral("planId"), planId);
  async::spawn([&c, fetch, planId, props, waitOnCard, origin = QPointer<QObject>(from)]() -> QCoro::Task<> {
    auto& context = ViewContext::instance();
    if (auto* p = context.presenter(); p && !waitOnCard) {
      p->setLoadingText(l10n().gettingPlanInfo());
      p->setLoading(true);
    }
    const auto outcome = co_await actions::fetchPlanDetailForPage(c, planId, fetch);
    // The presenter is asked for again, since a detach during the wait leaves none.
    if (auto* p = context.presenter(); p && !waitOnCard) p->setLoading(false);
    // Handled before the origin test: an ended session leads to sign-in even when the page that
    // asked has closed.
    if (outcome.kind == actions::PlanDetailOutcome::Kind::sessionEnded) {
      co_await panel::navigateToLoginAfterSessionExpired();
      co_return;
    }
    if (!origin) co_return;
    switch (outcome.kind) {
      case actions::PlanDetailOutcome::Kind::fetched:
        context.open(origin, int(shell::PageId::PlanDetail), props);
        break;
      // Another fetch of this plan is under way, so this one stays silent.
      case actions::PlanDetailOutcome::Kind::busy:
      case actions::PlanDetailOutcome::Kind::sessionEnded:
        break;
      case actions::PlanDetailOutcome::Kind::planGone: {
        const auto remote = c.read(actions::remoteConfigProvider);
        // The tab switches when no remote configuration is loaded or its store is not 0; with
        // store 0 the user stays put and only the notice appears.
        if (!remote || remote->store != 0) actions::NavigationAction::toPage(c, PageLabel::plans);
        context.notify(l10n().planNotExistRedirectToPlans());
        break;
      }
      case actions::PlanDetailOutcome::Kind::failed:
        if (auto* p = context.presenter())
          co_await p->showNotice(shell::NoticeRequest{outcome.message, {}, false, true});
        else
          context.notify(outcome.message);
        break;
    }
  });
}

void ViewActions::buyTrafficReset(QObject* from, qint64 planId) {
  if (!resetPurchase_ || planId <= 0) return;
  // The function is copied into the task, so replacing the purchase later does not affect one
  // already started.
  async::spawn([purchase = resetPurchase_, origin = QPointer<QObject>(from), planId]() -> QCoro::Task<> {
    co_await purchase(origin, planId);
  });
}

void ViewActions::openCustomerService(QObject* from, bool withUser) {
  if (!container_) return;
  const auto remote = container_->read(actions::remoteConfigProvider);
  // An absent configuration is passed as nullopt, which keeps it distinct from one whose crisp
  // text is empty.
  const auto choice = actions::chooseChat(remote ? std::optional<QString>(remote->crisp) : std::nullopt);
  auto& context = ViewContext::instance();
  const char* service = nullptr;
  switch (choice.service) {
    case actions::ChatService::none:
      context.notify(l10n().text(choice.messageKey));
      return;
    case actions::ChatService::crisp:
      service = "crisp";
      break;
    case actions::ChatService::chatwoot:
      service = "chatwoot";
      break;
    case actions::ChatService::salesmartly:
      service = "salesmartly";
      break;
  }
  context.open(from, int(shell::PageId::CustomerService),
               {{QStringLiteral("service"), QString::fromLatin1(service)},
                {QStringLiteral("baseUrl"), choice.baseUrl},
                {QStringLiteral("websiteToken"), choice.websiteToken},
                {QStringLiteral("chatUrl"), choice.url},
                {QStringLiteral("websiteId"), choice.websiteId},
                {QStringLiteral("withUser"), withUser}});
}

}  // namespace qor::view
