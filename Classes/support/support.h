#pragma once

#include <string>

namespace sw {

// The plane a unit or a route lives in. `any` is meaningful only in a list of allowed target
// layers, where it matches every layer.
enum class UnitLayer : int {
    earth = 0,
    sky = 1,
    sea = 2,
    any = 3,
};

// "earth", "sky", "sea", "any"; any other text, the empty text included, reads as earth.
UnitLayer strToUnitLayer(const std::string& text);
// The inverse for the four layers; any other value is a programming error.
std::string unitLayerToStr(UnitLayer layer);

} // namespace sw
