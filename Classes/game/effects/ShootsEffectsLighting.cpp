/*
 * Shows an animated electric beam that follows its two units. init() chooses the arc pictures by
 * distance and calls refresh() for the first placement; update() then adds the time and calls
 * refresh() each frame. Once isOver() holds, refresh() lets go of both units and removes the node.
 */
#include "game/effects/ShootsEffectsLighting.h"

#include "GeometryUtils.h"
#include "ImageManager.h"
#include "actions/Animate.h"
#include "actions/Repeat.h"
#include "game/effects/ShootsEffects.h"
#include "media/Animation.h"

namespace sw {

ShootsEffectsLighting::Pointer ShootsEffectsLighting::create(Unit& shooter, Unit& target,
                                                             const Point& offset) {
    return makeAndInit<ShootsEffectsLighting>(shooter, target, offset);
}

std::vector<std::string> ShootsEffectsLighting::frames(float distance, float radius) {
    const std::string atlas = "tesla_lighting::";
    std::vector<std::string> names;
    // With a radius of 200, a distance of 100 still takes the five short arcs, while 101 takes the
    // eleven long ones. The choice is made once, in init().
    if (distance / radius <= 0.5f) {
        for (int i = 1; i <= 5; ++i) {
            names.push_back(atlas + "s" + std::to_string(i) + ".png");
        }
        return names;
    }
    for (int i = 1; i <= 12; ++i) {
        // The long set has no arc 8.
        if (i != 8) {
            names.push_back(atlas + std::to_string(i) + ".png");
        }
    }
    return names;
}

bool ShootsEffectsLighting::init(Unit& shooter, Unit& target, const Point& offset) {
    if (!Sprite::init()) {
        return false;
    }
    _shooter = &shooter;
    _target = &target;
    _offset = offset;
    setAnchorPoint(Point(0, 0.5f));
    setBlendFunc(BlendFunc::ADDITIVE);
    setLocalZOrder(kZOrder);
    // Checked before the animation starts: a running action would keep a beam never shown.
    if (isOver()) {
        return false;
    }
    const Point origin = shooter.getPosition() + offset;
    const float distance = origin.distance(target.getPosition());
    if (IntrusivePtr<Animation> animation =
            createAnimation(frames(distance, shooter.getRadius()), kLifetime)) {
        setSpriteFrame(animation->getFrames().front());
        runAction(RepeatForever::create(Animate::create(animation)));
    }
    // Places the beam before it is first drawn, and fails init() if it is already over.
    if (!refresh()) {
        return false;
    }
    scheduleUpdate();
    return true;
}

// Reads the target, which refresh() clears when the beam ends, so it needs a beam that is still
// live.
bool ShootsEffectsLighting::isOver() const {
    return _elapsed >= kLifetime || !_target->getParent() || _target->getCurrentHealth() <= 0;
}

bool ShootsEffectsLighting::refresh() {
    if (isOver()) {
        _shooter = nullptr;
        _target = nullptr;
        removeEffectNode(*this);
        return false;
    }
    const Point origin = _shooter->getPosition() + _offset;
    const Point toTarget = _target->getPosition() - origin;
    const float length = toTarget.length();
    setPosition(origin);
    setRotation(getDirectionByVector(toTarget));
    // Shorter than a point, the beam's thickness (width ÷ length) would blow up: it shows
    // nothing this frame.
    setVisible(length >= 1);
    const float width = getContentSize().width;
    // Without its frames the beam has no width and shows nothing anyway.
    if (length >= 1 && width > 0) {
        // The thickness changes inversely to the length: a picture 100 wide over 200 points is
        // scaled by 2 along and 0.5 across, and over 50 points by 0.5 and 2.
        setScale(length / width, width / length);
    }
    return true;
}

void ShootsEffectsLighting::update(float dt) {
    // Time is added first, so the beam goes in the very frame that reaches kLifetime.
    _elapsed += dt;
    refresh();
}

} // namespace sw
