#include "support/support.h"

#include "base/Macros.h"

namespace sw {

UnitLayer strToUnitLayer(const std::string& text) {
    if (text == "sky") {
        return UnitLayer::sky;
    }
    if (text == "sea") {
        return UnitLayer::sea;
    }
    if (text == "any") {
        return UnitLayer::any;
    }
    return UnitLayer::earth;
}

std::string unitLayerToStr(UnitLayer layer) {
    switch (layer) {
    case UnitLayer::earth:
        return "earth";
    case UnitLayer::sky:
        return "sky";
    case UnitLayer::sea:
        return "sea";
    case UnitLayer::any:
        return "any";
    }
    SW_ASSERT(0);
    return {};
}

} // namespace sw
