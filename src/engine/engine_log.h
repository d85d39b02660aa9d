#pragma once
// Where the engine layer's log lines go. The application's logger installs its
// sink at start-up; until then lines go to Qt's message handlers.

#include <functional>

#include <QString>

#include "base/enums.h"

namespace qor::engine {

using LogSink = std::function<void(LogLevel, const QString&)>;

void setLogSink(LogSink sink);  // an empty sink restores the default
void log(LogLevel level, const QString& text);

}  // namespace qor::engine
