#pragma once

#include "media/Texture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

// What the drawing benchmarks share: an off-screen frame size, a 256 x 256 sheet of 8 x 8
// cells (each a disc with a soft edge so every pixel really blends), raw SDL textures, and
// side-by-side timing of the engine against raw SDL.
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

// An opaque full-frame picture, like a screen's background.
inline sw::Image makeBackdrop() {
    sw::Image image{kFrameWidth, kFrameHeight,
                    std::vector<uint8_t>(std::size_t(kFrameWidth) * kFrameHeight * 4)};
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            uint8_t* p = &image.pixels[(std::size_t(y) * kFrameWidth + std::size_t(x)) * 4];
            p[0] = uint8_t(x * 255 / kFrameWidth);
            p[1] = uint8_t(y * 255 / kFrameHeight);
            p[2] = uint8_t((x * 7 + y * 13) % 256);
            p[3] = 255;
        }
    }
    return image;
}

// The same pixels as a plain SDL texture for the raw side, in `format` (the layout the
// engine's backend holds its textures in), blended and filtered as the engine's textures are.
inline SDL_Texture* makeRawTexture(SDL_Renderer* renderer, const sw::Image& image, uint32_t format) {
    std::vector<uint8_t> pixels(image.pixels.size());
    SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), image.width * 4,
                      format, pixels.data(), image.width * 4);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

// Every iteration draws one engine frame and one raw frame, taking turns at going first, so
// both meet the same machine load and caches. The benchmark's time (manual time) is the
// engine frame's; the raw frame's and the ratio of the two sums are counters.
template <class Engine, class Raw> void timeSideBySide(benchmark::State& state, Engine engine, Raw raw) {
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0, rawSeconds = 0;
    bool engineFirst = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        engineFirst ? engine() : raw();
        const auto middle = Clock::now();
        engineFirst ? raw() : engine();
        const auto end = Clock::now();
        const double first = std::chrono::duration<double>(middle - start).count();
        const double second = std::chrono::duration<double>(end - middle).count();
        const double engineFrame = engineFirst ? first : second;
        engineSeconds += engineFrame;
        rawSeconds += engineFirst ? second : first;
        state.SetIterationTime(engineFrame);
        engineFirst = !engineFirst;
    }
    const double frames = double(state.iterations());
    if (frames > 0 && rawSeconds > 0) {
        state.counters["raw_ms"] = rawSeconds / frames * 1e3;
        state.counters["engine_over_raw"] = engineSeconds / rawSeconds;
    }
}

} // namespace bench
