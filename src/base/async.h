#pragma once
// Waiting in this system is a QCoro::Task on the Qt event loop. These helpers are
// the few shapes every service shares: a one-shot shared result that many can
// await, a sleep on the injectable clock, a time limit, a first-of race, single
// flight (callers join the run in flight) and a serial scheduler (one at a time,
// in order).

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QEventLoop>

#include "base/clock.h"
#include "base/failure.h"

namespace qor::async {

namespace detail {
struct Unit {};
template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, Unit, T>;
}  // namespace detail

// A one-shot result that any number of coroutines can await. Settling it resumes
// every waiter in the order they started waiting.
template <class T>
class Shared {
 public:
  using Value = detail::Stored<T>;

 private:
  struct State {
    bool settled = false;
    std::optional<Value> value;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;
  };

 public:
  Shared() : s_(std::make_shared<State>()) {}

  bool isSettled() const { return s_->settled; }

  template <class U = Value>
  void resolve(U&& value) {
    if (s_->settled) return;
    s_->value = std::forward<U>(value);
    settle();
  }
  void resolve() requires std::is_void_v<T> { resolve(detail::Unit{}); }
  void reject(std::exception_ptr error) {
    if (s_->settled) return;
    s_->error = std::move(error);
    settle();
  }

  struct Awaiter {
    std::shared_ptr<typename Shared::State> s;
    bool await_ready() const noexcept { return s->settled; }
    void await_suspend(std::coroutine_handle<> h) { s->waiters.push_back(h); }
    T await_resume() {
      if (s->error) std::rethrow_exception(s->error);
      if constexpr (!std::is_void_v<T>) return *s->value;
    }
  };
  Awaiter operator co_await() const { return Awaiter{s_}; }

  // A result that is already settled with a value.
  const std::optional<Value>& peek() const { return s_->value; }

 private:
  void settle() {
    s_->settled = true;
    auto waiters = std::move(s_->waiters);
    s_->waiters.clear();
    auto keep = s_;  // a waiter may drop the last other reference
    for (auto h : waiters) h.resume();
  }
  std::shared_ptr<State> s_;
};

// Runs a coroutine lambda, keeping the lambda (and so its captures) alive until
// the coroutine ends. Calling a capturing coroutine lambda directly as a temporary
// leaves its captures dangling at the first suspension; always go through spawn.
template <class F>
auto spawn(F fn) -> decltype(fn()) {
  using TaskT = decltype(fn());
  using T = typename TaskT::value_type;
  auto holder = std::make_shared<F>(std::move(fn));
  return [](std::shared_ptr<F> h) -> TaskT {
    if constexpr (std::is_void_v<T>) {
      co_await (*h)();
    } else {
      co_return co_await (*h)();
    }
  }(std::move(holder));
}

// Resumes after delayMs on the installed clock.
inline QCoro::Task<> sleep(std::int64_t delayMs) {
  Shared<void> done;
  clock().schedule(delayMs, [done]() mutable { done.resolve(); });
  co_await done;
}

// Starts a task now and settles the returned Shared with its outcome.
template <class T>
Shared<T> share(QCoro::Task<T> task) {
  Shared<T> out;
  [](QCoro::Task<T> t, Shared<T> o) -> QCoro::Task<> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await t;
        o.resolve();
      } else {
        o.resolve(co_await t);
      }
    } catch (...) {
      o.reject(std::current_exception());
    }
  }(std::move(task), out);
  return out;
}

// The task's value, or none when it has not finished within limitMs. The task
// keeps running; its late result is dropped. A failure of the task within the
// limit is rethrown.
template <class T>
QCoro::Task<std::optional<detail::Stored<T>>> withTimeout(QCoro::Task<T> task, std::int64_t limitMs) {
  using R = std::optional<detail::Stored<T>>;
  Shared<R> first;
  const TimerId timer = clock().schedule(limitMs, [first]() mutable { first.resolve(R{}); });
  [](QCoro::Task<T> t, Shared<R> f) -> QCoro::Task<> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await t;
        f.resolve(R{detail::Unit{}});
      } else {
        f.resolve(R{co_await t});
      }
    } catch (...) {
      f.reject(std::current_exception());
    }
  }(std::move(task), first);
  auto result = co_await first;
  clock().cancel(timer);
  co_return result;
}

// Runs every task at once and gives the first value that satisfies accept, or none
// when all have finished without one. Failed tasks count as not accepted.
template <class T, class Accept>
QCoro::Task<std::optional<T>> firstWhere(std::vector<QCoro::Task<T>> tasks, Accept accept) {
  struct Race {
    Shared<std::optional<T>> winner;
    std::size_t pending = 0;
    Accept accept;
  };
  auto race = std::make_shared<Race>(Race{{}, tasks.size(), std::move(accept)});
  if (tasks.empty()) co_return std::nullopt;
  for (auto& t : tasks) {
    [](QCoro::Task<T> task, std::shared_ptr<Race> r) -> QCoro::Task<> {
      std::optional<T> value;
      try {
        value = co_await task;
      } catch (...) {
      }
      --r->pending;
      if (value && r->accept(*value)) {
        r->winner.resolve(std::move(value));
      } else if (r->pending == 0) {
        r->winner.resolve(std::optional<T>{});
      }
    }(std::move(t), race);
  }
  co_return co_await race->winner;
}

template <class T>
QCoro::Task<std::optional<T>> firstOf(std::vector<QCoro::Task<T>> tasks) {
  return firstWhere(std::move(tasks), [](const T&) { return true; });
}

// Callers that arrive while a run is in flight join it and get its result.
template <class T>
class SingleFlight {
 public:
  template <class Factory>
  QCoro::Task<T> run(Factory&& factory) {
    if (!current_ || current_->isSettled()) {
      current_ = std::make_shared<Shared<T>>(share<T>(std::forward<Factory>(factory)()));
    }
    auto mine = current_;
    if constexpr (std::is_void_v<T>) {
      co_await *mine;
    } else {
      co_return co_await *mine;
    }
  }
  bool inFlight() const { return current_ && !current_->isSettled(); }

 private:
  std::shared_ptr<Shared<T>> current_;
};

// Runs submitted work one at a time, in submission order. A failure of one run is
// its caller's and does not stop the next.
class SerialScheduler {
 public:
  template <class Factory>
  auto run(Factory&& factory) -> decltype(factory()) {
    using TaskT = decltype(factory());
    using T = typename TaskT::value_type;
    Shared<void> previous = tail_;
    Shared<void> mine;
    tail_ = mine;
    ++queued_;
    auto fn = std::forward<Factory>(factory);
    co_await previous;
    struct Release {
      Shared<void> m;
      int* queued;
      ~Release() {
        --*queued;
        m.resolve();
      }
    } release{mine, &queued_};
    if constexpr (std::is_void_v<T>) {
      co_await fn();
    } else {
      co_return co_await fn();
    }
  }
  // Runs queued or running.
  int queued() const { return queued_; }

 private:
  Shared<void> tail_ = [] {
    Shared<void> s;
    s.resolve();
    return s;
  }();
  int queued_ = 0;
};

// Runs a task to its end from plain (non-coroutine) code, handling the Qt event loop
// meanwhile; its result, or its failure rethrown here. Past limitMs of real time it
// gives up with TaskTimedOut. For programs and tests that drive the application from
// outside; the application itself awaits.
class TaskTimedOut : public Failure {
 public:
  explicit TaskTimedOut(const char* what) : Failure(FailureKind::timeout, QString(), 0, QString::fromUtf8(what)) {}
};
inline void processEventsFor(int ms) { QCoreApplication::processEvents(QEventLoop::AllEvents, ms); }
template <class T>
T runBlocking(QCoro::Task<T> task, int limitMs) {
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
  const auto limitNs = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!outcome->done) {
    if (std::chrono::steady_clock::now() > limitNs) throw TaskTimedOut("the task did not end in time");
    processEventsFor(10);
  }
  if (outcome->error) std::rethrow_exception(outcome->error);
  if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

}  // namespace qor::async
