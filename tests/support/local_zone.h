#pragma once
// Runs a scope with the process in another time zone, so that a local midnight can
// differ from a UTC one. Child processes started inside the scope share the zone.

#include <ctime>

#include <QByteArray>
#include <QtGlobal>

namespace qor::test {

class LocalZone {
 public:
  explicit LocalZone(const char* zone) : saved_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~LocalZone() {
    if (had_)
      qputenv("TZ", saved_);
    else
      qunsetenv("TZ");
    tzset();
  }
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;

 private:
  QByteArray saved_;
  bool had_;
};

}  // namespace qor::test
