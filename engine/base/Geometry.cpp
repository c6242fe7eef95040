/*
 * Builds the overlap and the union of two rectangles from their minimum and maximum edges.
 */
#include "base/Geometry.h"

#include <algorithm>

namespace sw {

Rect Rect::intersection(const Rect& r) const {
    float x0 = std::max(getMinX(), r.getMinX());
    float y0 = std::max(getMinY(), r.getMinY());
    float x1 = std::min(getMaxX(), r.getMaxX());
    float y1 = std::min(getMaxY(), r.getMaxY());
    // Rectangles that only share an edge count as not overlapping here, unlike in
    // intersectsRect(): 0..10 and 10..20 give x0 = x1 = 10.
    if (x1 <= x0 || y1 <= y0) {
        return Rect(x0, y0, 0, 0);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::unionWith(const Rect& r) const {
    float x0 = std::min(getMinX(), r.getMinX());
    float y0 = std::min(getMinY(), r.getMinY());
    float x1 = std::max(getMaxX(), r.getMaxX());
    float y1 = std::max(getMaxY(), r.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace sw
