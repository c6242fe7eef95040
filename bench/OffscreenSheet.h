#pragma once

#include "media/Texture.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <vector>

// What the drawing benchmarks share: an off-screen frame size and a 256 x 256 sheet of
// 8 x 8 cells, each a disc with a soft edge so every pixel really blends.
namespace bench {

constexpr int kFrameWidth = 1366;
constexpr int kFrameHeight = 768;
constexpr int kCell = 32;

inline sw::Image makeSheet() {
    sw::Image image{256, 256, std::vector<uint8_t>(256 * 256 * 4)};
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int cell = (y / kCell) * 8 + x / kCell;
            const float dx = float(x % kCell) - 15.5f, dy = float(y % kCell) - 15.5f;
            const float edge = 16 - std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &image.pixels[std::size_t(y * 256 + x) * 4];
            p[0] = uint8_t(cell * 4);
            p[1] = uint8_t(255 - cell * 4);
            p[2] = uint8_t((cell * 37) % 256);
            p[3] = uint8_t(edge <= 0 ? 0 : edge >= 1 ? 255 : edge * 255);
        }
    }
    return image;
}

// The same pixels as a plain SDL texture for the raw side, blended and filtered as the
// engine's textures are.
inline SDL_Texture* makeRawTexture(SDL_Renderer* renderer, const sw::Image& sheet) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             sheet.width, sheet.height);
    SDL_UpdateTexture(texture, nullptr, sheet.pixels.data(), sheet.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

} // namespace bench
