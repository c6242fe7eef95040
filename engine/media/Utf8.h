#pragma once

#include <string>
#include <string_view>

namespace sw {

// Code points of UTF-8 text; malformed sequences become U+FFFD, carriage returns are dropped.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

} // namespace sw
