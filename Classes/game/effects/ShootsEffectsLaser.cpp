/*
 * Shows a laser shot as a single stretched sprite. init() picks the lens offset for the shooter's
 * facing, then places, scales and turns the sprite once, so the beam does not follow units that
 * move afterwards. The action it starts does the fading and the removal.
 */
#include "game/effects/ShootsEffectsLaser.h"

#include "GeometryUtils.h"
#include "ResourceNames.h"
#include "actions/ColorActions.h"
#include "actions/InstantActions.h"
#include "actions/Sequence.h"
#include "base/Macros.h"
#include "game/unit/Unit.h"

namespace sw {

ShootsEffectsLaser::Pointer ShootsEffectsLaser::create(Unit& shooter, Unit& target,
                                                       const std::array<Point, 4>& positions) {
    return makeAndInit<ShootsEffectsLaser>(shooter, target, positions);
}

std::size_t ShootsEffectsLaser::lensIndex(unsigned facing) {
    switch (facing) {
    case 135:
        return 1;
    case 225:
        return 2;
    case 315:
        return 3;
    default:
        return 0;
    }
}

bool ShootsEffectsLaser::init(Unit& shooter, Unit& target, const std::array<Point, 4>& positions) {
    if (!Sprite::init()) {
        return false;
    }
    // Without the square the beam stays an empty sprite: it keeps its timing and shows nothing.
    const bool square = setTexture(kPathSpriteSquare);
    static_cast<void>(SW_CONTENT_ERROR_AT(square, kPathSpriteSquare, ""));
    const Point start = shooter.getPosition() + positions[lensIndex(shooter.getMover().getCurrentAngle())];
    const Point end = target.getPosition() + Point(0, kTargetHeight);
    // With the anchor at the middle of the left edge, stretching and turning both pivot on the
    // lens.
    setAnchorPoint(Point(0, 0.5f));
    setPosition(start);
    setColor(Color3B(255, 0, 0));
    // The picture is one point wide, so the scale equals the length: a distance of 150 gives (150,
    // 2).
    setScale(start.distance(end), kWidth);
    setRotation(getDirectionByVector(end - start));
    setOpacity(0);
    runAction(Sequence::create(
        {FadeTo::create(kFadeTime, kOpacity), FadeTo::create(kFadeTime, 0), RemoveSelf::create()}));
    return true;
}

} // namespace sw
