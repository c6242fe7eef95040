#pragma once

#include <string>

namespace sw::tools {

// Exit statuses shared by every tool.
inline constexpr int kExitInputError = 1;
inline constexpr int kExitUsageError = 2;

// A command line the tool cannot run: logs "<program>: <message> (see <program> --help)" and
// returns kExitUsageError.
int usageError(const std::string& program, const std::string& message);
// Input that cannot be read, parsed or written: logs "<program>: <message>", the message
// naming the file, and returns kExitInputError. A tool that goes on after one bad file
// ignores the status and counts the failure.
int inputError(const std::string& program, const std::string& message);

} // namespace sw::tools
