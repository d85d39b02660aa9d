#pragma once
// The page of route "/": it prepares the saved session (encrypted preferences,
// platform facts, the cached remote configuration, the saved API base and token, the
// cached account records), then replaces itself, once, by the home shell when a
// panel token is saved and by the login page otherwise. A background warm-up renews
// the session meanwhile; the gate never waits for it.

#include <functional>
#include <memory>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "state/container.h"
#include "view/page_model.h"

namespace qor::account {

// How the gate reaches the application; the default steps are the application's own.
struct GateSteps {
  // The preparation; true when a saved token exists. A failure counts as no token.
  std::function<QCoro::Task<bool>()> prepare;
  // Started once the preparation succeeded; never awaited.
  std::function<void()> warmUp;
  // Replaces the gate's route by the given one.
  std::function<void(const QString& route)> navigate;
};

// The steps on the running application's services and the given container: the
// preparation above, the warm-up (availability check, the start-up renewal of the
// token with the saved credentials, then the start-up refresh signal) and the root
// navigator's replacement.
GateSteps applicationGateSteps(state::Container& container);

// What the warm-up awaits in place of its own availability check and renewal when
// the application already runs them from its start; empty: the warm-up runs them.
struct GateHooks {
  std::function<QCoro::Task<>()> startupChecks;
  // True when the application restored the cached remote configuration, the saved
  // API base and the token at its start: the preparation does not read them again.
  std::function<bool()> sessionRestored;
};
GateHooks& gateHooks();

class StartGate : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
  Q_PROPERTY(bool decided READ decided NOTIFY decidedChanged)
  Q_PROPERTY(bool navigated READ navigated NOTIFY navigatedChanged)

 public:
  // With the application's steps on the sign-in pages' container; inert without one.
  explicit StartGate(QObject* parent = nullptr);
  StartGate(GateSteps steps, QObject* parent = nullptr);
  ~StartGate() override;

  bool shown() const { return shown_; }
  void setShown(bool shown);
  bool decided() const { return outcome_ != Outcome::undecided; }
  bool navigated() const { return navigated_; }

  // The page was inserted: starts the preparation (only the first call does).
  Q_INVOKABLE void start();
  // The page was built again: schedules the navigation once the outcome is known,
  // unless it is scheduled or done already.
  Q_INVOKABLE void rebuild();

 signals:
  void shownChanged();
  void decidedChanged();
  void navigatedChanged();

 private:
  enum class Outcome { undecided, noToken, token };
  QCoro::Task<> resolve(view::Alive alive);
  void record(Outcome outcome);
  void navigateNow();

  GateSteps steps_;
  bool shown_ = true;
  bool started_ = false;
  bool scheduled_ = false;
  bool navigated_ = false;
  Outcome outcome_ = Outcome::undecided;
};

}  // namespace qor::account
