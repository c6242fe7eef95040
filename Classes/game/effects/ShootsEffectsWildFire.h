#pragma once

#include "IntrusivePtr.h"
#include "base/Geometry.h"
#include "nodes/Node.h"

namespace sw {

class FireGroove;
class Unit;

// A stream of fire from the shooter (plus an offset) to the target's head: a FireGroove at
// the start, aimed at the end and reaching it, emitting for `duration`. The holder removes
// itself a second after the stream stops, once the last flames have burnt out.
class ShootsEffectsWildFire : public Node {
public:
    using Pointer = IntrusivePtr<ShootsEffectsWildFire>;
    static constexpr int kZOrder = 1000;
    static constexpr float kGlobalZOrder = 1;
    // Points of reach per unit of the stream's life factor.
    static constexpr float kReach = 120;
    static constexpr float kAfterglow = 1;

    static Pointer create(Unit& shooter, Unit& target, const Point& offset, float duration);
    using Node::init;
    bool init(Unit& shooter, Unit& target, const Point& offset, float duration);

    // The stream from a to b: its angle, counter-clockwise from +x, and its life factor.
    static float streamAngle(const Point& a, const Point& b);
    static float streamLifeFactor(const Point& a, const Point& b);

    FireGroove* getGroove() const { return _groove.ptr(); }

    ShootsEffectsWildFire() = default;

private:
    IntrusivePtr<FireGroove> _groove;
};

} // namespace sw
