#pragma once

#include "base/Geometry.h"

namespace pugi {
class xml_node;
}

namespace sw {

// Anchors of a unit's elemental marks, from the attributes of "extraproperties".
struct UnitExtra {
    Point electroPosition;
    float electroScale = 1;
    Point firePosition;
    float fireScale = 1;

    // "electro_pos", "electro_scale", "fire_pos", "fire_scale"; an attribute left out keeps
    // the value.
    void load(const pugi::xml_node& element);
};

} // namespace sw
