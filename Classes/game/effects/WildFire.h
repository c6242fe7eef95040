#pragma once

#include "IntrusivePtr.h"
#include "base/Geometry.h"
#include "game/effects/Fire.h"
#include "nodes/Node.h"

namespace sw {

// A burning place of the level: a stream of flame and a patch of fire beside a reference node,
// for one of the four diagonal directions. The holder, added with them, removes both emitters
// and itself after kLifetime.
class WildFire : public Node {
public:
    using Pointer = IntrusivePtr<WildFire>;
    static constexpr float kLifetime = 10;
    static constexpr float kCircleGlobalZOrder = -1;

    // Each adds its emitters and the holder to `parent`, placed from `reference`'s position and
    // drawing order.
    static Pointer create45(Node& reference, Node& parent);
    static Pointer create135(Node& reference, Node& parent);
    static Pointer create225(Node& reference, Node& parent);
    static Pointer create315(Node& reference, Node& parent);
    // A steady flame on the node.
    static Fire::Pointer createFire(Node& node);

    // Removes both emitters and the holder.
    void clear();

    FireGroove* getGroove() const { return _groove.ptr(); }
    FireCircle* getCircle() const { return _circle.ptr(); }

    // One composition: where the stream and the patch go, relative to the reference, and how
    // they burn. Orders are relative to the reference's drawing order.
    struct Layout {
        Point grooveOffset;
        float grooveAngle;
        float grooveLifeFactor;
        float grooveTime;
        int grooveOrder;
        Point circleOffset;
        float circleDelay;
        float circleGrowTime;
        float circleTime;
        Point circleTravel;
        int circleOrder;
    };
    static const Layout kLayout45;
    static const Layout kLayout135;
    static const Layout kLayout225;
    static const Layout kLayout315;

    static Pointer create(const Layout& layout, Node& reference, Node& parent);
    using Node::init;
    bool init(const Layout& layout, Node& reference, Node& parent);

    WildFire() = default;

private:
    FireGroove::Pointer _groove;
    FireCircle::Pointer _circle;
};

} // namespace sw
