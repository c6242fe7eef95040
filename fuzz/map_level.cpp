#include "FuzzSupport.h"
#include "sw-map/MapLevel.h"
#include "sw-map/RoadLayer.h"

#include <cmath>
#include <string>

// Arbitrary bytes as a level file for the map painter: a file it takes has only finite
// coordinates and lanes of two points or more, and the road layer drawn from it holds no
// number the rasteriser cannot read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sw::fuzz::scratchDirectory();
    const std::string text(reinterpret_cast<const char*>(data), size);
    sw::tools::MapLevel level;
    std::string error;
    if (!sw::tools::readMapLevel(text, "level.xml", level, &error)) {
        if (error.rfind("level.xml: ", 0) != 0)
            __builtin_trap();
        return 0;
    }
    for (const sw::tools::MapRoute& route : level.routes) {
        if (route.main().size() < 2)
            __builtin_trap();
        for (const auto& lane : route.lanes) {
            if (lane.size() == 1)
                __builtin_trap();
            for (const sw::Point& p : lane)
                if (!std::isfinite(p.x) || !std::isfinite(p.y))
                    __builtin_trap();
        }
        const float width = sw::tools::roadWidth(route);
        if (!(width >= 44 && width <= 150))
            __builtin_trap();
    }
    const std::string svg = sw::tools::roadLayerSvg(level, 1366, 768);
    if (svg.find("nan") != std::string::npos || svg.find("inf") != std::string::npos)
        __builtin_trap();
    sw::tools::padsOnRoads(level);
    return 0;
}
