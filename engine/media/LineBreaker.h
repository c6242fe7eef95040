#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace sw {

// One line of broken text: code points [begin, end) and their width, trailing spaces left
// out of both.
struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0;
};

// Pen advance of `current` after `previous` (0 at the start of a line), kerning included.
using AdvanceFunction = std::function<float(char32_t previous, char32_t current)>;

// Breaks at '\n' and, when maxWidth > 0, greedily at spaces so no line is wider than
// maxWidth; a word wider than maxWidth on its own is broken between characters. Spaces at a
// wrap point are dropped. Empty text gives no lines.
std::vector<LineSpan> breakLines(std::u32string_view text, float maxWidth, const AdvanceFunction& advance);

} // namespace sw
