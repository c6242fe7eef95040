#pragma once

#include "media/TextAlignment.h"

#include <memory>
#include <string>

namespace sw {

struct Image;

// TrueType fonts opened through SDL2_ttf, by (file, size). Needs no video device. Main
// thread only.
class TrueTypeFontCache {
public:
    static TrueTypeFontCache& instance();

    // The font file a name stands for: a file found through the search paths (or an
    // absolute one), else the system font (DejaVu Sans) — "Arial" and other system names
    // land there, as does a missing file (logged).
    static std::string resolveFontFile(const std::string& nameOrPath);
    static const char* systemFontFile();

    // Opens the font now; false (logged) when it cannot be opened.
    bool preload(const std::string& nameOrPath, int size);
    std::size_t getFontCount() const;
    void purge();

    ~TrueTypeFontCache();
    TrueTypeFontCache(const TrueTypeFontCache&) = delete;
    TrueTypeFontCache& operator=(const TrueTypeFontCache&) = delete;

private:
    struct Fonts; // SDL2_ttf handles, kept out of this header

    TrueTypeFontCache();
    friend Image renderTrueTypeText(const std::string&, int, const std::string&, TextHAlignment, float);

    std::unique_ptr<Fonts> _fonts;
};

// White glyphs with coverage in alpha (the node's colour tints them): lines broken at '\n'
// and, when maxLineWidth > 0 (pixels), wrapped at spaces; each line aligned inside the
// widest. Height = lines × the font's line skip. Empty text or an unusable font gives an
// empty image.
Image renderTrueTypeText(const std::string& fontNameOrPath, int size, const std::string& utf8,
                         TextHAlignment alignment, float maxLineWidth);

} // namespace sw
