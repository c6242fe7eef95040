#pragma once

#include <string>
#include <vector>

namespace sw::check {

// Collects every line logged while it lives, so a loader's diagnostics can be reported as
// problems of the file being loaded. Taps nest: the innermost one gets the lines.
// How messages() words a failed content check that nothing explains.
extern const char* const kFailedCheck;

class LogTap {
public:
    LogTap();
    ~LogTap();
    LogTap(const LogTap&) = delete;
    LogTap& operator=(const LogTap&) = delete;

    const std::vector<std::string>& lines() const { return _lines; }
    // The lines as messages for a reader: level and tag prefixes dropped, and the line a
    // failed content check logs ("file:line: condition") folded into the explanation logged
    // after it; a check with no explanation keeps its condition.
    std::vector<std::string> messages() const;

private:
    std::vector<std::string> _lines;
};

} // namespace sw::check
