#pragma once

#include "IntrusivePtr.h"
#include "base/Geometry.h"
#include "nodes/Sprite.h"

#include <array>

namespace sw {

class Unit;

// A red beam from the shooter's lens to the target: the one-point square stretched to
// (length, 2) from its left middle, fading in to half opacity and out again, then removed.
class ShootsEffectsLaser : public Sprite {
public:
    using Pointer = IntrusivePtr<ShootsEffectsLaser>;
    static constexpr float kFadeTime = 0.1f;
    static constexpr uint8_t kOpacity = 128;
    static constexpr float kWidth = 2;
    // Where the beam ends above the target's position.
    static constexpr float kTargetHeight = 20;

    // `positions` are the lens offsets for the facings 45°, 135°, 225° and 315°.
    static Pointer create(Unit& shooter, Unit& target, const std::array<Point, 4>& positions);
    using Sprite::init;
    bool init(Unit& shooter, Unit& target, const std::array<Point, 4>& positions);

    // The index of the lens for a facing: 0…3 for 45°, 135°, 225°, 315°, 0 for any other.
    static std::size_t lensIndex(unsigned facing);

    ShootsEffectsLaser() = default;
};

} // namespace sw
