/*
 * Logs a single line under the program's name and returns the matching exit status, so a tool can
 * report and leave in one statement.
 */
#include "common/ToolErrors.h"

#include "base/Log.h"

namespace sw::tools {

int usageError(const std::string& program, const std::string& message) {
    log("%s: %s (see %s --help)", program.c_str(), message.c_str(), program.c_str());
    return kExitUsageError;
}

int inputError(const std::string& program, const std::string& message) {
    log("%s: %s", program.c_str(), message.c_str());
    return kExitInputError;
}

} // namespace sw::tools
