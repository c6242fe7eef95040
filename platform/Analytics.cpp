/*
 * Builds each event as one complete line in memory, then opens the log, appends the line and
 * closes it within the same call. No file handle is kept between events, so there is nothing to
 * start up or shut down. The caller gets no result: failures show up only in the program's log.
 */
#include "Analytics.h"

#include "base/Log.h"
#include "system/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sw {

namespace {

constexpr char kLogFile[] = "analytics.log";

// Only the separators that logEvent adds itself stay unescaped: key "a=b" with value "1" becomes
// a\=b=1.
void appendEscaped(std::string& line, const std::string& field) {
    for (char c : field) {
        switch (c) {
        case '\\':
        case '=':
            line += '\\';
            line += c;
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

} // namespace

std::string Analytics::logPath() {
    return FileUtils::instance().getWritablePath() + kLogFile;
}

void Analytics::logEvent(const std::string& name, const Params& params) {
    std::string line;
    appendEscaped(line, name);
    for (const auto& [key, value] : params) {
        line += '\t';
        appendEscaped(line, key);
        line += '=';
        appendEscaped(line, value);
    }
    line += '\n';

    const std::string path = logPath();
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        logTagged(LogLevel::Warning, "analytics", "cannot open [%s] for appending (%s); event [%s] dropped",
                  path.c_str(), std::strerror(errno), name.c_str());
        return;
    }
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    // fclose comes first so that the file is closed even after a short write; it also flushes, so
    // a write error may appear only here.
    if (std::fclose(file) != 0 || !written) {
        logTagged(LogLevel::Warning, "analytics", "could not write event [%s] to [%s]", name.c_str(),
                  path.c_str());
    }
}

} // namespace sw
