/*
 * Turns a baked font into its text description: info, common and page lines, then the characters
 * and, if there are some, the kerning pairs. The numbers go through a printf-style helper, while
 * the two free texts have their quotes replaced and are joined on directly. Glyphs come out in the
 * order the font holds them, with no sorting here.
 */
#include "sw-font/FntText.h"

#include "sw-font/FontBaker.h"

#include <cstdio>

namespace sw::tools {

namespace {

std::string format(const char* pattern, auto... values) {
    // Longer text would be cut at 255 characters. The char line needs at most 161: 73 fixed and
    // eight numbers of up to 11.
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

// Quotes end a value in the format, so the face must not hold one.
std::string quotable(std::string text) {
    for (char& c : text) {
        if (c == '"') {
            c = '\'';
        }
    }
    return text;
}

} // namespace

std::string fntText(const BakedFont& font, const std::string& pageFileName) {
    std::string out;
    out += "info face=\"" + quotable(font.face) + "\"" +
           format(" size=%d bold=0 italic=0 unicode=1 stretchH=100 smooth=1 aa=1 outline=%d\n", font.size,
                  font.outline);
    out += format("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", font.lineHeight,
                  font.base, font.page.width, font.page.height);
    out += "page id=0 file=\"" + quotable(pageFileName) + "\"\n";
    out += format("chars count=%zu\n", font.glyphs.size());
    for (const BakedGlyph& g : font.glyphs) {
        out += format(
            "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
            unsigned(g.code), g.rect.x, g.rect.y, g.rect.width, g.rect.height, g.xOffset, g.yOffset,
            g.xAdvance);
    }
    if (!font.kernings.empty()) {
        out += format("kernings count=%zu\n", font.kernings.size());
        for (const Kerning& k : font.kernings) {
            out += format("kerning first=%u second=%u amount=%d\n", unsigned(k.first), unsigned(k.second),
                          k.amount);
        }
    }
    return out;
}

} // namespace sw::tools
