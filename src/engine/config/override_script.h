#pragma once
// Override scripts: the user's JavaScript gets the profile's configuration as
// `main(config)` and may give back a new one. The script runs in an engine with no
// host objects (no files, network or processes) and under a watchdog, so a script
// that loops cannot hang a setup.

#include <stdexcept>

#include <QString>

#include "base/record.h"

namespace qor::engine {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kScriptWatchdogMs = 5000;

// The configuration after the script: the object main returned, or the given one
// when main returned no object. A thrown error, a missing main or a run cut off by
// the watchdog throws ScriptError.
Json runOverrideScript(const QString& script, Json config, int watchdogMs = kScriptWatchdogMs);

}  // namespace qor::engine
