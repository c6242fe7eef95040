#pragma once

#include "media/Texture.h"
#include "render/RenderTypes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace sw::test {

inline std::string describe(const Color4B& c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
    return text;
}

// The pixel at column x, row y (row 0 at the top).
inline Color4B pixelAt(const Image& image, int x, int y) {
    const uint8_t* p = &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Compares colour channels within `tolerance`; alpha is left out because blending writes
// different target alpha per mode and nothing shows it.
inline ::testing::AssertionResult rgbNear(const Color4B& actual, const Color4B& expected, int tolerance = 2) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel " << describe(actual) << ", expected " << describe(expected);
}

// Corners bottom-left, bottom-right, top-left, top-right of `rect`, the whole texture on it.
inline void rectCorners(const Rect& rect, const Color4B& color, Vertex out[4]) {
    out[0] = {Point(rect.getMinX(), rect.getMinY()), Point(0, 1), color};
    out[1] = {Point(rect.getMaxX(), rect.getMinY()), Point(1, 1), color};
    out[2] = {Point(rect.getMinX(), rect.getMaxY()), Point(0, 0), color};
    out[3] = {Point(rect.getMaxX(), rect.getMaxY()), Point(1, 0), color};
}

// A texture of `width` x `height` pixels produced by `color(x, y)`; count of 1.
template <class ColorOf> Texture* makeTexture(int width, int height, ColorOf color) {
    Image image{width, height, std::vector<uint8_t>(std::size_t(width) * std::size_t(height) * 4)};
    uint8_t* p = image.pixels.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 4) {
            Color4B c = color(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return Texture::createWithImage(std::move(image), "generated");
}

inline Texture* makeSolidTexture(const Color4B& color, int width = 4, int height = 4) {
    return makeTexture(width, height, [color](int, int) { return color; });
}

} // namespace sw::test
