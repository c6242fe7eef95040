/*
 * Converts between picture files and the RGBA byte array of an Image, and edits such arrays in
 * place. The loaders pass what SDL_image returns through takeSurface, which normalises the format,
 * copies the bytes out and releases the SDL surface. The savers go the other way with a temporary
 * surface that borrows the image's bytes. The editing functions reach their bytes through pixel()
 * and don't check that a rectangle fits; composite() is the one that clips. Errors travel as a
 * false return plus an optional message set by fail().
 */
#include "common/Picture.h"

#include "media/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace sw::tools {

namespace {

// Compares the end of the path only. The path's side alone is lowered, so `extension` must be
// given in lower case: ".png" matches "A.PNG", while ".PNG" would match nothing.
bool hasExtension(const std::string& path, const char* extension) {
    const std::size_t n = std::strlen(extension);
    if (path.size() < n) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes; hence the cast.
        if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != extension[i]) {
            return false;
        }
    }
    return true;
}

// Returns false whatever happens, so a caller can report and leave in one statement. A null
// `error` drops the message.
bool fail(std::string* error, const std::string& message) {
    if (error) {
        *error = message;
    }
    return false;
}

// Rows follow each other without gaps, four bytes a pixel: in an image 10 wide, (3, 2) starts at
// byte (2 * 10 + 3) * 4 = 92. The factors are widened before multiplying so that a large picture
// doesn't overflow int. The coordinates must lie inside the image.
uint8_t* pixel(Image& image, int x, int y) {
    return &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
}

const uint8_t* pixel(const Image& image, int x, int y) {
    return &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
}

} // namespace

bool takeSurface(SDL_Surface* surface, Image& out, std::string* error) {
    if (!surface) {
        return fail(error, IMG_GetError());
    }
    // RGBA32 names the byte order R, G, B, A on little- and big-endian machines alike, so byte 3
    // of a pixel is its alpha everywhere in this code.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        return fail(error, SDL_GetError());
    }
    if (rgba->w <= 0 || rgba->h <= 0) {
        SDL_FreeSurface(rgba);
        return fail(error, "the picture has no size");
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    // Copied row by row because SDL may pad each row: `pitch` is the distance between source rows
    // in bytes and can exceed width * 4.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&out.pixels[std::size_t(y) * std::size_t(out.width) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch),
                    std::size_t(out.width) * 4);
    }
    SDL_FreeSurface(rgba);
    return true;
}

bool isPictureFile(const std::string& path) {
    return hasExtension(path, ".svg") || hasExtension(path, ".png");
}

bool loadPicture(const std::string& path, double scale, Image& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return fail(error, "cannot open the file");
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        return fail(error, "the file is empty");
    }
    // The stream reads straight from `bytes` without owning it, so the vector has to outlive `rw`.
    // Each return below closes the stream first; the load calls leave it open.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (hasExtension(path, ".png")) {
        // The extension chooses the decoder and the content has to agree with it. The check puts
        // the stream back where it was, so the load that follows starts at the first byte.
        if (!IMG_isPNG(rw)) {
            SDL_RWclose(rw);
            return fail(error, "not a PNG picture");
        }
        bool ok = takeSurface(IMG_LoadPNG_RW(rw), out, error);
        SDL_RWclose(rw);
        return ok;
    }
    if (!hasExtension(path, ".svg")) {
        SDL_RWclose(rw);
        return fail(error, "neither .svg nor .png");
    }
    if (!IMG_isSVG(rw)) {
        SDL_RWclose(rw);
        return fail(error, "not an SVG drawing (no <svg> element)");
    }
    // The drawing's own size is known only after it has been rasterised once, so a scale other
    // than 1 costs a second pass. Scaling the drawing anew, not the pixels, keeps the edges sharp.
    Image natural;
    bool ok = takeSurface(IMG_LoadSVG_RW(rw), natural, error);
    if (ok && scale != 1.0) {
        // Rounded to the nearest pixel, halves away from zero, and never below 1: 33 wide at scale
        // 1.5 gives 49.5, so 50; 10 wide at 0.01 gives 0.1, so 1.
        const int width = std::max(1, int(std::lround(natural.width * scale)));
        // The first pass has consumed the stream; the second needs it from the start. Height 0
        // lets SDL_image derive the height from the width, keeping the proportions.
        SDL_RWseek(rw, 0, RW_SEEK_SET);
        ok = takeSurface(IMG_LoadSizedSVG_RW(rw, width, 0), out, error);
    } else if (ok) {
        out = std::move(natural);
    }
    SDL_RWclose(rw);
    return ok;
}

bool savePng(const Image& image, const std::string& path, std::string* error) {
    // The surface points at the image's own bytes and copies nothing, so the image must stay alive
    // until it is freed. The cast only satisfies SDL's signature; saving reads the pixels.
    // SDL_FreeSurface leaves borrowed pixels alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return fail(error, SDL_GetError());
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok || fail(error, std::string("cannot write the PNG: ") + IMG_GetError());
}

bool rasteriseSvg(const std::string& svg, Image& out, std::string* error) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
    // `svg` is borrowed for the length of this call. A stream that could not be made gives the
    // same message as text that is no SVG, and only an existing one is closed.
    if (!rw || !IMG_isSVG(rw)) {
        if (rw) {
            SDL_RWclose(rw);
        }
        return fail(error, "not an SVG drawing (no <svg> element)");
    }
    const bool ok = takeSurface(IMG_LoadSVG_RW(rw), out, error);
    SDL_RWclose(rw);
    return ok;
}

bool saveJpeg(const Image& image, const std::string& path, int quality, std::string* error) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return fail(error, SDL_GetError());
    }
    const bool ok = IMG_SaveJPG(surface, path.c_str(), quality) == 0;
    SDL_FreeSurface(surface);
    return ok || fail(error, std::string("cannot write the JPEG: ") + IMG_GetError());
}

PixelRect opaqueBounds(const Image& image) {
    // The box starts inside out, so the first visible pixel sets all four sides. If none is found,
    // x1 stays -1, which marks the empty case.
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (pixel(image, x, y)[3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return PixelRect{};
    }
    // Both ends are inclusive, hence the + 1: visible columns 3 to 7 make a width of 7 - 3 + 1 =
    // 5.
    return PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// `rect` must lie wholly inside `image` and not be empty, as rows are copied without clipping.
Image crop(const Image& image, const PixelRect& rect) {
    Image out;
    out.width = rect.width;
    out.height = rect.height;
    out.pixels.resize(std::size_t(rect.width) * std::size_t(rect.height) * 4);
    for (int y = 0; y < rect.height; ++y) {
        std::memcpy(pixel(out, 0, y), pixel(image, rect.x, rect.y + y), std::size_t(rect.width) * 4);
    }
    return out;
}

// Does not clip: the whole footprint must lie inside `target`. Rotated, that footprint is
// source.height wide and source.width high. With a 3x2 source at (0, 0), pixel (0, 0) goes to (1,
// 0) and pixel (2, 1) to (0, 2). Alpha is copied, not blended.
void blit(Image& target, const Image& source, int x, int y, bool rotated) {
    for (int sy = 0; sy < source.height; ++sy) {
        for (int sx = 0; sx < source.width; ++sx) {
            // Clockwise: the top-left corner of the source lands at the top-right.
            const int tx = rotated ? x + source.height - 1 - sy : x + sx;
            const int ty = rotated ? y + sx : y + sy;
            std::memcpy(pixel(target, tx, ty), pixel(source, sx, sy), 4);
        }
    }
}

// Writes outside `rect`, so `count` pixels must be free on all four sides, within the image. A
// count of 0 changes nothing.
void extrude(Image& image, const PixelRect& rect, int count) {
    for (int i = 1; i <= count; ++i) {
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            std::memcpy(pixel(image, rect.x - i, y), pixel(image, rect.x, y), 4);
            std::memcpy(pixel(image, rect.x + rect.width - 1 + i, y),
                        pixel(image, rect.x + rect.width - 1, y), 4);
        }
    }
    // Rows last, so the corners are filled from the widened rows.
    for (int i = 1; i <= count; ++i) {
        // One row with both side margins: a rectangle 10 wide with count 2 gives 14 pixels, 56
        // bytes.
        const std::size_t span = std::size_t(rect.width + 2 * count) * 4;
        std::memcpy(pixel(image, rect.x - count, rect.y - i), pixel(image, rect.x - count, rect.y), span);
        std::memcpy(pixel(image, rect.x - count, rect.y + rect.height - 1 + i),
                    pixel(image, rect.x - count, rect.y + rect.height - 1), span);
    }
}

void composite(Image& target, const Image& source, int x, int y) {
    for (int sy = 0; sy < source.height; ++sy) {
        const int ty = y + sy;
        // Rows and columns outside the target are skipped, so x and y may be negative or the
        // source may stick out.
        if (ty < 0 || ty >= target.height) {
            continue;
        }
        for (int sx = 0; sx < source.width; ++sx) {
            const int tx = x + sx;
            if (tx < 0 || tx >= target.width) {
                continue;
            }
            const uint8_t* s = pixel(source, sx, sy);
            uint8_t* d = pixel(target, tx, ty);
            const double sa = s[3] / 255.0;
            const double da = d[3] / 255.0;
            const double outA = sa + da * (1 - sa);
            // Both pixels are fully transparent; there is no colour to work out, and dividing by
            // outA would divide by zero.
            if (outA <= 0) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                // Straight alpha has to be weighted in and divided out again. White at alpha 128
                // over opaque black: sa is about 0.502, outA is 1, and each channel becomes 128.
                d[c] = uint8_t(std::lround((s[c] * sa + d[c] * da * (1 - sa)) / outA));
            }
            d[3] = uint8_t(std::lround(outA * 255));
        }
    }
}

} // namespace sw::tools
