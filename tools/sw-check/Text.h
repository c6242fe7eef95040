#pragma once

#include <string>

namespace sw::check {

// The text in double quotes, as messages name things.
std::string quoted(const std::string& text);
bool endsWith(const std::string& text, const std::string& suffix);

} // namespace sw::check
