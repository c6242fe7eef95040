#pragma once

#include <cstdint>
#include <vector>

namespace sw {

// An ARGB8888 picture blended at one opacity onto ARGB8888 pixels, giving exactly what SDL's
// software blitter gives for a blended copy with alpha modulation: per channel, truncating,
// a' = a * opacity / 255, the colour premultiplied by a' unless a' is 255, then
// out = premultiplied + (255 - a') * out / 255, alpha included. SDL does this texel by texel
// in a generic loop; here the premultiplied texels and their weights are worked out once, so
// each frame is one multiply a byte, many bytes at a time, and the texels that change nothing
// (a' = 0) at either end of each row are left out.
class FadedCopy {
public:
    // `height` rows of `width` ARGB8888 texels, `pitch` bytes apart. The opacity is below 255:
    // at 255 SDL blends unmodulated, with other rounding.
    FadedCopy(const void* texels, int pitch, int width, int height, uint8_t opacity);

    int width() const { return _width; }
    int height() const { return _height; }

    // Blends the picture onto `target` (ARGB8888 rows `pitch` bytes apart) at its top-left
    // pixel, the picture lying wholly inside the target.
    void blendOnto(uint8_t* target, int pitch) const;

private:
    int _width;
    int _height;
    std::vector<uint8_t> _premultiplied; // the texels' bytes in their own layout
    std::vector<uint8_t> _weights;       // 255 - a' for every byte of each texel
    std::vector<int> _rowBegin;          // per row, the texels [begin, end) that change pixels
    std::vector<int> _rowEnd;
};

} // namespace sw
