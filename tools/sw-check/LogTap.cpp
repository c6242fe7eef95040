/*
 * Captures log lines and turns them into messages. The constructor pushes the tap onto a shared
 * stack and installs a sink that appends to whichever tap `innermost` points at; the destructor
 * pops the stack and points back at the tap below. messages() then goes through the captured lines
 * in order, strips their tags and joins a failed check with the line that follows it. Taps must be
 * destroyed in the reverse order of their construction.
 */
#include "sw-check/LogTap.h"

#include "base/Log.h"

#include <algorithm>
#include <cctype>

namespace sw::check {

const char* const kFailedCheck = "a loader check failed: ";

namespace {

std::vector<LogTap*> taps;
std::vector<std::string>* innermost = nullptr;

constexpr const char* kContentPrefix = "E/content: ";

// "W/kx: text" -> "text".
std::string withoutTag(const std::string& line) {
    // Only an uppercase letter, a slash and an alphanumeric tag count as a prefix: "A/b c: d"
    // stays whole because of the space before its colon.
    if (line.size() > 3 && std::isupper(static_cast<unsigned char>(line[0])) && line[1] == '/') {
        const std::size_t colon = line.find(": ");
        const bool tagOnly = colon != std::string::npos &&
                             std::all_of(line.begin() + 2, line.begin() + std::ptrdiff_t(colon),
                                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
        if (tagOnly) {
            return line.substr(colon + 2);
        }
    }
    return line;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// "/src/kx/ObjectFactory.cpp:49: isreg" -> "a loader check failed: isreg (ObjectFactory.cpp:49)".
std::string failedCheck(const std::string& location) {
    const std::size_t colon = location.find(": ");
    if (colon == std::string::npos) {
        return kFailedCheck + location;
    }
    std::string where = location.substr(0, colon);
    if (const std::size_t slash = where.rfind('/'); slash != std::string::npos) {
        where.erase(0, slash + 1);
    }
    return kFailedCheck + location.substr(colon + 2) + " (" + where + ")";
}

} // namespace

LogTap::LogTap() {
    taps.push_back(this);
    innermost = &_lines;
    // The sink outlives no tap: the last one to go restores the default.
    setLogSink([](LogLevel, const std::string& line) {
        if (innermost) {
            innermost->push_back(line);
        }
    });
}

LogTap::~LogTap() {
    taps.pop_back();
    innermost = taps.empty() ? nullptr : &taps.back()->_lines;
    if (taps.empty()) {
        setLogSink({});
    }
}

std::vector<std::string> LogTap::messages() const {
    std::vector<std::string> out;
    std::string pendingCheck;
    for (const std::string& line : _lines) {
        if (startsWith(line, kContentPrefix)) {
            // Two check lines in a row mean the first got no explanation, so its condition is
            // reported before the second takes its place.
            if (!pendingCheck.empty()) {
                out.push_back(failedCheck(pendingCheck));
            }
            pendingCheck = line.substr(std::string(kContentPrefix).size());
            continue;
        }
        pendingCheck.clear();
        out.push_back(withoutTag(line));
    }
    if (!pendingCheck.empty()) {
        out.push_back(failedCheck(pendingCheck));
    }
    return out;
}

} // namespace sw::check
