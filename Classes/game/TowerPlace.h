#pragma once

#include "IntrusivePtr.h"
#include "NodeExt.h"
#include "nodes/Sprite.h"
#include "support/support.h"

#include <string>

namespace sw {

// A spot of the map where a tower may stand. The board reads and changes places (building
// takes one away, a sale leaves one, digging activates one), so the place lives with the
// battle model and needs nothing of the screens. Its position is the node's position and its
// name, which tutorial events carry, the node's name.
class TowerPlace : public Sprite, public NodeExt {
public:
    using Pointer = IntrusivePtr<TowerPlace>;

    static Pointer create(const Point& position, bool active = true, float rateRadius = 1.f,
                          const std::string& name = {}) {
        return makeAndInit<TowerPlace>(position, active, rateRadius, name);
    }
    // The place a level file or a sale describes.
    static Pointer create(const TowerPlaseDef& definition) {
        return create(definition.position, definition.active, definition.radiusRate, definition.name);
    }

    TowerPlace() = default;

    using NodeExt::load;
    using NodeExt::setProperty;
    bool init() override { return Sprite::init() && NodeExt::init(); }
    bool init(const Point& position, bool active, float rateRadius, const std::string& name);

    // An inactive place takes no tower until it is dug.
    bool getActive() const { return _active; }
    // Only an inactive place changes: digging is the one way to make it active.
    void setActive(bool active);
    // The factor on the range of a tower built here.
    float getRateRadius() const { return _rateRadius; }
    void setRateRadius(float rate) { _rateRadius = rate; }
    // Kept for the place; nothing charges it.
    unsigned getCost() const { return _cost; }
    void setCost(unsigned cost) { _cost = cost; }

private:
    bool _active = true;
    float _rateRadius = 1.f;
    unsigned _cost = 0;
};

} // namespace sw
