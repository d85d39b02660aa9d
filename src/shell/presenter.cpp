/*
 * Turns calls that wait for the user into numbered signals and matches the window's answers back
 * to the waiting coroutines. showNotice, message and dialog take an id from one shared counter,
 * store a result under it, emit, then await that result. The answering slot looks the id up,
 * removes the entry and resolves its copy. Messages and dialogs can be open side by side, while
 * awaited notices share a single slot.
 */
#include "shell/presenter.h"

#include <QMetaMethod>

namespace qor::shell {

void QmlPresenter::endPendingNotice() {
  if (!pendingNotice_) return;
  auto shared = pendingNotice_->second;
  // Emptied before the resolve, since code resumed by it may put a notice of its own into this
  // slot.
  pendingNotice_.reset();
  shared.resolve(false);
}

void QmlPresenter::notice(const QString& text) {
  emit noticeRequested(text);
  endPendingNotice();
}

QCoro::Task<bool> QmlPresenter::showNotice(NoticeRequest request) {
  static const QMetaMethod full = QMetaMethod::fromSignal(&QmlPresenter::fullNoticeRequested);
  // With no receiver nobody would call answerNotice, and the await below would not end.
  if (!isSignalConnected(full)) {
    notice(request.text);
    co_return false;
  }
  const int id = nextId_++;
  async::Shared<bool> answer;
  // The one shown before is replaced: its wait ends once the new one is out, so a
  // caller that reacts at once with a notice of its own replaces this one in turn.
  std::optional<std::pair<int, async::Shared<bool>>> replaced = std::move(pendingNotice_);
  // Stored before the signal goes out, or an answer given during the emit would find no matching
  // id.
  pendingNotice_.emplace(id, answer);
  emit fullNoticeRequested(id, request.text, request.actionLabel, request.sticky, request.error, request.success,
                           request.durationMs);
  if (replaced) replaced->second.resolve(false);
  co_return co_await answer;
}

void QmlPresenter::answerNotice(int id, bool actionPressed) {
  if (!pendingNotice_ || pendingNotice_->first != id) return;
  auto shared = pendingNotice_->second;
  pendingNotice_.reset();
  shared.resolve(actionPressed);
}

QCoro::Task<std::optional<bool>> QmlPresenter::message(MessageRequest request) {
  const int id = nextId_++;
  async::Shared<std::optional<bool>> answer;
  messages_.emplace(id, answer);
  emit messageRequested(id, request.title, request.text, request.confirmText, request.cancelable);
  co_return co_await answer;
}

QCoro::Task<QVariant> QmlPresenter::dialog(QUrl view, bool dismissible, bool filter) {
  const int id = nextId_++;
  async::Shared<QVariant> result;
  dialogs_.emplace(id, result);
  emit dialogRequested(id, view, dismissible, filter);
  co_return co_await result;
}

void QmlPresenter::setLoading(bool loading) {
  if (loading_ == loading) return;
  loading_ = loading;
  // A text set ahead of setLoading(true) survives until loading is turned off again.
  if (!loading) loadingText_.clear();
  emit loadingChanged();
}

void QmlPresenter::setLoadingText(const QString& text) {
  if (loadingText_ == text) return;
  loadingText_ = text;
  emit loadingChanged();
}

void QmlPresenter::answerMessage(int id, const QVariant& answer) {
  auto it = messages_.find(id);
  if (it == messages_.end()) return;
  auto shared = it->second;
  messages_.erase(it);
  // Undefined and null both count as dismissed and give none.
  shared.resolve(answer.isValid() && !answer.isNull() ? std::optional<bool>(answer.toBool()) : std::nullopt);
}

void QmlPresenter::closeDialog(int id, const QVariant& result) {
  auto it = dialogs_.find(id);
  if (it == dialogs_.end()) return;
  auto shared = it->second;
  dialogs_.erase(it);
  shared.resolve(result);
}

}  // namespace qor::shell
