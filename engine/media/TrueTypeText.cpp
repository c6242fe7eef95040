/*
 * Turns UTF-8 text into an RGBA image through SDL2_ttf. renderTrueTypeText fetches an open font
 * from the cache, decodes the text to code points, lets breakLines split it using the font's own
 * advances, renders each line to a surface and merges the surfaces into one image. The cache
 * resolves a name to a file before looking it up and keeps the font open until purge, which also
 * runs on destruction.
 */
#include "media/TrueTypeText.h"

#include "base/Log.h"
#include "media/LineBreaker.h"
#include "media/Texture.h"
#include "media/Utf8.h"
#include "system/FileUtils.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>

namespace sw {

struct TrueTypeFontCache::Fonts {
    std::map<std::pair<std::string, int>, TTF_Font*> open;

    // The key holds the resolved file, so names that fall back to the same system font share one
    // handle per size. Failures are not stored: a later call tries again and logs again. The
    // handle is borrowed and becomes invalid after purge.
    TTF_Font* get(const std::string& nameOrPath, int size) {
        const std::string file = resolveFontFile(nameOrPath);
        const auto key = std::make_pair(file, size);
        if (auto it = open.find(key); it != open.end()) {
            return it->second;
        }
        if (size <= 0) {
            log("TrueType font '%s': size %d is not positive", file.c_str(), size);
            return nullptr;
        }
        if (!TTF_WasInit() && TTF_Init() != 0) {
            log("TrueType: cannot initialise SDL2_ttf: %s", TTF_GetError());
            return nullptr;
        }
        TTF_Font* font = TTF_OpenFont(file.c_str(), size);
        if (!font) {
            log("TrueType font '%s' at %d: %s", file.c_str(), size, TTF_GetError());
            return nullptr;
        }
        open.emplace(key, font);
        return font;
    }
};

namespace {

bool looksLikeFile(const std::string& name) {
    return name.find('/') != std::string::npos || name.find('.') != std::string::npos;
}

// Copies a rendered line into `out` at (x, y), keeping the strongest coverage where glyphs
// of neighbouring lines overlap.
void blitCoverage(SDL_Surface* line, Image& out, int x, int y) {
    // RGBA32 gives the same byte order on every platform, with alpha at byte 3 of each pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        return;
    }
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row) {
        const int dy = y + row;
        if (dy < 0 || dy >= out.height) {
            continue;
        }
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + std::size_t(rgba->pitch) * row;
        for (int col = 0; col < rgba->w; ++col) {
            const int dx = x + col;
            if (dx < 0 || dx >= out.width) {
                continue;
            }
            // Only alpha is written, so the white set by the caller stays. Coverage 200 meeting 90
            // gives 200 in either order.
            uint8_t& alpha = out.pixels[(std::size_t(dy) * out.width + dx) * 4 + 3];
            alpha = std::max(alpha, src[col * 4 + 3]);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

} // namespace

TrueTypeFontCache::TrueTypeFontCache() : _fonts(std::make_unique<Fonts>()) {}

TrueTypeFontCache::~TrueTypeFontCache() {
    purge();
}

TrueTypeFontCache& TrueTypeFontCache::instance() {
    static TrueTypeFontCache cache;
    return cache;
}

const char* TrueTypeFontCache::systemFontFile() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::string TrueTypeFontCache::resolveFontFile(const std::string& nameOrPath) {
    std::string file =
        nameOrPath.empty() ? std::string() : FileUtils::instance().fullPathForFilename(nameOrPath);
    if (!file.empty()) {
        return file;
    }
    // A name with a slash or dot is taken as a file, so its absence is logged; a plain name such
    // as "Arial" falls back silently.
    if (looksLikeFile(nameOrPath)) {
        log("TrueType font '%s' not found; using %s", nameOrPath.c_str(), systemFontFile());
    }
    return systemFontFile();
}

bool TrueTypeFontCache::preload(const std::string& nameOrPath, int size) {
    return _fonts->get(nameOrPath, size) != nullptr;
}

std::size_t TrueTypeFontCache::getFontCount() const {
    return _fonts->open.size();
}

void TrueTypeFontCache::purge() {
    for (auto& [key, font] : _fonts->open) {
        TTF_CloseFont(font);
    }
    _fonts->open.clear();
}

Image renderTrueTypeText(const std::string& fontNameOrPath, int size, const std::string& utf8,
                         TextHAlignment alignment, float maxLineWidth) {
    Image image;
    TTF_Font* font = TrueTypeFontCache::instance()._fonts->get(fontNameOrPath, size);
    const std::u32string text = decodeUtf8(utf8);
    if (!font || text.empty()) {
        return image;
    }
    // Width in pixels that a code point adds to its line, with kerning against the one before it;
    // a zero previous means no kerning. A glyph without metrics counts as 0.
    auto advance = [font](char32_t previous, char32_t current) {
        int minX, maxX, minY, maxY, step = 0;
        if (TTF_GlyphMetrics32(font, current, &minX, &maxX, &minY, &maxY, &step) != 0) {
            return 0.0f;
        }
        int kerning = previous ? TTF_GetFontKerningSizeGlyphs32(font, previous, current) : 0;
        return float(step + kerning);
    };
    const std::vector<LineSpan> lines = breakLines(text, maxLineWidth, advance);

    std::vector<SDL_Surface*> rendered;
    int width = 0;
    for (const LineSpan& line : lines) {
        SDL_Surface* surface = nullptr;
        if (line.end > line.begin) {
            const std::string part =
                encodeUtf8(std::u32string_view(text).substr(line.begin, line.end - line.begin));
            surface = TTF_RenderUTF8_Blended(font, part.c_str(), SDL_Color{255, 255, 255, 255});
        }
        width = std::max(width, surface ? surface->w : 0);
        rendered.push_back(surface);
    }
    const int lineSkip = TTF_FontLineSkip(font);
    if (width > 0) {
        image.width = width;
        image.height = int(lines.size()) * lineSkip;
        // The colour stays white under transparent pixels, so linear filtering of straight alpha
        // draws no dark fringe around glyphs.
        image.pixels.assign(std::size_t(image.width) * image.height * 4, 255);
        for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
            image.pixels[i] = 0;
        }
        const float factor = alignmentFactor(alignment);
        for (std::size_t i = 0; i < rendered.size(); ++i) {
            if (rendered[i]) {
                // In a 100-pixel image a 60-pixel line starts at 0, 20 or 40 for left, centre or
                // right.
                int x = int((width - rendered[i]->w) * factor);
                blitCoverage(rendered[i], image, x, int(i) * lineSkip);
            }
        }
    }
    for (SDL_Surface* surface : rendered) {
        SDL_FreeSurface(surface);
    }
    return image;
}

} // namespace sw
