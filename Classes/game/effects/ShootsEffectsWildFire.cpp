/*
 * Shoots a stream of fire from one unit towards another. Angle and reach are worked out once in
 * init from where both units stand then, so the stream does not follow them afterwards. The flames
 * are a child of the holder and leave the scene with it when its timed sequence ends.
 */
#include "game/effects/ShootsEffectsWildFire.h"

#include "GeometryUtils.h"
#include "ParamCollection.h"
#include "actions/DelayTime.h"
#include "actions/InstantActions.h"
#include "actions/Sequence.h"
#include "common.h"
#include "game/effects/Fire.h"
#include "game/unit/Unit.h"

namespace sw {

ShootsEffectsWildFire::Pointer ShootsEffectsWildFire::create(Unit& shooter, Unit& target, const Point& offset,
                                                             float duration) {
    return makeAndInit<ShootsEffectsWildFire>(shooter, target, offset, duration);
}

float ShootsEffectsWildFire::streamAngle(const Point& a, const Point& b) {
    const Point d = b - a;
    // Directions turn clockwise; the emitter's angle turns the other way.
    return getDirectionByVector(Point(d.x, -d.y));
}

float ShootsEffectsWildFire::streamLifeFactor(const Point& a, const Point& b) {
    // The factor grows linearly with distance: 60 gives 0.5 and 240 gives 2.
    return a.distance(b) / kReach;
}

bool ShootsEffectsWildFire::init(Unit& shooter, Unit& target, const Point& offset, float duration) {
    if (!Node::init()) {
        return false;
    }
    const Point a = shooter.getPosition() + offset;
    const Point b = target.getPosition() + strToPoint(target.getParamCollection().get("head"));
    _groove = FireGroove::create(streamAngle(a, b), streamLifeFactor(a, b), duration);
    if (!_groove) {
        return false;
    }
    // The start point is set on the child while the holder's own position stays untouched; moving
    // the holder would shift the stream away from the shooter.
    _groove->setPosition(a);
    // Drawing order is per node here, so the flames carry the holder's order themselves.
    _groove->setGlobalZOrder(kGlobalZOrder);
    addChild(_groove.ptr());
    setLocalZOrder(kZOrder);
    setGlobalZOrder(kGlobalZOrder);
    runAction(Sequence::create({DelayTime::create(duration + kAfterglow), RemoveSelf::create()}));
    return true;
}

} // namespace sw
