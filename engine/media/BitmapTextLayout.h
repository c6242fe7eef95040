#pragma once

#include "base/Geometry.h"
#include "media/TextAlignment.h"

#include <string_view>
#include <vector>

namespace sw {

class BitmapFont;
class Texture;

// One glyph to draw: `source` in page pixels (origin top-left), `dest` in label space (y
// up, origin at the bottom-left of the text block).
struct GlyphQuad {
    Texture* texture = nullptr;
    Rect source;
    Rect dest;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    // Width of the widest line (pen advances, kerning included, trailing spaces excluded);
    // height = lineCount × line height.
    Size contentSize;
    int lineCount = 0;
};

// Lays out UTF-8 text line by line: breaks at '\n' and, when maxLineWidth > 0, wraps at
// spaces (breaking words longer than a line); each line is aligned inside the widest one.
// `imageOffset` (page pixels) is added to every glyph's source rect, for fonts whose pages
// sit inside a larger image. Characters the font lacks advance 0 and are logged once.
TextLayout layoutBitmapText(const BitmapFont& font, std::string_view utf8, TextHAlignment alignment,
                            float maxLineWidth, const Point& imageOffset = {});

} // namespace sw
