#pragma once

#include <string>

namespace sw::tools {

struct BakedFont;

// The font's ".fnt" text (info, common, page, chars, char, kernings, kerning lines) with
// `pageFileName` as its one page, characters in code-point order.
std::string fntText(const BakedFont& font, const std::string& pageFileName);

} // namespace sw::tools
