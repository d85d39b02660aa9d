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

#include "base/async.h"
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
  return async::runBlocking(std::move(task), budgetMs);
}

}  // namespace qor::test
