#pragma once

#include "base/Color.h"

#include <string>

namespace sw::test {

// Files the fixtures write under a resource root. Each takes the root (ending with "/") and a
// path relative to it, makes the directories on the way, and returns the relative path.

// A solid w × h PNG.
std::string writePng(const std::string& root, const std::string& relative, int w, int h,
                     Color4B fill = {255, 255, 255, 255});

// A bitmap font whose glyphs "A" and "B" are solid white 8 × 10 blocks advancing 10 and hanging
// 2 below the line top; the space advances 5. Its 32 × 16 page "blocks.png" is written beside it.
std::string writeBlockFont(const std::string& root, const std::string& fnt, int lineHeight = 12);

} // namespace sw::test
