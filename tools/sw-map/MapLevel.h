#pragma once

#include "base/Geometry.h"

#include <array>
#include <string>
#include <vector>

namespace sw::tools {

// What the map picture needs from a level file: the routes' lanes and the tower places, in
// design points (y up, origin at the picture's lower-left corner), as the game reads them.
enum class RouteLayer { earth, sky, sea };

struct MapRoute {
    int key = 0;
    RouteLayer layer = RouteLayer::earth;
    std::string path; // the route element's path, for messages
    // main, left, right; a lane the file leaves out is empty, every other has two points or more.
    std::array<std::vector<Point>, 3> lanes;

    const std::vector<Point>& main() const { return lanes[0]; }
};

struct MapPlace {
    Point position;
    std::string path;
};

struct MapLevel {
    std::vector<MapRoute> routes;
    std::vector<MapPlace> places;
};

// Reads a level document from `text`. False on a document that does not parse, a "type"
// that is none of earth, sky and sea, a coordinate that is not a finite number within
// 100 000 points, a route without a main lane or a lane of one point; `error` then says
// what is wrong and where ("<fileName>: /level/routes/route[2]/main: ...").
bool readMapLevel(const std::string& text, const std::string& fileName, MapLevel& out, std::string* error);

} // namespace sw::tools
