#pragma once

#include "nodes/Node.h"
#include "render/RenderTypes.h"

#include <vector>

namespace sw {

class Sprite;

// Shows part of a sprite's picture: a bar that grows from the midpoint along the change
// rate, or a radial wedge swept clockwise from 12 o'clock around the midpoint. Midpoint and
// fractions are in [0, 1] of the picture. The sprite is not a child: the timer draws its
// texture with the sprite's colour and opacity (times its own) and takes its content size.
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // The sprite may be null and set later.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }
    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }

    // Clamped to [0, 100].
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }

    // Bar: where the bar starts (e.g. (0, y) grows from the left). Radial: the centre.
    void setMidpoint(const Point& midpoint);
    const Point& getMidpoint() const { return _midpoint; }
    // Bar: how much each axis follows the percentage; 0 keeps that axis whole, so (1, 0) is
    // a horizontal bar and (0, 1) a vertical one.
    void setBarChangeRate(const Point& rate);
    const Point& getBarChangeRate() const { return _barChangeRate; }
    // Radial: counter-clockwise instead. Bar: grows from the mirrored midpoint.
    void setReverseDirection(bool reverse) { _reverseDirection = reverse; }
    bool isReverseDirection() const { return _reverseDirection; }

    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

    ~ProgressTimer() override;

protected:
    ProgressTimer();

    // Fills _shape with the visible polygon (fractions of the picture), as a triangle fan
    // around its first point.
    void buildBarShape();
    void buildRadialShape();

    Sprite* _sprite = nullptr; // retained
    Type _type = Type::Radial;
    float _percentage = 0;
    Point _midpoint{0.5f, 0.5f};
    Point _barChangeRate{1, 1};
    bool _reverseDirection = false;

    std::vector<Point> _shape;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
};

} // namespace sw
