#pragma once

#include <string>

namespace sw::tools {

// False on a malformed sequence; `out` then holds what came before it.
bool decodeUtf8(const std::string& text, std::u32string& out);
std::string encodeUtf8(char32_t c);

} // namespace sw::tools
