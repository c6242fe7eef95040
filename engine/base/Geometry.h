/*
 * Value types for 2D points, sizes and axis-aligned rectangles, with the arithmetic that layout
 * and hit tests need. A rectangle is stored as origin and size, and its edge getters derive the
 * rest; the containment, overlap and union methods work on those edges. Nothing is rounded or
 * normalised, so callers must supply non-negative sizes for the edges to be in order.
 */
#pragma once

#include <cmath>

namespace sw {

struct Point {
    float x = 0;
    float y = 0;

    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) {}

    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator-() const { return {-x, -y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    // Does not check for a zero divisor; normalized() tests the length before it divides.
    constexpr Point operator/(float s) const { return {x / s, y / s}; }
    Point& operator+=(const Point& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point& operator-=(const Point& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Point& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison without a tolerance, so results computed in different ways may differ in
    // the last bit.
    constexpr bool operator==(const Point& o) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    // Enough for comparing distances, as it avoids the square root: (3, 4) gives 25 where length()
    // gives 5.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Point& o) const { return (*this - o).length(); }
    constexpr float dot(const Point& o) const { return x * o.x + y * o.y; }
    // The sign tells the turn from this vector to the other: (1, 0) with (0, 1) gives 1, the
    // reverse order -1.
    constexpr float cross(const Point& o) const { return x * o.y - y * o.x; }
    // The zero vector stays zero: a direction towards a point at distance 0 is no direction.
    Point normalized() const {
        float l = length();
        return l > 0 ? Point{x / l, y / l} : Point{};
    }
    bool isZero() const { return x == 0 && y == 0; }
};

using Vec2 = Point;

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const = default;
    constexpr bool isZero() const { return width == 0 && height == 0; }
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Point& o, const Size& s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect& o) const = default;

    // With a negative width or height the minimum getter returns the larger edge, and
    // containsPoint() then holds for no point.
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }

    // Inclusive on all edges.
    constexpr bool containsPoint(const Point& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const {
        // Two rectangles miss each other only if one ends before the other starts on some axis.
        // The strict comparisons make touching edges count as a hit: 0..10 and 10..20 intersect.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // The overlap of both rectangles; a zero-size rectangle when they do not overlap.
    Rect intersection(const Rect& r) const;
    // The smallest rectangle holding both.
    Rect unionWith(const Rect& r) const;
};

} // namespace sw
