/*
 * Runs a page's asynchronous work and turns what goes wrong in it into a log line, a notice or a
 * move to the sign-in page. The three ways to start work meet in one private method, which wraps
 * the work in a task that outlives the page if need be. A flag shared with that task tells it
 * whether the page still stands. Loader failures join the same path for ended sessions.
 */
#include "view/page_model.h"

#include "base/async.h"
#include "base/failure.h"
#include "common/print.h"
#include "kit/collection/panel_list_model.h"
#include "panel/profile_sync.h"
#include "panel/session.h"
#include "view/view_context.h"

namespace qor::view {

PageModel::PageModel(QObject* parent)
    : QObject(parent),
      container_(ViewContext::instance().container()),
      presenter_(ViewContext::instance().presenter()) {}

PageModel::PageModel(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : QObject(parent), container_(container), presenter_(presenter) {}

// Tokens share this flag and keep it allocated, so work still in flight can read false after the
// model is gone.
PageModel::~PageModel() { *alive_ = false; }

actions::AppActions* PageModel::appActions() const { return ViewContext::instance().appActions(); }

bool PageModel::run(Work work, QString failedText) {
  if (busy_) return false;
  start(std::move(work), std::move(failedText), true);
  return true;
}

void PageModel::spawn(Work work, QString failedText) { start(std::move(work), std::move(failedText), false); }

QCoro::Task<bool> PageModel::runAndWait(Work work, QString failedText) {
  if (busy_) co_return false;
  // Named before the await: this compiler mislays temporaries in coroutine frames.
  QCoro::Task<> running = start(std::move(work), std::move(failedText), true);
  // The model is not touched after this await, so the page may close while the work runs.
  co_await running;
  co_return true;
}

QCoro::Task<> PageModel::start(Work work, QString failedText, bool busy) {
  // Set before the task is spawned, so a second run is refused from this point on.
  if (busy) setBusy(true);
  // The work and the token live in the spawned frame; `this` is touched only while
  // the token holds.
  return async::spawn(
      [this, work = std::move(work), failedText = std::move(failedText), busy, alive = alive()]() -> QCoro::Task<> {
        // A handler cannot contain co_await, and the steps below serve success and failure alike,
        // so the exception is carried out of the catch block.
        std::exception_ptr failure;
        try {
          co_await work(alive);
        } catch (...) {
          failure = std::current_exception();
        }
        if (failure) CommonPrint::log(QStringLiteral("page work failed: ") + failureLogText(failure), LogLevel::error);
        // The failure is logged even for a closed page; everything past this line uses the model
        // and needs it alive.
        if (!alive) co_return;
        if (busy) setBusy(false);
        // An ended session leads to the sign-in page in place of an error notice.
        if (failure && !endSessionOn(failure)) notifyFailure(failure, failedText);
      });
}

void PageModel::follow(kit::PanelLoader* loader) {
  loader->setFailureText(panel::loadFailureText);
  connect(loader, &kit::PanelLoader::failed, this, [this, loader] { endSessionOn(loader->failure()); });
}

bool PageModel::endSessionOn(std::exception_ptr failure) const {
  if (!failure || !panel::isSessionInvalidApiError(failure)) return false;
  // The lambda captures nothing of the page, so the navigation can go on after the page it
  // replaces is destroyed.
  async::spawn([]() -> QCoro::Task<> {
    try {
      co_await panel::navigateToLoginAfterSessionExpired();
    } catch (...) {
      CommonPrint::log(
          QStringLiteral("the sign-in page after an ended session: ") + failureLogText(std::current_exception()),
          LogLevel::error);
    }
  });
  // True means the navigation was started, not that it has finished.
  return true;
}

void PageModel::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  emit busyChanged();
}

void PageModel::notify(const QString& text, bool error) const {
  if (!presenter_ || text.isEmpty()) return;
  if (!error) {
    presenter_->notice(text);
    return;
  }
  // The task copies the presenter's pointer rather than `this`: the page may go while the notice
  // shows, but the presenter must outlast it.
  async::spawn([p = presenter_, text]() -> QCoro::Task<> {
    // Named before the await: this compiler mislays braced temporaries in coroutine frames.
    shell::NoticeRequest request{text, QString(), false, true};
    co_await p->showNotice(request);
  });
}

void PageModel::notifyFailure(std::exception_ptr failure, const QString& fallback) const {
  // A cancelled operation was given up on purpose: nothing to tell.
  if (kindOf(failure) == FailureKind::cancelled) return;
  notify(failureText(std::move(failure), fallback), true);
}

QCoro::Task<std::optional<bool>> PageModel::message(shell::MessageRequest request) const {
  if (!presenter_) co_return std::nullopt;
  const auto answer = co_await presenter_->message(std::move(request));
  co_return answer;
}

}  // namespace qor::view
