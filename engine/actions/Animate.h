#pragma once

#include "actions/ActionInterval.h"

namespace sw {

class Animation;
class Sprite;

// Shows the frames of an animation on a sprite, each for the animation's delay, as many
// times as it loops: the duration is frames × delay × loops. On a target that is not a
// sprite it does nothing (a content error, logged once per start).
class Animate : public ActionInterval {
public:
    // Null for a null animation.
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    // The frames in reverse order, same delay and loops.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    Animation* getAnimation() const { return _animation; }

    ~Animate() override;

private:
    explicit Animate(Animation* animation);

    Animation* _animation; // retained
    Sprite* _sprite = nullptr;
    int _shownIndex = -1;
};

} // namespace sw
