#include "engine/engine_log.h"

#include <QDebug>

namespace qor::engine {
namespace {
LogSink& sink() {
  static LogSink s;
  return s;
}
}  // namespace

void setLogSink(LogSink s) { sink() = std::move(s); }

void log(LogLevel level, const QString& text) {
  if (sink()) return sink()(level, text);
  switch (level) {
    case LogLevel::debug:
      qDebug().noquote() << text;
      break;
    case LogLevel::info:
      qInfo().noquote() << text;
      break;
    case LogLevel::silent:
      break;
    default:
      qWarning().noquote() << text;
      break;
  }
}

}  // namespace qor::engine
