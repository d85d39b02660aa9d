#pragma once
// Facts about the machine, read once at start-up.

#include <functional>
#include <optional>

#include <QString>

#include "base/enums.h"

namespace qor {

class System {
 public:
  // Reads the operating system's major version; throws when the device
  // information cannot be read.
  using VersionReader = std::function<int()>;

  // Reads the major version once and keeps it; later calls give the same number.
  // When the device information cannot be read, logs "system.init fallback: " with
  // the error and takes the number after "Version" in the OS version text, or 0.
  int init();
  // The same start-up reading; never fails.
  void initPlatformKind();

  int version() const;
  SupportPlatform platformKind() const { return currentPlatform(); }

  // The number after "Version" in an OS version text ("Version 14.2.1 (Build ...)" -> 14), or 0.
  static int versionFromText(const QString& osVersionText);

  // Tests: the device reader and the OS version text; forgets the kept number.
  void setSourcesForTests(VersionReader reader, QString osVersionText);

 private:
  VersionReader reader_;
  std::optional<QString> osVersionText_;
  std::optional<int> version_;
};

// The one System, created on first use.
System& system();

}  // namespace qor
