#pragma once
// One application for one screenshot entry, started as the executable starts it:
// a fresh temporary home and database, the composition root started and attached
// (the engine connected through the stand-in engine) against the local test panels,
// then signed in and connected as the entry asks. Each entry gets its own, so no
// state of one entry shows in the next.

#include <memory>
#include <optional>
#include <stdexcept>

#include <QString>
#include <QTemporaryDir>

#include "pages.h"

namespace qor {
class Database;
}
namespace qor::app {
class AppRoot;
}
namespace qor::shell {
class QmlPresenter;
}

namespace qor::screens {

// A step did not end within its time limit. What it started may still run and
// would reach into what a clean-up frees, so the program ends at once.
class StepTimedOut : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Session {
 public:
  // engine: the stand-in engine's executable (empty: QorCore beside this program).
  explicit Session(QString engine);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Starts the application in the given state; what failed, or none. Throws
  // StepTimedOut when a step runs out of time.
  std::optional<QString> start(const State& state);
  // Closes the engine and drops the application (also done on destruction).
  void stop();

  app::AppRoot& root() { return *root_; }
  shell::QmlPresenter& presenter() { return *presenter_; }
  // The folder of this run's temporary home, removed on destruction.
  QString homePath() const { return home_.path(); }

 private:
  std::optional<QString> signIn(const State& state);
  std::optional<QString> startRun();

  QString engine_;
  QTemporaryDir home_;
  QTemporaryDir sockets_;
  std::unique_ptr<shell::QmlPresenter> presenter_;
  std::unique_ptr<Database> database_;
  std::unique_ptr<app::AppRoot> root_;
};

}  // namespace qor::screens
