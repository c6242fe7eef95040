/*
 * Recolours a unit each frame from the state of its effects, with the three element colours read
 * from its description.
 */
#include "game/unit/UnitWithFadeEffects.h"

#include "common.h"

namespace sw {

bool UnitWithFadeEffects::init(const std::string& directory, const std::string& file) {
    if (!Unit::init(directory, file)) {
        return false;
    }
    // Without cascading, the colour set in update would stay on this node and not reach its
    // children.
    setCascadeColorEnabled(true);
    return true;
}

bool UnitWithFadeEffects::setProperty(const std::string& name, const std::string& value) {
    if (name == "color_fire") {
        _tint.setFireColor(strToColor3B(value));
    } else if (name == "color_ice") {
        _tint.setIceColor(strToColor3B(value));
    } else if (name == "color_electro") {
        _tint.setElectroColor(strToColor3B(value));
    } else {
        return Unit::setProperty(name, value);
    }
    return true;
}

void UnitWithFadeEffects::update(float dt) {
    // The unit's frame runs first, so the tint reads the effects as this frame left them.
    Unit::update(dt);
    setColor(_tint.update(dt, getEffect()));
}

} // namespace sw
