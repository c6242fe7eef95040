#pragma once

#include "IntrusivePtr.h"
#include "nodes/Sprite.h"

#include <string>
#include <vector>

namespace sw {

class Unit;

// The impact splash of a hit: a sprite beside the target playing the splash frames once, then
// removed. Without its frames it shows nothing and still goes after its time.
class ShootsEffectsSplash : public Sprite {
public:
    using Pointer = IntrusivePtr<ShootsEffectsSplash>;
    static constexpr float kDuration = 0.5f;

    static Pointer create(Unit& target);
    using Sprite::init;
    bool init(Unit& target);

    // "splash::splash1_0001.png" … "splash::splash1_0011.png".
    static std::vector<std::string> frames();

    ShootsEffectsSplash() = default;
};

} // namespace sw
