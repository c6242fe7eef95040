/*
 * Sets a place beside a reference node on fire for a limited time. Each direction picks a layout,
 * from which init builds a stream and a patch and hands them to the parent, next to the holder
 * rather than under it. The holder keeps references to both, so that its timer, or an earlier call
 * to clear, can take all three away together.
 */
#include "game/effects/WildFire.h"

#include "actions/DelayTime.h"
#include "actions/InstantActions.h"
#include "actions/Sequence.h"
#include "game/effects/ShootsEffects.h"

namespace sw {

namespace {

constexpr Point kFirePosition(70, 102);
constexpr int kFireOrder = 101;

} // namespace

// Values follow the field order of Layout. The layouts mirror in pairs: 135 is 45 with the x
// values negated and the angle reflected, -60 becoming -120; 225 and 315 pair up likewise, with
// 210 and -30.
const WildFire::Layout WildFire::kLayout45{{-3, 32}, -60, 1, 4, 1, {40, -50}, 2, 2, 7, {80, -40}, -1000};
const WildFire::Layout WildFire::kLayout135{{3, 32}, -120, 1, 4, 1, {-40, -50}, 2, 2, 7, {-80, -40}, -1000};
// Here the stream too is ordered 1000 below the reference, whereas for 45 and 135 it lies one step
// above it.
const WildFire::Layout WildFire::kLayout225{{3, 32}, 210, 0.5f, 4,         -1000, {-40, 0},
                                            1,       2,   7,    {-80, 40}, -1000};
const WildFire::Layout WildFire::kLayout315{{-3, 32}, -30, 0.5f, 4, -1000, {40, 0}, 1, 2, 7, {80, 40}, -1000};

WildFire::Pointer WildFire::create45(Node& reference, Node& parent) {
    return create(kLayout45, reference, parent);
}

WildFire::Pointer WildFire::create135(Node& reference, Node& parent) {
    return create(kLayout135, reference, parent);
}

WildFire::Pointer WildFire::create225(Node& reference, Node& parent) {
    return create(kLayout225, reference, parent);
}

WildFire::Pointer WildFire::create315(Node& reference, Node& parent) {
    return create(kLayout315, reference, parent);
}

WildFire::Pointer WildFire::create(const Layout& layout, Node& reference, Node& parent) {
    return makeAndInit<WildFire>(layout, reference, parent);
}

bool WildFire::init(const Layout& layout, Node& reference, Node& parent) {
    if (!Node::init()) {
        return false;
    }
    const Point p = reference.getPosition();
    const int z = reference.getLocalZOrder();
    _groove = FireGroove::create(layout.grooveAngle, layout.grooveLifeFactor, layout.grooveTime);
    _circle =
        FireCircle::create(layout.circleDelay, layout.circleGrowTime, layout.circleTime, layout.circleTravel);
    // Both emitters are checked before either is added, so a failure leaves the parent unchanged.
    if (!_groove || !_circle) {
        return false;
    }
    _groove->setPosition(p + layout.grooveOffset);
    _circle->setPosition(p + layout.circleOffset);
    _circle->setGlobalZOrder(kCircleGlobalZOrder);
    // As siblings of the reference the emitters can be ordered around it, one above and one below,
    // but removing the holder alone would leave them burning.
    parent.addChild(_groove.ptr(), z + layout.grooveOrder);
    parent.addChild(_circle.ptr(), z + layout.circleOrder);
    parent.addChild(this);
    runAction(Sequence::create({DelayTime::create(kLifetime), CallFunc::create([this] { clear(); })}));
    return true;
}

// The pointers are reset after removal, so a repeated call skips the emitters. The holder goes
// last, once its members are no longer needed.
void WildFire::clear() {
    if (_groove) {
        _groove->removeFromParent();
        _groove = nullptr;
    }
    if (_circle) {
        _circle->removeFromParent();
        _circle = nullptr;
    }
    removeEffectNode(*this);
}

// The position is fixed in the node's own coordinates. No holder or timer is attached, so this
// flame is not subject to kLifetime; the result is null when no fire could be made.
Fire::Pointer WildFire::createFire(Node& node) {
    Fire::Pointer fire = Fire::create();
    if (fire) {
        fire->setPosition(kFirePosition);
        node.addChild(fire.ptr(), kFireOrder);
    }
    return fire;
}

} // namespace sw
