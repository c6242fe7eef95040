/*
 * Draws the part of a sprite's picture that matches a percentage, as a bar or a radial wedge. Each
 * draw rebuilds a polygon in fractions of the picture, then maps every point through the sprite's
 * quad for both position and texture coordinate, so the picture is cropped rather than squeezed.
 * The polygon is submitted as a triangle fan around its first point, which both shape builders
 * must respect.
 */
#include "nodes/ProgressTimer.h"

#include "base/RefHelpers.h"
#include "nodes/Sprite.h"
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sw {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

Point clampUnit(const Point& p) {
    return Point(std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f));
}

// Bilinear blend of the four corners (bl, br, tl, tr) at fractions (s, t).
Point blend(const Point corner[4], const Point& f) {
    Point bottom = corner[0] * (1 - f.x) + corner[1] * f.x;
    Point top = corner[2] * (1 - f.x) + corner[3] * f.x;
    return bottom * (1 - f.y) + top * f.y;
}

} // namespace

ProgressTimer::ProgressTimer() {
    _anchorPoint = Point(0.5f, 0.5f);
}

ProgressTimer::~ProgressTimer() {
    reseat<Sprite>(_sprite, nullptr);
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    return autoreleaseIfInit(timer, timer->initWithSprite(sprite));
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!init()) {
        return false;
    }
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    reseat(_sprite, sprite);
    // The size is read once here; a sprite resized afterwards has to be set again for the timer to
    // follow.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    _midpoint = clampUnit(midpoint);
}

void ProgressTimer::setBarChangeRate(const Point& rate) {
    _barChangeRate = clampUnit(rate);
}

void ProgressTimer::buildBarShape() {
    const float alpha = _percentage / 100;
    const Point mid = _reverseDirection ? Point(1 - _midpoint.x, 1 - _midpoint.y) : _midpoint;
    // Per axis, the visible extent runs from the whole (rate 0) to alpha (rate 1), placed so
    // that it grows out of the midpoint.
    const Point extent(1 - _barChangeRate.x + _barChangeRate.x * alpha,
                       1 - _barChangeRate.y + _barChangeRate.y * alpha);
    // The hidden part is split around the midpoint in proportion. With midpoint (0, 0.5), rate (1,
    // 0) and 25 percent, the extent is (0.25, 1) and the bar runs from (0, 0) to (0.25, 1).
    const Point min(mid.x * (1 - extent.x), mid.y * (1 - extent.y));
    const Point max = min + extent;
    _shape = {min, Point(max.x, min.y), max, Point(min.x, max.y)};
}

// Fan centre first, then the 12 o'clock edge point, the picture corners already swept, and the
// edge point at the sweep's end. From the centre at 25 percent that is (0.5, 0.5), (0.5, 1), (1,
// 1), (1, 0.5).
void ProgressTimer::buildRadialShape() {
    const float sweep = _percentage / 100 * kTwoPi;
    const Point m = _midpoint;
    const float side = _reverseDirection ? -1.0f : 1.0f;
    // Angle from 12 o'clock in the sweep's direction, in [0, 2π).
    auto angleOf = [&](const Point& p) {
        // With x passed before y, atan2 measures from straight up instead of from the right; side
        // mirrors it for the reverse sweep.
        float a = std::atan2(side * (p.x - m.x), p.y - m.y);
        return a < 0 ? a + kTwoPi : a;
    };
    // Where the ray from the midpoint at `angle` leaves the unit square.
    auto edgePoint = [&](float angle) {
        const Point dir(side * std::sin(angle), std::cos(angle));
        // The nearest border crossing wins. An axis the ray barely moves along is skipped, which
        // avoids dividing by almost zero.
        float t = INFINITY;
        if (dir.x > 1e-6f) {
            t = std::min(t, (1 - m.x) / dir.x);
        } else if (dir.x < -1e-6f) {
            t = std::min(t, -m.x / dir.x);
        }
        if (dir.y > 1e-6f) {
            t = std::min(t, (1 - m.y) / dir.y);
        } else if (dir.y < -1e-6f) {
            t = std::min(t, -m.y / dir.y);
        }
        return clampUnit(m + dir * t);
    };

    Point corners[4] = {Point(1, 1), Point(1, 0), Point(0, 0), Point(0, 1)};
    // The order in which the sweep meets the corners depends on the midpoint and direction, and
    // the fan needs them in that order.
    std::sort(std::begin(corners), std::end(corners),
              [&](const Point& a, const Point& b) { return angleOf(a) < angleOf(b); });
    _shape.clear();
    _shape.push_back(m);
    _shape.push_back(edgePoint(0));
    for (const Point& corner : corners) {
        if (angleOf(corner) < sweep) {
            _shape.push_back(corner);
        }
    }
    _shape.push_back(edgePoint(sweep));
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    if (!_sprite || !_sprite->getTexture() || _percentage <= 0) {
        return;
    }
    if (_type == Type::Bar) {
        buildBarShape();
    } else {
        buildRadialShape();
    }
    const SpriteQuad& quad = _sprite->getLocalQuad();
    const Color3B& c = _sprite->getDisplayedColor();
    const Color4B color(uint8_t(c.r * _displayedColor.r / 255), uint8_t(c.g * _displayedColor.g / 255),
                        uint8_t(c.b * _displayedColor.b / 255),
                        uint8_t(_sprite->getDisplayedOpacity() * _displayedOpacity / 255));
    _vertices.resize(_shape.size());
    for (std::size_t i = 0; i < _shape.size(); ++i) {
        _vertices[i].position = transform.apply(blend(quad.position, _shape[i]));
        _vertices[i].uv = blend(quad.uv, _shape[i]);
        _vertices[i].color = color;
    }
    _indices.clear();
    // n points give n - 2 triangles, so a bar's four points make two.
    for (std::size_t i = 1; i + 1 < _shape.size(); ++i) {
        _indices.push_back(0);
        _indices.push_back(uint16_t(i));
        _indices.push_back(uint16_t(i + 1));
    }
    renderer.addTriangles(_globalZOrder, _sprite->getTexture(), _vertices.data(), int(_vertices.size()),
                          _indices.data(), int(_indices.size()), _sprite->getBlendFunc());
}

} // namespace sw
