#include "action_objects.h"

#include <QQmlEngine>

#include "actions/action_cells.h"
#include "actions/update_check.h"
#include "actions/view_cells.h"
#include "app/app_root.h"
#include "base/async.h"
#include "common/debouncer.h"

namespace qor::app {

namespace {
AppRoot* gRoot = nullptr;
}

ActionObjects* ActionObjects::create(QQmlEngine*, QJSEngine*) { return new ActionObjects(); }

void ActionObjects::setRoot(AppRoot* root) { gRoot = root; }

void ActionObjects::updateStatus(bool start) {
  if (!gRoot) return;
  auto& setup = gRoot->actions().setup();
  if (start) {
    setup.updateStatusDebounce(true);
    return;
  }
  // A stop cancels a pending start and runs at once.
  debouncer().cancel(FunctionTag::updateStatus);
  async::spawn([&setup]() -> QCoro::Task<> { co_await setup.updateStatus(false); });
}

void ActionObjects::changeMode(const QString& mode) {
  if (!gRoot) return;
  const auto m = enumFromName<Mode>(mode.toStdString());
  if (!m) return;
  auto& setup = gRoot->actions().setup();
  const Mode value = *m;
  async::spawn([&setup, value]() -> QCoro::Task<> { co_await setup.changeMode(value); });
}

void ActionObjects::applyProfile() {
  if (gRoot) gRoot->actions().setup().applyProfileDebounce(true);
}

void ActionObjects::updateSystemProxy() {
  if (gRoot) gRoot->actions().system().updateSystemProxy();
}

void ActionObjects::handleClose() {
  if (!gRoot) return;
  auto& system = gRoot->actions().system();
  async::spawn([&system]() -> QCoro::Task<> { co_await system.handleClose(); });
}

void ActionObjects::changeProxy(const QString& group, const QString& proxy) {
  if (!gRoot) return;
  auto& proxies = gRoot->actions().proxies();
  async::spawn([&proxies, group, proxy]() -> QCoro::Task<> {
    const QString used = co_await proxies.updateCurrentSelectedMap(group, proxy);
    proxies.changeProxyDebounce(group, used);
  });
}

void ActionObjects::toPage(const QString& pageLabel) {
  if (!gRoot) return;
  if (const auto label = enumFromName<PageLabel>(pageLabel.toStdString()))
    actions::NavigationAction::toPage(gRoot->container(), *label);
}

QVariantList ActionObjects::navigationItems() {
  QVariantList out;
  if (!gRoot) return out;
  for (const auto& item : gRoot->container().read(actions::navigationItemsStateProvider).value) out << toVariant(item);
  return out;
}

void ActionObjects::exportLogs() {
  if (!gRoot) return;
  auto& logs = gRoot->actions().logs();
  async::spawn([&logs]() -> QCoro::Task<> { co_await logs.exportLogs(); });
}

void ActionObjects::checkUpdate() {
  if (!gRoot) return;
  auto& check = gRoot->updateCheck();
  async::spawn([&check]() -> QCoro::Task<> {
    auto result = co_await check.checkForUpdate();
    co_await check.checkUpdateResultHandle(std::move(result));
  });
}

}  // namespace qor::app
