#pragma once

#include "base/Geometry.h"
#include "base/Ref.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sw {

class Texture;

// One character of a bitmap font. `rect` is in page pixels (origin top-left); the offsets
// place the glyph from the pen position and the line top (y down), as the file gives them.
struct BitmapGlyph {
    Rect rect;
    float xOffset = 0;
    float yOffset = 0;
    float xAdvance = 0;
    int page = 0;
};

// A font read from a text ".fnt" file (info, common, page, char, kerning lines). Its page
// images are loaded through the texture cache from the .fnt's directory and retained.
class BitmapFont : public Ref {
public:
    // Autoreleased; null after logging the path and the line at fault.
    static BitmapFont* createWithFile(const std::string& path);

    const std::string& getPath() const { return _path; }
    const std::string& getFace() const { return _face; }
    int getSize() const { return _size; }
    float getLineHeight() const { return _lineHeight; }
    float getBase() const { return _base; }
    int getPageCount() const { return int(_pages.size()); }
    Texture* getPageTexture(int page) const;

    const BitmapGlyph* getGlyph(char32_t c) const;
    float getKerning(char32_t first, char32_t second) const;
    // Logs once per character and font that text asked for a glyph the font lacks.
    void reportMissingGlyph(char32_t c) const;

    ~BitmapFont() override;

private:
    BitmapFont() = default;
    bool parse(const std::string& text, const std::string& directory);

    std::string _path;
    std::string _face;
    int _size = 0;
    float _lineHeight = 0;
    float _base = 0;
    std::vector<Texture*> _pages;
    std::unordered_map<char32_t, BitmapGlyph> _glyphs;
    std::unordered_map<uint64_t, float> _kerning;
    mutable std::unordered_set<char32_t> _reportedMissing;
};

} // namespace sw
