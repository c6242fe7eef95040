#pragma once

#include <map>
#include <string>

namespace sw {

// Analytics events the game reports to the device's analytics service. On the desktop each
// event becomes one line of "analytics.log" in the writable directory: the event name, then
// a tab and "key=value" per parameter in key order. A backslash, tab, line feed, carriage
// return or "=" inside a name, key or value is written with a backslash before it (tab, line
// feed and carriage return as \t, \n, \r), so every line splits back into its fields.
class Analytics {
public:
    using Params = std::map<std::string, std::string>;

    // A file that cannot be opened is logged with its path and the event is dropped.
    static void logEvent(const std::string& name, const Params& params);

    // The file the desktop appends to.
    static std::string logPath();
};

} // namespace sw
