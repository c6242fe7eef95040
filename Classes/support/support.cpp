#include "support/support.h"

#include "base/Macros.h"

namespace sw {

UnitLayer strToUnitLayer(const std::string& text) {
    if (text == "sky") {
        return UnitLayerSky;
    }
    if (text == "sea") {
        return UnitLayerSea;
    }
    if (text == "any") {
        return UnitLayerAny;
    }
    return UnitLayerEarth;
}

std::string unitLayerToStr(UnitLayer layer) {
    switch (layer) {
    case UnitLayerEarth:
        return "earth";
    case UnitLayerSky:
        return "sky";
    case UnitLayerSea:
        return "sea";
    case UnitLayerAny:
        return "any";
    }
    SW_ASSERT(0);
    return {};
}

} // namespace sw
