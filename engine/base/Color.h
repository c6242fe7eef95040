/*
 * Plain value types for colours, with 8-bit or float channels, and for the pair of factors that
 * blends a drawn colour with what is already there. The colour types default to white, opaque
 * where they have an alpha, and compare channel by channel.
 */
#pragma once

#include <cstdint>

namespace sw {

struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const = default;

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B GRAY;
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Joins a colour with a separate alpha without premultiplying: RED with alpha 128 gives {255,
    // 0, 0, 128}.
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const = default;
};

// Channels here count 1 as full, where the byte types use 255; nothing converts between the two.
struct Color4F {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4F& o) const = default;
};

// Source and destination factors of the blending equation, as in the usual GL names.
enum class BlendFactor : uint8_t {
    Zero,
    One,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusSrcColor,
};

// The default pair equals ALPHA_PREMULTIPLIED: source + destination * (1 - source alpha), so the
// source colour must already be scaled by its alpha.
struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;

    constexpr bool operator==(const BlendFunc& o) const = default;

    static const BlendFunc DISABLE;                 // One, Zero
    static const BlendFunc ALPHA_PREMULTIPLIED;     // One, OneMinusSrcAlpha
    static const BlendFunc ALPHA_NON_PREMULTIPLIED; // SrcAlpha, OneMinusSrcAlpha
    static const BlendFunc ADDITIVE;                // SrcAlpha, One
};

} // namespace sw
