#pragma once
// What every page's view model shares: the state container, the presenter and the
// actions it reaches (the view context's, or a test's), the page's liveness, its
// busy state, and the notices and dialogs it raises through the presenter.
//
// Liveness: the work a page starts gets an Alive token; once the page is gone the
// token reads false, and the work stops at its next check without writing anything.
// Check it after every co_await before touching the model:
//
//   void NodeSheet::latencyTest() {
//     run([this](Alive alive) { return runLatencyTest(std::move(alive)); });
//   }
//   QCoro::Task<> NodeSheet::runLatencyTest(Alive alive) {
//     const auto answer = co_await actions().delayTest(...);
//     if (!alive) co_return;   // the sheet closed meanwhile
//     ...
//   }
//
// run() sets `busy` while its work runs and refuses a second run meanwhile;
// spawn() starts work that does not make the page busy. A failure that escapes the
// work is shown as an error notice: failureText() of it, or the given text when it
// has none of its own.
//
// The page's panel data comes through the one loader (kit/collection/panel_list_model.h):
// a model holds a qor::kit::PanelLoader for a value, or a qor::kit::PanelListModel for
// rows, and shows it as a CONSTANT property; their states (loading, error, phase, ...)
// are read from there, never copied onto the model. follow() the loader so that an
// ended session takes the user to the sign-in page.
//
// A subclass in a feature module names this base in full, qor::view::PageModel, or
// the QML tools do not find it.

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "shell/presenter.h"

namespace qor::actions {
class AppActions;
}
namespace qor::kit {
class PanelLoader;
}
namespace qor::state {
class Container;
}

namespace qor::view {

// The page's liveness as the work it started holds it: true while the page stands.
class Alive {
 public:
  Alive() = default;
  explicit operator bool() const { return flag_ && *flag_; }

 private:
  friend class PageModel;
  explicit Alive(std::shared_ptr<const bool> flag) : flag_(std::move(flag)) {}
  std::shared_ptr<const bool> flag_;
};

class PageModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The base of the pages' models")
  // Work started with run() is in flight.
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

 public:
  using Work = std::function<QCoro::Task<>(Alive)>;

  // The view context's container and presenter.
  explicit PageModel(QObject* parent = nullptr);
  // Tests give their own.
  PageModel(state::Container* container, shell::Presenter* presenter, QObject* parent = nullptr);
  ~PageModel() override;

  bool busy() const { return busy_; }

 signals:
  void busyChanged();

 protected:
  state::Container* container() const { return container_; }
  shell::Presenter* presenter() const { return presenter_; }
  // The application's actions (the view context's); none while it is detached.
  actions::AppActions* appActions() const;
  Alive alive() const { return Alive(alive_); }

  // Starts `work` with busy set; false (and nothing started) while another runs.
  // `failedText` is what an escaping failure without a text of its own shows.
  bool run(Work work, QString failedText = {});
  // Starts `work` without busy.
  void spawn(Work work, QString failedText = {});
  // run() to be awaited: ends when the work has ended; false when it started nothing.
  QCoro::Task<bool> runAndWait(Work work, QString failedText = {});

  // A short notice; `error` in the error colours. Nothing for an empty text.
  void notify(const QString& text, bool error = false) const;
  // A failure as an error notice: its own text, else `fallback`.
  void notifyFailure(std::exception_ptr failure, const QString& fallback) const;
  // A message dialog: true for confirm, false for cancel, none when dismissed or
  // when there is no presenter.
  QCoro::Task<std::optional<bool>> message(shell::MessageRequest request) const;
  // The page follows the loader's failures: they read as a failed panel load reads
  // (the network texts for a time-out or a failed connection), and one that says the
  // session ended takes the user to the sign-in page, as a failure escaping run()
  // or spawn() does.
  void follow(kit::PanelLoader* loader);
  // Takes the user to the sign-in page when `failure` says the session ended; true then.
  bool endSessionOn(std::exception_ptr failure) const;

 private:
  QCoro::Task<> start(Work work, QString failedText, bool busy);
  void setBusy(bool busy);

  state::Container* container_ = nullptr;
  shell::Presenter* presenter_ = nullptr;
  bool busy_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor::view
