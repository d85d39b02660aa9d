#pragma once
// Launch at login: a LaunchAgent property list on macOS, an XDG autostart entry on
// Linux. Registering writes the file; removing deletes it.

#include <QString>

#include "base/enums.h"

namespace qor::shell {

class AutoLaunch {
 public:
  // The platform, the folder the entry goes in and the program it starts.
  AutoLaunch(SupportPlatform platform, QString entryDir, QString program);
  // The entry for this process on the platform it runs on.
  static AutoLaunch forThisProcess();

  static constexpr QLatin1StringView kAgentLabel{"app.qor.client"};

  // Registers when on, removes when off; false when the file could not be written
  // or removed.
  bool updateStatus(bool enable) const;
  bool isEnabled() const;
  QString entryPath() const;
  // The file's text for the platform.
  QString entryText() const;

 private:
  SupportPlatform platform_;
  QString entryDir_;
  QString program_;
};

}  // namespace qor::shell
