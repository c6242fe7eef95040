/*
 * Formats log lines and hands them to one process-wide sink, or to standard error while none is
 * set. The public functions expand their arguments with vformat() and pass the finished line to
 * emit(), which shares a mutex with setLogSink(). Content errors take the same path as tagged
 * error lines, while a failed assertion bypasses it and aborts.
 */
#include "base/Log.h"

#include "base/Macros.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace sw {

namespace {

// A function-local static is built on first use, so logging also works during static
// initialisation.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& sink() {
    static LogSink s;
    return s;
}

std::string vformat(const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up its argument list, so it runs on a copy and leaves args for the
    // real pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) {
        return {};
    }
    // vsnprintf reports the length without the terminating zero but needs room to write it.
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

void emit(LogLevel level, const std::string& line) {
    // The async texture loader logs from its worker thread.
    std::lock_guard<std::mutex> lock(sinkMutex());
    // The sink runs with the mutex held, so it must not log or replace the sink itself.
    if (sink()) {
        sink()(level, line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "D";
    case LogLevel::Info:
        return "I";
    case LogLevel::Warning:
        return "W";
    case LogLevel::Error:
        return "E";
    }
    return "?";
}

} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    emit(LogLevel::Info, line);
}

void logTagged(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    // A warning tagged "director" comes out as "W/director: " followed by the text.
    emit(level, std::string(levelName(level)) + "/" + tag + ": " + line);
}

void setLogSink(LogSink s) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(s);
}

void assertionFailed(const char* file, int line, const char* condition) {
    // Written directly, without the sink or its mutex, so it also works when the assertion fails
    // inside a sink.
    std::fprintf(stderr, "Assertion failed: %s:%d: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

void contentError(const char* file, int line, const char* condition) {
    logTagged(LogLevel::Error, "content", "%s:%d: %s", file, line, condition);
}

void contentErrorAt(const char* file, int line, const char* condition, std::string_view contentFile,
                    std::string_view elementPath) {
    // A string_view need not end in a zero, so each is printed with an explicit length.
    logTagged(LogLevel::Error, "content", "[%.*s] %.*s: %s (%s:%d)", static_cast<int>(contentFile.size()),
              contentFile.data(), static_cast<int>(elementPath.size()), elementPath.data(), condition, file,
              line);
}

} // namespace sw
