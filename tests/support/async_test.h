#pragma once
// Helpers for tests of coroutines: run a task to completion on the event loop.

#include <QCoreApplication>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QCoro/QCoroTask>

#include "base/clock.h"

namespace qor::test {

// Spins the Qt event loop until pred is true or the real-time budget runs out.
template <class Pred>
bool spinUntil(Pred pred, int budgetMs = 10000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > budgetMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Awaits a task from plain test code, spinning the event loop; a failure of the
// task is rethrown here (QCoro::waitFor would wait forever on one).
template <class T>
T runTask(QCoro::Task<T> task, int budgetMs = 60000) {
  using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
  struct Outcome {
    std::optional<Stored> value;
    std::exception_ptr error;
    bool done = false;
  };
  auto outcome = std::make_shared<Outcome>();
  [](QCoro::Task<T> t, std::shared_ptr<Outcome> o) -> QCoro::Task<> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await t;
        o->value = true;
      } else {
        o->value = co_await t;
      }
    } catch (...) {
      o->error = std::current_exception();
    }
    o->done = true;
  }(std::move(task), outcome);
  if (!spinUntil([&] { return outcome->done; }, budgetMs)) throw std::runtime_error("task did not finish in time");
  if (outcome->error) std::rethrow_exception(outcome->error);
  if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

}  // namespace qor::test
