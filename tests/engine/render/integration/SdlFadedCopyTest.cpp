#include "render/sdl/FadedCopy.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

// The faded copy stands in for SDL's own blend of an alpha-modulated copy, so it must give
// SDL's bytes exactly: every texel colour and alpha against every target byte, channel by
// channel, at the opacities that matter (the glow's 110, the extremes, a half). At 255 SDL
// takes its unmodulated blend, which rounds otherwise; the copy is not made for it.
namespace sw {
namespace {

constexpr int kSide = 4096; // 2^24 pixels: colour (8 bits) x alpha (8 bits) x target (8 bits)
constexpr int kStripRows = 512;

// Pixel i of the grid: texel colour c = i >> 16 and alpha a = (i >> 8) & 255 over target byte
// t = i & 255; each channel sees every value through its own bijection of c and t.
uint32_t texelAt(uint32_t i) {
    const uint32_t c = i >> 16, a = (i >> 8) & 255;
    return a << 24 | c << 16 | (255 - c) << 8 | ((c * 7 + 3) & 255);
}
uint32_t targetAt(uint32_t i) {
    const uint32_t c = i >> 16, t = i & 255;
    return ((t * 5 + c) & 255) << 24 | t << 16 | ((t * 3) & 255) << 8 | (255 - t);
}

struct Surface {
    explicit Surface(int width, int height)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)) {}
    ~Surface() { SDL_FreeSurface(surface); }
    uint32_t& at(int x, int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch)[x];
    }
    SDL_Surface* surface;
};

// How many pixels of `strip` differ from SDL's, and the first.
std::string compareStrip(int firstRow, uint8_t opacity) {
    Surface texels(kSide, kStripRows), sdl(kSide, kStripRows), ours(kSide, kStripRows);
    for (int y = 0; y < kStripRows; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const uint32_t i = uint32_t(firstRow + y) * kSide + uint32_t(x);
            texels.at(x, y) = texelAt(i);
            sdl.at(x, y) = ours.at(x, y) = targetAt(i);
        }
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl.surface);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSide, kStripRows);
    SDL_UpdateTexture(texture, nullptr, texels.surface->pixels, texels.surface->pitch);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(texture, opacity);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);

    FadedCopy(texels.surface->pixels, texels.surface->pitch, kSide, kStripRows, opacity)
        .blendOnto(static_cast<uint8_t*>(ours.surface->pixels), ours.surface->pitch);
    long count = 0;
    std::string first;
    for (int y = 0; y < kStripRows; ++y) {
        if (std::memcmp(&sdl.at(0, y), &ours.at(0, y), kSide * 4) == 0) {
            continue;
        }
        for (int x = 0; x < kSide; ++x) {
            if (sdl.at(x, y) != ours.at(x, y) && count++ == 0) {
                char text[160];
                std::snprintf(text, sizeof text, "; first: texel %08x over %08x gives %08x, SDL %08x",
                              texelAt(uint32_t(firstRow + y) * kSide + uint32_t(x)),
                              targetAt(uint32_t(firstRow + y) * kSide + uint32_t(x)), ours.at(x, y),
                              sdl.at(x, y));
                first = text;
            }
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ" + first;
}

TEST(SdlFadedCopy, GivesSdlsModulatedBlendForEveryTexelAndTarget) {
    for (const int opacity : {110, 0, 1, 128, 254}) {
        for (int row = 0; row < kSide; row += kStripRows) {
            EXPECT_EQ(compareStrip(row, uint8_t(opacity)), "")
                << "opacity " << opacity << ", rows from " << row;
        }
    }
}

// Rows of several lengths and texels that change nothing at their ends and inside: the
// skipped ends and the bytes after the last whole group must come out as SDL's too.
TEST(SdlFadedCopy, RowsWithClearEndsAndOddLengths) {
    for (const int width : {1, 3, 4, 5, 17, 130}) {
        const int height = 7;
        Surface texels(width, height), sdl(width + 6, height + 4), ours(width + 6, height + 4);
        for (int y = 0; y < height + 4; ++y) {
            for (int x = 0; x < width + 6; ++x) {
                sdl.at(x, y) = ours.at(x, y) = 0xff000000u | uint32_t(x * 37 + y * 11) * 0x010203u;
            }
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Row 0 wholly clear; others clear at the ends by row, alpha 2 (0 at 110) inside.
                const bool clear = y == 0 || x < y - 1 || x >= width - (y % 3);
                const uint32_t a = clear ? 0 : x % 5 == 2 ? 2 : uint32_t(40 + x * 13 + y * 29) % 256;
                texels.at(x, y) = a << 24 | uint32_t(x * 71 + y * 5) * 0x030507u % 0x1000000u;
            }
        }
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl.surface);
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        SDL_UpdateTexture(texture, nullptr, texels.surface->pixels, texels.surface->pitch);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(texture, 110);
        const SDL_Rect dest{3, 2, width, height};
        SDL_RenderCopy(renderer, texture, nullptr, &dest);
        SDL_RenderFlush(renderer);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);

        FadedCopy(texels.surface->pixels, texels.surface->pitch, width, height, 110)
            .blendOnto(static_cast<uint8_t*>(ours.surface->pixels) + 2 * ours.surface->pitch + 3 * 4,
                       ours.surface->pitch);
        for (int y = 0; y < height + 4; ++y) {
            for (int x = 0; x < width + 6; ++x) {
                ASSERT_EQ(ours.at(x, y), sdl.at(x, y)) << "width " << width << ", pixel " << x << ", " << y;
            }
        }
    }
}

} // namespace
} // namespace sw
