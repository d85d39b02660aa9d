#pragma once
// The dashboard's network check: the exit address and its country, asked again
// whenever the check counter moves (debounced 300 ms under `checkIp`), and the
// machine's local address.

#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "actions/action_env.h"
#include "models/view_records.h"

namespace qor::actions {

class NetworkDetection {
 public:
  static constexpr std::int64_t kDebounceMs = 300;
  static constexpr std::int64_t kNoAnswerGraceMs = 2000;
  // The exit address; none when no service answered.
  using IpCheck = std::function<QCoro::Task<std::optional<IpInfo>>()>;

  NetworkDetection(ActionEnv& env, IpCheck check);
  ~NetworkDetection();
  // Debounced: the check itself runs 300 ms after the last call.
  void startCheck();
  QCoro::Task<> check();

 private:
  ActionEnv& env_;
  IpCheck check_;
  quint64 current_ = 0;
  bool lastWithEngineStopped_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The machine's first non-loopback IPv4 address; empty when there is none.
QString localIpAddress();
// The deployment's IP-information services raced: the first usable answer wins.
NetworkDetection::IpCheck deploymentIpCheck();

}  // namespace qor::actions
