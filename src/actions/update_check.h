#pragma once
// The application update check: the automatic one after the interface is ready and
// the handling of a check's result (the update dialog, or the already-latest
// message when the user asked).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include "actions/action_env.h"
#include "base/clock.h"
#include "base/record.h"

namespace qor::shell {
class GlobalState;
}

namespace qor::actions {

// An update found by a check: the remote version, its notes, the download link and
// whether it is mandatory.
struct UpdateResult {
  QString version;
  QString body;
  std::optional<QString> downloadUrl;
  bool forced = false;
};

// The update document's fields (`version`, `body`, `download_url`, `forceUpdate`,
// the `platforms.macos` entries over them).
UpdateResult extractUpdateInfo(const Json& document);
// The result when the remote version is newer than the local one; none otherwise,
// also when a compared part is not a number.
std::optional<UpdateResult> newerUpdate(const UpdateResult& remote, const QString& localVersion);

class UpdateCheck {
 public:
  static constexpr std::int64_t kAutoCheckDelayMs = 600;
  // Gives the update found, none when there is none or the check failed.
  using Checker = std::function<QCoro::Task<std::optional<UpdateResult>>()>;
  // Opens a link outside; false when it could not be opened.
  using OpenLink = std::function<bool(const QUrl&)>;

  UpdateCheck(ActionEnv& env, shell::GlobalState& global);
  ~UpdateCheck() { *alive_ = false; }
  // False once this check is gone: a caller that awaited it checks before going on.
  std::shared_ptr<const bool> alive() const { return alive_; }
  void setChecker(Checker checker) { checker_ = std::move(checker); }
  void setOpenLink(OpenLink open) { openLink_ = std::move(open); }

  // 600 ms after the interface is ready, a check when the setting asks for one.
  void scheduleAutoCheckUpdateAfterUiReady();
  // The update found in the remote configuration's update document, if newer.
  QCoro::Task<std::optional<UpdateResult>> checkForUpdate();
  // A user's request: nothing found gives the already-latest message.
  QCoro::Task<> checkUpdateResultHandle(std::optional<UpdateResult> result) {
    return handleResult(std::move(result), true);
  }
  QCoro::Task<> handleResult(std::optional<UpdateResult> result, bool userRequest);

 private:
  QCoro::Task<> showUpdate(UpdateResult result);
  ActionEnv& env_;
  shell::GlobalState& global_;
  Checker checker_;
  OpenLink openLink_;
  ClockTimer autoTimer_;
  // A check that is still waiting when the application goes finds this false and stops.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor::actions
