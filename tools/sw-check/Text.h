#pragma once

#include <string>

namespace sw::check {

// The text in double quotes, as messages name things.
std::string quoted(const std::string& text);
bool endsWith(const std::string& text, const std::string& suffix);
// Without leading and trailing white space.
std::string trimmed(const std::string& text);
// Digits only (white space around allowed), at most 4294967295.
bool wholeNumber(const std::string& text, long long* value = nullptr);
// A finite decimal number; a decimal comma reads as a point, as the game reads it.
bool number(std::string text, double* value = nullptr);

} // namespace sw::check
