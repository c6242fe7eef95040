#pragma once

#include <string>

namespace sw {

// The plane a unit or a route lives in. `any` is meaningful only in a list of allowed target
// layers, where it matches every layer.
enum UnitLayer : int {
    UnitLayerEarth = 0,
    UnitLayerSky = 1,
    UnitLayerSea = 2,
    UnitLayerAny = 3,
};

// "earth", "sky", "sea", "any"; any other text, the empty text included, reads as earth.
UnitLayer strToUnitLayer(const std::string& text);
// The inverse for the four layers; any other value is a programming error.
std::string unitLayerToStr(UnitLayer layer);

} // namespace sw
