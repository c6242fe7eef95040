/*
 * Collects log lines through a sink that points back to this object, so the destructor has to
 * replace it.
 */
#include "support/LogCapture.h"

namespace sw::test {

LogCapture::LogCapture() {
    setLogSink([this](LogLevel, const std::string& line) { _lines.push_back(line); });
}

LogCapture::~LogCapture() {
    // This sets the default sink, not the one found at construction, so captures must not be
    // nested.
    setLogSink({});
}

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& line : _lines) {
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace sw::test
