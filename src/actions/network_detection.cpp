/*
 * Finds the machine's local and exit addresses and publishes them in state cells. startCheck()
 * debounces a burst of calls into one check(), which shows a loading state, waits for the supplied
 * lookup and stores its answer. A running number and a shared alive flag let a waiting check
 * notice that it was overtaken or that its owner is gone.
 */
#include "actions/network_detection.h"

#include <QNetworkInterface>

#include "actions/view_cells.h"
#include "base/async.h"
#include "common/debouncer.h"
#include "common/print.h"
#include "panel/http_client.h"
#include "panel/request.h"
#include "state/cells/app_state_cells.h"

namespace qor::actions {

NetworkDetection::NetworkDetection(ActionEnv& env, IpCheck check) : env_(env), check_(std::move(check)) {}

NetworkDetection::~NetworkDetection() {
  *alive_ = false;
  // The debounced call captures this, so a pending one must not fire after destruction.
  debouncer().cancel(FunctionTag::checkIp);
}

void NetworkDetection::startCheck() {
  debouncer().call(
      FunctionTag::checkIp, [this] { async::spawn([this]() -> QCoro::Task<> { co_await check(); }); }, kDebounceMs);
}

QCoro::Task<> NetworkDetection::check() {
  auto& c = env_.container;
  if (!c.read(state::initProvider)) co_return;
  const bool running = c.read(state::isStartProvider);
  // While the engine stays stopped, an address already found is kept and no new lookup starts.
  if (!running && lastWithEngineStopped_ && c.read(networkDetectionProvider).ipInfo) co_return;
  lastWithEngineStopped_ = !running;
  const quint64 mine = ++current_;
  // The check may outlive its owner while it waits: nothing of it is touched then.
  const std::shared_ptr<bool> alive = alive_;
  c.set(state::localIpProvider, localIpAddress());
  c.set(networkDetectionProvider, NetworkDetectionState{true, std::nullopt});
  CommonPrint::log(QStringLiteral("checkIp start"));
  std::optional<IpInfo> answer;
  if (check_) answer = co_await check_();
  // The alive flag is tested first because current_ belongs to the object. If check 5 starts while
  // 4 waits, 4 finds current_ at 5 and leaves the cell to it.
  if (!*alive || mine != current_) co_return;
  if (answer) {
    c.set(networkDetectionProvider, NetworkDetectionState{false, answer});
    co_return;
  }
  // The loading state stays up for two more seconds, in which a newer check can take over.
  co_await async::sleep(kNoAnswerGraceMs);
  if (!*alive || mine != current_ || c.read(networkDetectionProvider).ipInfo) co_return;
  c.set(networkDetectionProvider, NetworkDetectionState{false, std::nullopt});
}

QString localIpAddress() {
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
  return QString();
}

NetworkDetection::IpCheck deploymentIpCheck() {
  return []() -> QCoro::Task<std::optional<IpInfo>> {
    auto cancel = std::make_shared<panel::CancelToken>();
    const Result<IpInfo> answer = co_await panel::Request::instance().checkIp(cancel);
    if (!answer.isSuccess()) CommonPrint::log(QStringLiteral("checkIp error ") + answer.message, LogLevel::warning);
    co_return answer.data;
  };
}

}  // namespace qor::actions
