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

RoutePoint::RoutePoint(RoutePoint&& other) noexcept : RoutePoint(static_cast<const RoutePoint&>(other)) {
    other.setDynamicPoint(nullptr);
}

RoutePoint& RoutePoint::operator=(RoutePoint&& other) noexcept {
    if (this != &other) {
        *this = static_cast<const RoutePoint&>(other);
        other.setDynamicPoint(nullptr);
    }
    return *this;
}

// clang-format off
Point RoutePoint::getDynamic() const {
    SW_ASSERT(isDynamic());
    return _dynamicPoint ? *_dynamicPoint : position;
}
// clang-format on

} // namespace sw
