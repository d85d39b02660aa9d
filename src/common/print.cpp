#include "common/print.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "base/clock.h"
#include "common/masking.h"

namespace qor {

namespace {

void printToStderr(const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// Lines beyond the window's budget wait for the next window, in order.
class ThrottledPrinter {
 public:
  void print(const QString& line) {
    std::unique_lock lock(mutex_);
    queue_.push_back(line);
    drainLocked(lock);
  }

  void setPrinter(CommonPrint::Printer printer) {
    std::lock_guard lock(mutex_);
    printer_ = printer ? std::move(printer) : CommonPrint::Printer(printToStderr);
    queue_.clear();
    windowStart_ = -1;
    used_ = 0;
    // A drain already scheduled on a clock finds an empty queue.
    drainScheduled_ = false;
  }

 private:
  void drainLocked(std::unique_lock<std::mutex>& lock) {
    const std::int64_t now = clock().elapsedMillis();
    if (windowStart_ < 0 || now - windowStart_ >= CommonPrint::kWindowMs) {
      windowStart_ = now;
      used_ = 0;
    }
    std::vector<QString> ready;
    // A line longer than the whole budget still goes out at the start of a window.
    while (!queue_.empty() && (used_ == 0 || used_ + queue_.front().size() <= CommonPrint::kCharsPerWindow)) {
      used_ += std::max<std::int64_t>(1, queue_.front().size());
      ready.push_back(std::move(queue_.front()));
      queue_.pop_front();
    }
    const auto printer = printer_;
    const bool waiting = !queue_.empty() && !drainScheduled_;
    const std::int64_t delay = windowStart_ + CommonPrint::kWindowMs - now;
    if (waiting) drainScheduled_ = true;
    lock.unlock();
    for (const auto& line : ready) printer(line);
    if (waiting) scheduleDrain(std::max<std::int64_t>(1, delay));
    lock.lock();
  }

  void scheduleDrain(std::int64_t delayMs) {
    auto drain = [this] {
      std::unique_lock lock(mutex_);
      if (!drainScheduled_) return;
      drainScheduled_ = false;
      drainLocked(lock);
    };
    auto* app = QCoreApplication::instance();
    if (!app) {
      // Without an event loop nothing could wait: print the rest now.
      std::unique_lock lock(mutex_);
      flushAllLocked(lock);
      return;
    }
    if (QThread::currentThread() == app->thread()) {
      clock().schedule(delayMs, drain);
    } else {
      QMetaObject::invokeMethod(
          app, [delayMs, drain] { clock().schedule(delayMs, drain); }, Qt::QueuedConnection);
    }
  }

  void flushAllLocked(std::unique_lock<std::mutex>& lock) {
    std::deque<QString> rest;
    rest.swap(queue_);
    drainScheduled_ = false;
    const auto printer = printer_;
    lock.unlock();
    for (const auto& line : rest) printer(line);
    lock.lock();
  }

  std::mutex mutex_;
  std::deque<QString> queue_;
  CommonPrint::Printer printer_ = printToStderr;
  std::int64_t windowStart_ = -1;
  std::int64_t used_ = 0;
  bool drainScheduled_ = false;
};

ThrottledPrinter& printer() {
  static auto* instance = new ThrottledPrinter;  // outlives every static that logs at exit
  return *instance;
}

std::mutex gSinkMutex;
CommonPrint::Sink gSink;

}  // namespace

void CommonPrint::log(const QString& text, LogLevel logLevel) {
  try {
    const QString line = Utils::filterSensitiveDomains(QStringLiteral("[APP] ") + text);
    printer().print(line);
    Sink sink;
    {
      std::lock_guard lock(gSinkMutex);
      sink = gSink;
    }
    if (sink) sink(logLevel, line);
  } catch (...) {
    // Logging never fails its caller.
  }
}

void CommonPrint::setSink(Sink sink) {
  std::lock_guard lock(gSinkMutex);
  gSink = std::move(sink);
}

void CommonPrint::setPrinterForTests(Printer printer) { qor::printer().setPrinter(std::move(printer)); }

}  // namespace qor
