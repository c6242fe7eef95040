#pragma once

#include "common/Picture.h"
#include "common/RectPacker.h"
#include "media/Texture.h"

#include <string>
#include <utility>
#include <vector>

namespace sw::tools {

struct Rgba {
    unsigned char r = 255, g = 255, b = 255, a = 255;
};

struct FontOptions {
    std::string fontPath;
    int size = 0; // pixels
    int outline = 0;
    Rgba fill;
    Rgba fillBottom; // the fill runs from `fill` at the ascender to this at the baseline
    bool gradient = false;
    Rgba outlineColor{0, 0, 0, 255};
    std::u32string characters;
    // Pictures drawn by us for chosen characters, rasterised to `pictureHeight` pixels
    // (0: a little taller than the capitals) and centred on the capitals' middle.
    std::vector<std::pair<char32_t, std::string>> pictures;
    int pictureHeight = 0;
    int spacing = 0; // extra advance for every character
    SheetOptions page{false, false, 4096, 2};
};

// The characters made when none are asked for: printable ASCII, the Russian alphabet and the
// punctuation Russian texts use.
std::u32string defaultCharacters();

struct BakedGlyph {
    char32_t code = 0;
    PixelRect rect; // in the page
    int xOffset = 0;
    int yOffset = 0; // from the line's top
    int xAdvance = 0;
};

struct Kerning {
    char32_t first = 0;
    char32_t second = 0;
    int amount = 0;
};

struct BakedFont {
    std::string face;
    int size = 0;
    int outline = 0;
    int lineHeight = 0;
    int base = 0; // line top to baseline
    Image page;
    std::vector<BakedGlyph> glyphs; // by code point
    std::vector<Kerning> kernings;
};

// Renders every character (and picture) and packs them into one page. On failure `error`
// names the file or character at fault.
bool bakeFont(const FontOptions& options, BakedFont& out, std::string* error);

} // namespace sw::tools
