#pragma once

#include <functional>
#include <string>

namespace sw {

enum class LogLevel { Debug, Info, Warning, Error };

// printf-style log; every diagnostic of the system goes through it.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logTagged(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Replaces the sink (default: standard error). An empty function restores the default.
// Tests install a sink to capture lines; see LogCapture in the test support.
using LogSink = std::function<void(LogLevel, const std::string& line)>;
void setLogSink(LogSink sink);

} // namespace sw
