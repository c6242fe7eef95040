/*
 * Turns interval progress into a frame index and pushes that frame to the sprite.
 * startWithTarget() resolves the sprite and forgets the last shown index; update() then touches
 * the sprite only when the index changes. The animation stays retained from construction to
 * destruction.
 */
#include "actions/Animate.h"

#include "base/Macros.h"
#include "base/RefHelpers.h"
#include "media/Animation.h"
#include "nodes/Sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sw {

Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), _animation(animation) {
    _animation->retain();
}

Animate::~Animate() {
    _animation->release();
}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        return nullptr;
    }
    return autoreleased(new Animate(animation));
}

Animate* Animate::clone() const {
    // The copy shares the same Animation object; only the run state is separate.
    return create(_animation);
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames(_animation->getFrames().rbegin(), _animation->getFrames().rend());
    return create(Animation::create(frames, _animation->getDelayPerUnit(), _animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    SW_CONTENT_ERROR(_sprite != nullptr);
    // No frame has index -1, so the first update of every run sets its frame.
    _shownIndex = -1;
}

void Animate::update(float t) {
    const std::vector<SpriteFrame*>& frames = _animation->getFrames();
    const auto count = int(frames.size());
    const int total = count * int(_animation->getLoops());
    // An empty animation must leave here, or the modulo below would divide by zero.
    if (!_sprite || total == 0) {
        return;
    }
    // Frame k of the whole run is shown from k/total to (k+1)/total; the end shows the last.
    const int step = std::clamp(int(std::floor(t * float(total))), 0, total - 1);
    // With 4 frames and 2 loops, t = 0.6 gives step 4, which is frame 0 of the second loop.
    const int index = step % count;
    if (index != _shownIndex) {
        _sprite->setSpriteFrame(frames[std::size_t(index)]);
        _shownIndex = index;
    }
}

} // namespace sw
