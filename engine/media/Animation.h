#pragma once

#include "base/Ref.h"

#include <vector>

namespace sw {

class SpriteFrame;

// An ordered list of frames shown `delayPerUnit` seconds each, played `loops` times.
class Animation : public Ref {
public:
    // Autoreleased; retains the frames and skips null ones (frames that failed to load).
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);

    const std::vector<SpriteFrame*>& getFrames() const { return _frames; }
    void addSpriteFrame(SpriteFrame* frame);
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delay);
    unsigned getLoops() const { return _loops; }
    void setLoops(unsigned loops);
    // count × delay × loops.
    float getDuration() const;

    ~Animation() override;

private:
    Animation() = default;

    std::vector<SpriteFrame*> _frames;
    float _delayPerUnit = 0;
    unsigned _loops = 1;
};

} // namespace sw
