#include "engine/config/override_script.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QJSEngine>

namespace qor::engine {

namespace {

// Interrupts the engine once the time is up, unless the run ended first. Real
// time on purpose: the script blocks the thread whose clock would have to fire.
class Watchdog {
 public:
  Watchdog(QJSEngine& engine, int ms)
      : thread_([this, &engine, ms] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return finished_; })) {
            fired_ = true;
            engine.setInterrupted(true);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    thread_.join();
  }
  bool fired() {
    std::lock_guard lock(mutex_);
    return fired_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  bool fired_ = false;
  std::thread thread_;
};

}  // namespace

Json runOverrideScript(const QString& script, Json config, int watchdogMs) {
  if (!config.contains("proxy-providers")) config["proxy-providers"] = Json::object();
  QJSEngine engine;
  QJSValue result;
  bool interrupted = false;
  {
    Watchdog watchdog(engine, watchdogMs);
    // The script runs inside a function so that a `main` declared with const or let
    // (as the new-script template does) is found as well as a function declaration:
    // top-level lexical bindings never become properties of the global object. The
    // opening stays on the script's first line, so error lines stay the script's own.
    const QString program = QStringLiteral("(function () {") + script +
                            QStringLiteral("\n;return typeof main === 'function' ? main : undefined;\n})()");
    const QJSValue main = engine.evaluate(program);
    if (main.isError()) {
      result = main;
    } else if (!main.isCallable()) {
      // An error as the script engine gives one: a diagnostic, not user text.
      result = engine.evaluate(QStringLiteral("new Error('main is not a function')"));
    } else {
      const QJSValue parse = engine.globalObject().property(QStringLiteral("JSON")).property(QStringLiteral("parse"));
      const QJSValue arg = parse.call({QJSValue(QString::fromStdString(config.dump()))});
      result = main.call({arg});
    }
    interrupted = watchdog.fired();
  }
  if (interrupted) throw ScriptError("override script stopped after " + std::to_string(watchdogMs) + " ms");
  if (result.isError()) throw ScriptError(result.toString().toStdString());
  if (!result.isObject() || result.isArray() || result.isCallable()) return config;
  const QJSValue stringify =
      engine.globalObject().property(QStringLiteral("JSON")).property(QStringLiteral("stringify"));
  const QJSValue text = stringify.call({result});
  if (text.isError()) throw ScriptError(text.toString().toStdString());
  try {
    Json out = Json::parse(text.toString().toStdString());
    return out.is_object() ? out : config;
  } catch (const nlohmann::json::exception& e) {
    throw ScriptError(e.what());
  }
}

}  // namespace qor::engine
