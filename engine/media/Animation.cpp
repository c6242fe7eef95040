/*
 * Builds a frame list whose entries are each retained once when added and released once in the
 * destructor; the factory goes through the same setters as later callers, so their checks apply to
 * both.
 */
#include "media/Animation.h"

#include "base/Macros.h"
#include "base/RefHelpers.h"
#include "media/SpriteFrame.h"

namespace sw {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    auto* animation = new Animation();
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    for (SpriteFrame* frame : frames) {
        animation->addSpriteFrame(frame);
    }
    return autoreleased(animation);
}

Animation::~Animation() {
    for (SpriteFrame* frame : _frames) {
        frame->release();
    }
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) {
        frame->retain();
        _frames.push_back(frame);
    }
}

void Animation::setDelayPerUnit(float delay) {
    SW_ASSERT(delay >= 0);
    _delayPerUnit = delay;
}

void Animation::setLoops(unsigned loops) {
    SW_ASSERT(loops >= 1);
    _loops = loops;
}

// With 4 frames, a delay of 0.1 and 2 loops this is 0.8 seconds; without frames it is 0.
float Animation::getDuration() const {
    return float(_frames.size()) * _delayPerUnit * float(_loops);
}

} // namespace sw
