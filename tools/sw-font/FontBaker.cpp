/*
 * Draws characters from a TrueType font, and pictures standing in for some of them, and packs them
 * into one page with the metrics needed to lay out text. bakeFont merges the character and picture
 * codes into one sorted list and has each drawn into a trimmed image with its offsets and advance.
 * The non-empty images are packed tallest first and copied into the page, and kerning is read
 * last. Blank characters keep an advance but take no room in the page.
 */
#include "sw-font/FontBaker.h"

#include "media/Utf8.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace sw::tools {

namespace {

bool fail(std::string* error, const std::string& message) {
    if (error) {
        *error = message;
    }
    return false;
}

std::string describe(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    return c >= 0x20 && c != 0x7F ? std::string(code) + " '" + encodeUtf8(c) + "'" : std::string(code);
}

// TTF_Init counts its callers, so nested sessions (tests, tools) are fine.
struct TtfSession {
    bool ok = TTF_Init() == 0;
    ~TtfSession() {
        if (ok) {
            TTF_Quit();
        }
    }
};

struct FontHandle {
    TTF_Font* font = nullptr;
    ~FontHandle() {
        if (font) {
            TTF_CloseFont(font);
        }
    }
};

uint8_t* at(Image& image, int x, int y) {
    return &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
}

// SDL_ttf renders in the colour asked for; we render white and paint here so the fill can
// be a gradient and the outline any colour with its own alpha.
void paint(Image& image, const Rgba& top, const Rgba& bottom, int gradientTop, int gradientHeight) {
    for (int y = 0; y < image.height; ++y) {
        // A gradient height of 0 gives the top colour throughout. With 20 rows from row 0, row 10
        // is halfway, and rows from 20 down keep the bottom colour.
        const double t =
            gradientHeight > 0 ? std::clamp(double(y - gradientTop) / gradientHeight, 0.0, 1.0) : 0.0;
        const double r = top.r + (bottom.r - top.r) * t;
        const double g = top.g + (bottom.g - top.g) * t;
        const double b = top.b + (bottom.b - top.b) * t;
        const double a = (top.a + (bottom.a - top.a) * t) / 255.0;
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = at(image, x, y);
            p[0] = uint8_t(std::lround(r));
            p[1] = uint8_t(std::lround(g));
            p[2] = uint8_t(std::lround(b));
            // The rendered alpha is the glyph's coverage, so it is scaled, not replaced: 128 under
            // a colour alpha of 128 becomes 64, and smooth edges survive.
            p[3] = uint8_t(std::lround(p[3] * a));
        }
    }
}

struct Drawn {
    char32_t code = 0;
    Image pixels; // trimmed to the ink
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
};

bool renderCharacter(TTF_Font* fill, TTF_Font* stroke, const FontOptions& o, char32_t c, Drawn& out,
                     std::string* error) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (!TTF_GlyphIsProvided32(fill, c) ||
        TTF_GlyphMetrics32(fill, c, &minX, &maxX, &minY, &maxY, &advance) != 0) {
        return fail(error, o.fontPath + ": no glyph for " + describe(c));
    }
    const int ascent = TTF_FontAscent(fill);
    const int n = o.outline;
    out.code = c;
    // The outline widens the step by its width once, not for both sides: an advance of 10 with
    // outline 2 gives 12, so neighbouring outlines may overlap.
    out.xAdvance = advance + n + o.spacing;
    const SDL_Color white{255, 255, 255, 255};
    Image canvas;
    std::string why;
    if (!takeSurface(TTF_RenderGlyph32_Blended(fill, c, white), canvas, &why)) {
        return true; // a blank such as the space: advance only
    }
    // The rendered cell starts at the line's top; the pen sits right of any left overhang.
    const int penX = std::max(0, -minX) + n;
    paint(canvas, o.fill, o.gradient ? o.fillBottom : o.fill, 0, ascent);
    if (stroke) {
        Image outline;
        if (takeSurface(TTF_RenderGlyph32_Blended(stroke, c, white), outline, &why)) {
            // The stroked cell is the plain cell grown by the outline on every side.
            paint(outline, o.outlineColor, o.outlineColor, 0, 0);
            composite(outline, canvas, n, n);
            canvas = std::move(outline);
        }
    }
    const PixelRect ink = opaqueBounds(canvas);
    if (ink.width == 0) {
        return true;
    }
    out.pixels = crop(canvas, ink);
    // Trimming moved the left edge, so the offset is counted from the pen: ink at column 1 with
    // the pen at 2 gives -1, one pixel left of the pen.
    out.xOffset = ink.x - penX;
    out.yOffset = ink.y;
    return true;
}

bool renderPicture(const FontOptions& o, char32_t c, const std::string& path, int base, int capHeight,
                   Drawn& out, std::string* error) {
    Image natural;
    std::string why;
    // Loaded unscaled first, since the scale needs the natural height. For capitals of 20 and
    // outline 2 the target is 26 + 4 = 30, so a picture 60 high is loaded again at 0.5.
    if (!loadPicture(path, 1.0, natural, &why)) {
        return fail(error, path + ": " + why);
    }
    const int height =
        o.pictureHeight > 0 ? o.pictureHeight : int(std::lround(capHeight * 1.3)) + 2 * o.outline;
    if (height != natural.height && !loadPicture(path, double(height) / natural.height, out.pixels, &why)) {
        return fail(error, path + ": " + why);
    }
    if (height == natural.height) {
        out.pixels = std::move(natural);
    }
    out.code = c;
    out.xOffset = 1;
    // Base 30, capitals 20 and a picture 30 high give 30 - 10 - 15 = 5: rows 5 to 35, centred on
    // row 20 like the capitals.
    out.yOffset = int(std::lround(base - capHeight / 2.0 - out.pixels.height / 2.0));
    out.xAdvance = out.pixels.width + 2 + o.spacing;
    return true;
}

} // namespace

std::u32string defaultCharacters() {
    std::u32string out;
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        out.push_back(c);
    }
    out.push_back(0x401); // Ё
    for (char32_t c = 0x410; c <= 0x44F; ++c) {
        out.push_back(c);
    }
    out.push_back(0x451); // ё
    // « » – — … №
    for (char32_t c : {0xAB, 0xBB, 0x2013, 0x2014, 0x2026, 0x2116}) {
        out.push_back(c);
    }
    return out;
}

bool bakeFont(const FontOptions& options, BakedFont& out, std::string* error) {
    TtfSession session;
    if (!session.ok) {
        return fail(error, std::string("SDL_ttf does not start: ") + TTF_GetError());
    }
    // Declared after the session so that they are destroyed first: fonts have to be closed before
    // TTF_Quit.
    FontHandle fill, stroke;
    fill.font = TTF_OpenFont(options.fontPath.c_str(), options.size);
    if (!fill.font) {
        return fail(error, options.fontPath + ": not a font SDL_ttf can open (" + TTF_GetError() + ")");
    }
    if (options.outline > 0) {
        // A second handle, because the outline is a setting of the font object and the metrics and
        // kerning below are wanted without it.
        stroke.font = TTF_OpenFont(options.fontPath.c_str(), options.size);
        TTF_SetFontOutline(stroke.font, options.outline);
    }
    const int n = options.outline;
    out.size = options.size;
    out.outline = n;
    // Outlined cells start n pixels above the plain line, so the baseline moves down by n and the
    // line grows by n at both ends.
    out.base = TTF_FontAscent(fill.font) + n;
    out.lineHeight = TTF_FontLineSkip(fill.font) + 2 * n;
    const char* family = TTF_FontFaceFamilyName(fill.font);
    const char* style = TTF_FontFaceStyleName(fill.font);
    out.face = std::string(family ? family : "") + (style && *style ? std::string(" ") + style : "");

    std::map<char32_t, std::string> pictures(options.pictures.begin(), options.pictures.end());
    std::u32string codes = options.characters;
    for (const auto& [c, path] : pictures) {
        codes.push_back(c);
    }
    // unique drops only neighbouring duplicates, hence the sort first. It also puts the glyphs in
    // code-point order, and a code both listed and given a picture is baked once, as the picture.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());

    // An estimate for fonts without an H: an ascent of 25 gives 18. With an H, its measured top
    // replaces it.
    int capHeight = int(std::lround(TTF_FontAscent(fill.font) * 0.72));
    int minX, maxX, minY, maxY, advance;
    if (TTF_GlyphIsProvided32(fill.font, 'H') &&
        TTF_GlyphMetrics32(fill.font, 'H', &minX, &maxX, &minY, &maxY, &advance) == 0) {
        capHeight = maxY;
    }

    std::vector<Drawn> drawn(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        auto picture = pictures.find(codes[i]);
        const bool ok =
            picture != pictures.end()
                ? renderPicture(options, codes[i], picture->second, out.base, capHeight, drawn[i], error)
                : renderCharacter(fill.font, stroke.font, options, codes[i], drawn[i], error);
        if (!ok) {
            return false;
        }
    }

    // Indices into drawn, without the blanks. sizes and placements follow this order, so entry k
    // in either belongs to drawn[order[k]].
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (!drawn[i].pixels.empty()) {
            order.push_back(i);
        }
    }
    // The code breaks ties in height, because std::sort does not keep equal items in order and the
    // packing order must not depend on that.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return drawn[a].pixels.height != drawn[b].pixels.height
                   ? drawn[a].pixels.height > drawn[b].pixels.height
                   : drawn[a].code < drawn[b].code;
    });
    std::vector<PackSize> sizes;
    for (std::size_t i : order) {
        sizes.push_back(PackSize{drawn[i].pixels.width, drawn[i].pixels.height});
    }
    SheetOptions page = options.page;
    page.allowRotation = false; // glyph quads are drawn upright
    std::vector<PackPlacement> placements;
    int width = 0, height = 0;
    if (!packSheet(sizes, page, placements, width, height)) {
        return fail(error, options.fontPath + ": the glyphs do not fit in a " + std::to_string(page.maxSize) +
                               "x" + std::to_string(page.maxSize) + " page");
    }
    out.page.width = std::max(width, 1);
    out.page.height = std::max(height, 1);
    out.page.pixels.assign(std::size_t(out.page.width) * std::size_t(out.page.height) * 4, 0);
    out.glyphs.assign(drawn.size(), BakedGlyph{});
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        out.glyphs[i] =
            BakedGlyph{drawn[i].code, PixelRect{}, drawn[i].xOffset, drawn[i].yOffset, drawn[i].xAdvance};
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Drawn& d = drawn[order[k]];
        blit(out.page, d.pixels, placements[k].x, placements[k].y);
        out.glyphs[order[k]].rect =
            PixelRect{placements[k].x, placements[k].y, d.pixels.width, d.pixels.height};
    }

    out.kernings.clear();
    TTF_SetFontKerning(fill.font, 1);
    // Order matters in a pair, so both directions are asked for: the 167 default characters make
    // 27889 queries. Pairs with a picture are skipped, since the font's kerning describes its own
    // shapes.
    for (char32_t first : codes) {
        for (char32_t second : codes) {
            if (pictures.count(first) || pictures.count(second)) {
                continue;
            }
            const int amount = TTF_GetFontKerningSizeGlyphs32(fill.font, first, second);
            if (amount != 0) {
                out.kernings.push_back(Kerning{first, second, amount});
            }
        }
    }
    return true;
}

} // namespace sw::tools
