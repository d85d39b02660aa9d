#include "actions/network_detection.h"

#include <QNetworkInterface>

#include "actions/view_cells.h"
#include "base/async.h"
#include "base/deployment.h"
#include "common/debouncer.h"
#include "common/print.h"
#include "panel/http_client.h"
#include "state/cells/app_state_cells.h"

namespace qor::actions {

NetworkDetection::NetworkDetection(ActionEnv& env, IpCheck check) : env_(env), check_(std::move(check)) {}

void NetworkDetection::startCheck() {
  debouncer().call(
      FunctionTag::checkIp, [this] { async::spawn([this]() -> QCoro::Task<> { co_await check(); }); }, kDebounceMs);
}

QCoro::Task<> NetworkDetection::check() {
  auto& c = env_.container;
  if (!c.read(state::initProvider)) co_return;
  const bool running = c.read(state::isStartProvider);
  if (!running && lastWithEngineStopped_ && c.read(networkDetectionProvider).ipInfo) co_return;
  lastWithEngineStopped_ = !running;
  const quint64 mine = ++current_;
  c.set(state::localIpProvider, localIpAddress());
  c.set(networkDetectionProvider, NetworkDetectionState{true, std::nullopt});
  CommonPrint::log(QStringLiteral("checkIp start"));
  const std::optional<IpInfo> answer = check_ ? co_await check_() : std::nullopt;
  if (mine != current_) co_return;
  if (answer) {
    c.set(networkDetectionProvider, NetworkDetectionState{false, answer});
    co_return;
  }
  co_await async::sleep(kNoAnswerGraceMs);
  if (mine != current_ || c.read(networkDetectionProvider).ipInfo) co_return;
  c.set(networkDetectionProvider, NetworkDetectionState{false, std::nullopt});
}

QString localIpAddress() {
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
  return QString();
}

NetworkDetection::IpCheck deploymentIpCheck() {
  return []() -> QCoro::Task<std::optional<IpInfo>> {
    const QString base = deploymentText("localServices.ipInfo");
    if (base.isEmpty()) co_return std::nullopt;
    panel::HttpClientOptions o;
    o.connectTimeoutMs = o.sendTimeoutMs = o.receiveTimeoutMs = 10000;
    panel::HttpClient client(o);
    panel::HttpRequest r;
    r.path = base + QStringLiteral("/ip/json");
    try {
      const panel::HttpResponse answer = co_await client.send(r);
      co_return IpInfo::fromCountryCodeJson(Json::parse(answer.raw.toStdString()));
    } catch (const std::exception& e) {
      CommonPrint::log(QStringLiteral("checkIp error ") + QString::fromUtf8(e.what()), LogLevel::warning);
    }
    co_return std::nullopt;
  };
}

}  // namespace qor::actions
