/*
 * Sets up a tower place from its position, state, range factor and name, and lets an inactive one
 * change state later.
 */
#include "game/TowerPlace.h"

#include "base/Macros.h"

namespace sw {

bool TowerPlace::init(const Point& position, bool active, float rateRadius, const std::string& name) {
    if (!init()) {
        return false;
    }
    setPosition(position);
    _active = active;
    _rateRadius = rateRadius;
    setName(name);
    return true;
}

void TowerPlace::setActive(bool active) {
    SW_ASSERT(_active == false);
    _active = active;
}

} // namespace sw
