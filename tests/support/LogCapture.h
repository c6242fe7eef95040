#pragma once

#include "base/Log.h"

#include <string>
#include <vector>

namespace sw::test {

// Captures every log line while alive; restores the default sink afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    const std::vector<std::string>& lines() const { return _lines; }
    bool contains(const std::string& fragment) const;
    void clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
};

} // namespace sw::test
