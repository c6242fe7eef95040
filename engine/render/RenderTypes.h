#pragma once

#include "base/Color.h"
#include "base/Geometry.h"

#include <cstdint>

namespace sw {

// One corner of a textured triangle: position in design points (y up), texture
// coordinates in [0, 1] (v down, row 0 at the top of the image), colour with opacity.
struct Vertex {
    Point position;
    Point uv;
    Color4B color;
};

// Show-all mapping from design points to window pixels: pixel = offset + point * scale,
// with y flipped against the frame height.
struct Viewport {
    float scale = 1;
    float offsetX = 0;   // pixels of letterbox on the left
    float offsetY = 0;   // pixels of letterbox at the bottom
    int frameWidth = 0;  // pixels
    int frameHeight = 0; // pixels

    Point designToPixel(const Point& p) const {
        return {offsetX + p.x * scale, float(frameHeight) - (offsetY + p.y * scale)};
    }
    Point pixelToDesign(const Point& px) const {
        return {(px.x - offsetX) / scale, (float(frameHeight) - px.y - offsetY) / scale};
    }
};

} // namespace sw
