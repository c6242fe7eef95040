/*
 * Stores the frame and design sizes and derives the viewport from them on each call, so a resize
 * needs no further update step.
 */
#include "core/View.h"

#include "base/Macros.h"

#include <algorithm>
#include <cmath>

namespace sw {

void View::setFrameSize(float width, float height) {
    SW_ASSERT(width >= 0 && height >= 0);
    _frame = Size(width, height);
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    SW_ASSERT(width > 0 && height > 0);
    _design = Size(width, height);
    _policy = policy;
}

Viewport View::getViewport() const {
    Viewport viewport;
    viewport.frameWidth = int(std::lround(_frame.width));
    viewport.frameHeight = int(std::lround(_frame.height));
    // A minimised window has no pixels; keep the mapping invertible.
    if (_frame.width <= 0 || _frame.height <= 0) {
        return viewport;
    }
    // The smaller ratio makes both axes fit. A 1366x768 design in a 2732x2000 frame gives min(2,
    // 2.6) = 2, offsetX 0 and offsetY (2000 - 1536) / 2 = 232.
    viewport.scale = std::min(_frame.width / _design.width, _frame.height / _design.height);
    viewport.offsetX = (_frame.width - _design.width * viewport.scale) / 2;
    viewport.offsetY = (_frame.height - _design.height * viewport.scale) / 2;
    return viewport;
}

} // namespace sw
