#include "shell/presenter.h"

namespace qor::shell {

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
  emit loadingChanged();
}

void QmlPresenter::answerMessage(int id, const QVariant& answer) {
  auto it = messages_.find(id);
  if (it == messages_.end()) return;
  auto shared = it->second;
  messages_.erase(it);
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
