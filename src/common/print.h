#pragma once
// The application's log: every line is prefixed "[APP] ", masked, printed at a
// bounded rate (lines wait, none is dropped) and, once the global state has attached
// its sink, handed to the in-app log.

#include <cstdint>
#include <functional>

#include <QString>

#include "base/enums.h"

namespace qor {

class CommonPrint {
 public:
  // Receives each masked, prefixed line. It may be called from any thread that logs;
  // the sink moves the line to its own thread and frame.
  using Sink = std::function<void(LogLevel level, const QString& line)>;
  // Writes one printed line; standard error unless a test installs another.
  using Printer = std::function<void(const QString& line)>;

  static void log(const QString& text, LogLevel logLevel = LogLevel::info);

  // Installed by the global state when it attaches; an empty sink detaches.
  static void setSink(Sink sink);
  static void setPrinterForTests(Printer printer);

  // The printing rate: at most this many characters in each window.
  static constexpr std::int64_t kWindowMs = 1000;
  static constexpr std::int64_t kCharsPerWindow = 16 * 1024;
};

}  // namespace qor
