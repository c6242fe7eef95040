/*
 * Splits a fade into work done once and work done at each blend. The constructor multiplies each
 * texel by its faded alpha, stores beside it the share of the target that remains, and notes the
 * span of each row that has any alpha. blendOnto passes those spans to blendBytes, which treats
 * the four channels alike and so needs no knowledge of the pixel layout.
 */
#include "render/sdl/FadedCopy.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sw {

FadedCopy::FadedCopy(const void* texels, int pitch, int width, int height, uint8_t opacity)
    : _width(width), _height(height), _premultiplied(std::size_t(width) * std::size_t(height) * 4),
      _weights(_premultiplied.size()), _rowBegin(std::size_t(height), 0), _rowEnd(std::size_t(height), 0) {
    for (int row = 0; row < height; ++row) {
        const auto* in = static_cast<const uint8_t*>(texels) + std::ptrdiff_t(row) * pitch;
        const std::size_t first = std::size_t(row) * std::size_t(width);
        int begin = width, end = 0;
        for (int column = 0; column < width; ++column) {
            uint32_t texel;
            std::memcpy(&texel, in + std::size_t(column) * 4, 4);
            // Alpha 200 at opacity 128 gives 25600 / 255, truncated to 100, and so a weight of 155
            // below.
            const uint32_t a = (texel >> 24) * opacity / 255;
            uint32_t r = (texel >> 16) & 0xff, g = (texel >> 8) & 0xff, b = texel & 0xff;
            if (a < 255) {
                r = r * a / 255;
                g = g * a / 255;
                b = b * a / 255;
            }
            const uint32_t premultiplied = a << 24 | r << 16 | g << 8 | b;
            // The multiplication repeats the weight in all four bytes.
            const uint32_t weights = (255 - a) * 0x01010101u;
            std::memcpy(&_premultiplied[(first + std::size_t(column)) * 4], &premultiplied, 4);
            std::memcpy(&_weights[(first + std::size_t(column)) * 4], &weights, 4);
            if (a != 0) {
                // Clear texels between visible ones stay in the span; with colour 0 and weight 255
                // they leave the target as it was.
                begin = begin < column ? begin : column;
                end = column + 1;
            }
        }
        // A row with nothing visible is stored as 0 to 0, which blendOnto skips.
        _rowBegin[std::size_t(row)] = begin < end ? begin : 0;
        _rowEnd[std::size_t(row)] = end;
    }
}

namespace {

// out = premultiplied + weight * out / 255 for each byte; x / 255 is (x + 1 + (x >> 8)) >> 8
// for every product of two bytes.
void blendBytes(const uint8_t* premultiplied, const uint8_t* weights, uint8_t* out, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    auto half = [&](__m128i p, __m128i w, __m128i d) {
        // The largest product is 255 * 255 = 65025, and the sum below reaches at most 65280, so 16
        // unsigned bits are enough.
        const __m128i x = _mm_mullo_epi16(w, d);
        const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
        return _mm_add_epi16(q, p);
    };
    for (; i + 16 <= count; i += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(premultiplied + i));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i low =
            half(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(w, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i high =
            half(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(w, zero), _mm_unpackhi_epi8(d, zero));
        // Packing never has to clamp: a premultiplied byte is at most a', and the target adds at
        // most 255 - a'.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    // Takes the bytes left over: a span of 5 texels is 20 bytes, 16 done above with SSE2 and 4
    // here.
    for (; i < count; ++i) {
        const unsigned x = unsigned(weights[i]) * out[i];
        out[i] = uint8_t(premultiplied[i] + ((x + 1 + (x >> 8)) >> 8));
    }
}

} // namespace

void FadedCopy::blendOnto(uint8_t* target, int pitch) const {
    for (int row = 0; row < _height; ++row) {
        const int begin = _rowBegin[std::size_t(row)], end = _rowEnd[std::size_t(row)];
        if (begin >= end) {
            continue;
        }
        // Stored rows are packed at width * 4 bytes, while target rows lie pitch bytes apart, so
        // each side needs its own offset.
        const std::size_t offset = (std::size_t(row) * std::size_t(_width) + std::size_t(begin)) * 4;
        blendBytes(&_premultiplied[offset], &_weights[offset],
                   target + std::ptrdiff_t(row) * pitch + std::ptrdiff_t(begin) * 4,
                   std::size_t(end - begin) * 4);
    }
}

} // namespace sw
