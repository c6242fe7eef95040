/*
 * Shows a short splash near a target that has been hit. The target is read only during init, so
 * the splash stays where it began even if the target moves on, and its own action sequence ends
 * it.
 */
#include "game/effects/ShootsEffectsSplash.h"

#include "ImageManager.h"
#include "actions/Animate.h"
#include "actions/DelayTime.h"
#include "actions/InstantActions.h"
#include "actions/Sequence.h"
#include "game/unit/Unit.h"
#include "media/Animation.h"

#include <cstdio>

namespace sw {

ShootsEffectsSplash::Pointer ShootsEffectsSplash::create(Unit& target) {
    return makeAndInit<ShootsEffectsSplash>(target);
}

std::vector<std::string> ShootsEffectsSplash::frames() {
    std::vector<std::string> names;
    for (int i = 1; i <= 11; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "splash::splash1_%04d.png", i);
        names.emplace_back(name);
    }
    return names;
}

bool ShootsEffectsSplash::init(Unit& target) {
    if (!Sprite::init()) {
        return false;
    }
    const float r1 = random(-1, 1);
    const float r2 = random(-1, 1);
    // With both factors between -1 and 1, the splash lands up to 25 to either side and up to 8 (12
    // / 1.5) above or below the target's position.
    setPosition(target.getPosition() + Point(25 * r1, 12 * r2 / 1.5f));
    Action* play = nullptr;
    if (IntrusivePtr<Animation> animation = createAnimation(frames(), kDuration)) {
        // The first frame is set by hand so that the sprite has a picture before the animation
        // takes its first step.
        setSpriteFrame(animation->getFrames().front());
        play = Animate::create(animation);
    } else {
        play = DelayTime::create(kDuration);
    }
    runAction(Sequence::create({play, RemoveSelf::create()}));
    return true;
}

} // namespace sw
