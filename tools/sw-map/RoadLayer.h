#pragma once

#include "sw-map/MapLevel.h"

#include <string>
#include <vector>

namespace sw::tools {

// How wide a route's band is drawn: the spread of its side lanes around the main lane plus
// room for a body on each outer lane; a route without side lanes gets the narrowest band.
float roadWidth(const MapRoute& route);

// The main lane in picture coordinates (y down, `pictureHeight` flips it), each end carried
// on past the picture's edge when the lane leaves through it within reach, so a road that
// comes in from outside meets the border instead of stopping short of it.
std::vector<Point> roadLine(const MapRoute& route, float pictureWidth, float pictureHeight);

// An SVG path through `line` whose corners are rounded off by quadratic curves, kept short
// enough that the curve stays within a few points of the corner the creeps walk round.
std::string smoothPath(const std::vector<Point>& line, float cornerReach);

// The SVG elements drawn over the terrain: rivers for sea routes, roads for earth routes,
// faint flight marks for sky routes, then a stone pad on every tower place. Elements of
// one kind are drawn for all routes before the next kind, so crossing roads merge.
std::string roadLayerSvg(const MapLevel& level, float pictureWidth, float pictureHeight);

// Tower places whose pad overlaps an earth or sea route's band: "<place path> lies on the
// road of route <key>", one line each.
std::vector<std::string> padsOnRoads(const MapLevel& level);

inline constexpr float kPadDiameter = 70;

} // namespace sw::tools
