#pragma once
// The application's actions as the views call them (`AppContext.actions.<name>`):
// each call hands the request to the action objects; views hold layout only and
// every rule stays in the actions.

#include <functional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "models/panel/shop.h"

namespace qor::actions {
class AppActions;
class UpdateCheck;
}  // namespace qor::actions
namespace qor::state {
class Container;
}

namespace qor::view {

class ViewContext;

class ViewActions : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit ViewActions(QObject* parent = nullptr) : QObject(parent) {}
  // What the calls reach; none while the application is not started (calls do nothing).
  void attach(state::Container* container, actions::AppActions* actions, actions::UpdateCheck* updateCheck);
  // Where the plan detail comes from; the panel's by default (tests give their own).
  void setPlanDetailFetch(std::function<QCoro::Task<PlanDetail>(qint64)> fetch) { fetchPlan_ = std::move(fetch); }

  // SetupAction: starts (true) or stops the run at once; the connect button's
  // debounce is the dashboard's own.
  Q_INVOKABLE void updateStatus(bool start);
  Q_INVOKABLE void changeMode(const QString& mode);
  // CoreAction: a restart of the engine, which reports its own progress.
  Q_INVOKABLE void restartCore();
  // SystemAction
  Q_INVOKABLE void updateSystemProxy();
  // NavigationAction
  Q_INVOKABLE void toPage(const QString& pageLabel);
  // The manual check asked from `from` (the page's object): its result is shown only
  // while `from` is still there; an escaping failure is a notice.
  Q_INVOKABLE void checkUpdate(QObject* from);
  // Fetches the plan's detail under the loading overlay, then opens the plan detail
  // page from `from` with {planId}; a plan the panel no longer has switches to the
  // plans tab (with the store shown) and says so; other failures are told. Nothing
  // opens once `from` is gone. `extra` goes to the page beside the id (the plans tab
  // gives the period chosen on the card: periodType, periodMonths). One fetch per plan
  // at a time (`actions::planDetailLoadingProvider`): a press while it runs does
  // nothing. A session the panel ended goes to sign-in. `waitOnCard`: the opener
  // shows the wait on its own button, so no overlay.
  Q_INVOKABLE void openPlanDetail(QObject* from, qint64 planId, const QVariantMap& extra = {}, bool waitOnCard = false);
  // Buys a traffic reset of the plan from the page `from` lies in (the account page,
  // the subscription card): the purchase the composition root gives; nothing without one.
  Q_INVOKABLE void buyTrafficReset(QObject* from, qint64 planId);
  void setTrafficResetPurchase(std::function<QCoro::Task<>(QObject*, qint64)> purchase) {
    resetPurchase_ = std::move(purchase);
  }
  // Opens the customer-service chat the remote configuration names, over `from`;
  // with the signed-in user's records when `withUser` (the account page), without
  // them from the sign-in pages. A value that names no usable chat is told instead.
  Q_INVOKABLE void openCustomerService(QObject* from, bool withUser);

 private:
  state::Container* container_ = nullptr;
  actions::AppActions* actions_ = nullptr;
  actions::UpdateCheck* updateCheck_ = nullptr;
  std::function<QCoro::Task<PlanDetail>(qint64)> fetchPlan_;
  std::function<QCoro::Task<>(QObject*, qint64)> resetPurchase_;
};

}  // namespace qor::view
