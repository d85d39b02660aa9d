#pragma once
// A presenter that records what the global state shows and answers messages with a
// fixed answer.

#include <optional>
#include <vector>

#include "shell/presenter.h"

namespace qor::test {

struct FakePresenter : shell::Presenter {
  std::vector<QString> notices;
  std::vector<shell::MessageRequest> messages;
  std::optional<bool> answer;
  void notice(const QString& t) override { notices.push_back(t); }
  QCoro::Task<std::optional<bool>> message(shell::MessageRequest r) override {
    messages.push_back(r);
    co_return answer;
  }
  QCoro::Task<QVariant> dialog(QUrl, bool, bool) override { co_return QVariant(); }
  void setLoading(bool) override {}
};

}  // namespace qor::test
