#pragma once

#include "IntrusivePtr.h"
#include "base/Geometry.h"
#include "game/unit/Unit.h"
#include "nodes/Sprite.h"

#include <string>
#include <vector>

namespace sw {

// A lightning beam from the shooter (plus an offset) to the target, looping its arc frames for
// its lifetime. Every frame it follows both units; it goes at the end of its lifetime, or
// earlier when the target has left its parent or has no health left.
class ShootsEffectsLighting : public Sprite {
public:
    using Pointer = IntrusivePtr<ShootsEffectsLighting>;
    static constexpr float kLifetime = 0.25f;
    static constexpr int kZOrder = 9999;

    // Null when the beam would go at once.
    static Pointer create(Unit& shooter, Unit& target, const Point& offset);
    using Sprite::init;
    bool init(Unit& shooter, Unit& target, const Point& offset);

    // The short arcs "tesla_lighting::s1.png" … "s5.png" when distance ÷ radius ≤ 0.5, else
    // the long arcs "1.png" … "7.png" and "9.png" … "12.png".
    static std::vector<std::string> frames(float distance, float radius);

    void update(float dt) override;

    ShootsEffectsLighting() = default;

private:
    bool isOver() const;
    // Follows the units; false when the beam has gone.
    bool refresh();

    Unit::Pointer _shooter;
    Unit::Pointer _target;
    Point _offset;
    float _elapsed = 0;
};

} // namespace sw
