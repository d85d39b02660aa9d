#pragma once
// Helpers for tests of coroutines: run a task to completion on the event loop.

#include <QCoreApplication>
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

// Awaits a task from plain test code.
template <class T>
T runTask(QCoro::Task<T> task) {
  return QCoro::waitFor(std::move(task));
}

}  // namespace qor::test
