#pragma once

#include <string>
#include <string_view>

namespace sw {

// Code points of UTF-8 text; malformed sequences become U+FFFD, carriage returns are dropped.
// For text shown on screen, which must go on whatever it holds.
std::u32string decodeUtf8(std::string_view text);
// Every code point of text that must be well-formed UTF-8 (overlong forms, surrogates and
// values past U+10FFFF are malformed); false on the first malformed sequence, `out` then
// holding what came before it. For input that is refused when it is not UTF-8.
bool decodeUtf8Strict(std::string_view text, std::u32string& out);
std::string encodeUtf8(std::u32string_view text);
std::string encodeUtf8(char32_t c);

} // namespace sw
