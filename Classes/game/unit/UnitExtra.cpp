/*
 * Overwrites only the anchors whose attributes are present, so loading a second element on top of
 * a first changes just what it names: with "fire_scale" alone, the other three values stay.
 */
#include "game/unit/UnitExtra.h"

#include "common.h"

#include <pugixml.hpp>

namespace sw {

void UnitExtra::load(const pugi::xml_node& element) {
    if (const pugi::xml_attribute a = element.attribute("electro_pos")) {
        electroPosition = strToPoint(a.as_string());
    }
    if (const pugi::xml_attribute a = element.attribute("electro_scale")) {
        electroScale = strToFloat(a.as_string());
    }
    if (const pugi::xml_attribute a = element.attribute("fire_pos")) {
        firePosition = strToPoint(a.as_string());
    }
    if (const pugi::xml_attribute a = element.attribute("fire_scale")) {
        fireScale = strToFloat(a.as_string());
    }
}

} // namespace sw
