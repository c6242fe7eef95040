#include "sw-map/RoadLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sw::tools {

namespace {

// Room for a body on each outer lane, and the narrowest and widest band.
constexpr float kLaneRoom = 30;
constexpr float kNarrowest = 44;
constexpr float kWidestSpread = 60;
// An end this close to the border (along its direction) is carried on past it.
constexpr float kEdgeReach = 200;
constexpr float kPastEdge = 60;
// A side lane's own band, so a lane that strays from the main one stays on the road.
constexpr float kSideBand = 30;

float distanceToSegment(Point p, Point a, Point b) {
    const Point ab = b - a;
    const float length2 = ab.lengthSquared();
    const float t = length2 > 0 ? std::clamp((p - a).dot(ab) / length2, 0.0f, 1.0f) : 0.0f;
    return p.distance(a + ab * t);
}

float distanceToLine(Point p, const std::vector<Point>& line) {
    float best = line.empty() ? 0 : p.distance(line[0]);
    for (std::size_t i = 1; i < line.size(); ++i) {
        best = std::min(best, distanceToSegment(p, line[i - 1], line[i]));
    }
    return best;
}

std::vector<Point> withoutRepeats(const std::vector<Point>& line) {
    std::vector<Point> out;
    for (const Point& p : line) {
        if (out.empty() || out.back().distance(p) > 0.01f) {
            out.push_back(p);
        }
    }
    return out;
}

// How far along `direction` from `p` (inside the box) the box is left; infinity when never.
float exitDistance(Point p, Point direction, float width, float height) {
    float t = INFINITY;
    if (direction.x > 0) {
        t = std::min(t, (width - p.x) / direction.x);
    } else if (direction.x < 0) {
        t = std::min(t, -p.x / direction.x);
    }
    if (direction.y > 0) {
        t = std::min(t, (height - p.y) / direction.y);
    } else if (direction.y < 0) {
        t = std::min(t, -p.y / direction.y);
    }
    return t;
}

bool inside(Point p, float width, float height) {
    return p.x >= 0 && p.x <= width && p.y >= 0 && p.y <= height;
}

// Picture coordinates, repeats dropped, both ends carried past a near border.
std::vector<Point> pictureLine(const std::vector<Point>& lane, float width, float height) {
    std::vector<Point> line;
    for (const Point& p : lane) {
        line.push_back({p.x, height - p.y});
    }
    line = withoutRepeats(line);
    if (line.size() < 2) {
        return line;
    }
    auto carry = [&](Point end, Point before) -> Point {
        const Point direction = (end - before).normalized();
        if (!inside(end, width, height)) {
            return end;
        }
        const float t = exitDistance(end, direction, width, height);
        return t <= kEdgeReach ? end + direction * (t + kPastEdge) : end;
    };
    const Point first = carry(line[0], line[1]);
    const Point last = carry(line.back(), line[line.size() - 2]);
    if (first != line[0]) {
        line.insert(line.begin(), first);
    }
    if (last != line.back()) {
        line.push_back(last);
    }
    return line;
}

// The line moved sideways by `offset` (positive to the right of the direction of travel in
// picture coordinates); corners keep the offset on both of their segments.
std::vector<Point> offsetLine(const std::vector<Point>& line, float offset) {
    std::vector<Point> out;
    auto normal = [&](std::size_t i) { // of the segment i -> i + 1
        const Point d = (line[i + 1] - line[i]).normalized();
        return Point{-d.y, d.x};
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        Point n;
        if (i == 0) {
            n = normal(0);
        } else if (i + 1 == line.size()) {
            n = normal(i - 1);
        } else {
            const Point a = normal(i - 1);
            const Point b = normal(i);
            const Point mid = (a + b).normalized();
            const float along = std::max(0.5f, mid.dot(a));
            n = mid.isZero() ? a : mid / along;
        }
        out.push_back(line[i] + n * offset);
    }
    return out;
}

std::string number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", double(value));
    std::string text = buffer;
    if (text == "-0.0") {
        text = "0.0";
    }
    return text;
}

struct Stroke {
    const char* colour;
    float width;
    float opacity = 1;
    const char* dashes = nullptr; // stroke-dasharray
    const char* cap = "round";
};

std::string strokedPath(const std::string& d, const Stroke& s) {
    std::string out = "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + s.colour + "\" stroke-width=\"" +
                      number(s.width) + "\" stroke-linejoin=\"round\" stroke-linecap=\"" + s.cap + "\"";
    if (s.opacity < 1) {
        out += " stroke-opacity=\"" + number(s.opacity).substr(0, 4) + "\"";
    }
    if (s.dashes) {
        out += std::string(" stroke-dasharray=\"") + s.dashes + "\"";
    }
    return out + "/>\n";
}

// One route as drawn: its main line and band width, and its side lanes, in picture terms.
struct Band {
    const MapRoute* route;
    float width;
    std::vector<Point> main;
    std::vector<std::vector<Point>> sides;
};

std::vector<Band> bands(const MapLevel& level, RouteLayer layer, float width, float height) {
    std::vector<Band> out;
    for (const MapRoute& route : level.routes) {
        if (route.layer != layer) {
            continue;
        }
        Band band{&route, roadWidth(route), pictureLine(route.main(), width, height), {}};
        if (band.main.size() < 2) {
            continue; // every point in one place: nothing to draw along
        }
        for (int lane = 1; lane < 3; ++lane) {
            std::vector<Point> side = pictureLine(route.lanes[lane], width, height);
            if (side.size() >= 2) {
                band.sides.push_back(std::move(side));
            }
        }
        out.push_back(std::move(band));
    }
    return out;
}

float cornerReach(float bandWidth) {
    return bandWidth * 0.6f;
}

// The whole band (main line and side lanes) in one stroke style, `extra` wider than drawn.
std::string bandStroke(const Band& band, Stroke stroke, float extra) {
    std::string out;
    const float reach = cornerReach(band.width);
    stroke.width = band.width + extra;
    out += strokedPath(smoothPath(band.main, reach), stroke);
    stroke.width = kSideBand + extra;
    for (const auto& side : band.sides) {
        out += strokedPath(smoothPath(side, reach), stroke);
    }
    return out;
}

std::string roads(const std::vector<Band>& roads) {
    std::string out;
    // Worn ground either side, then the kerb of darker earth, then the bed over all of them.
    for (const Band& b : roads) {
        out += bandStroke(b, {"#2a1d10", 0, 0.16f}, 22);
    }
    for (const Band& b : roads) {
        out += bandStroke(b, {"#5b4128", 0}, 8);
    }
    for (const Band& b : roads) {
        out += bandStroke(b, {"#9a7a52", 0}, 0);
    }
    for (const Band& b : roads) {
        const float reach = cornerReach(b.width);
        // A lighter crown where the wheels have packed the middle.
        out += strokedPath(smoothPath(b.main, reach), {"#b39570", b.width * 0.5f, 0.55f});
        // Wheel ruts where the side lanes run, cobbles scattered across the bed.
        for (const auto& side : b.sides) {
            out += strokedPath(smoothPath(side, reach), {"#6a4e32", 5, 0.22f});
        }
        // Stones of uneven size and spacing, darker and lighter, so no row reads as a marking.
        const float spread = b.width * 0.5f - 9;
        struct Stones {
            float offset;
            const char* colour;
            float size;
            const char* dashes;
        };
        const Stones rows[] = {
            {-spread, "#5e4630", 6, "7 23 4 31 6 19"},        {-spread * 0.55f, "#d0b48c", 4, "3 37 5 29"},
            {-spread * 0.1f, "#664c33", 5, "5 41 8 27 4 33"}, {spread * 0.35f, "#c9ad85", 5, "6 29 3 43"},
            {spread * 0.7f, "#5e4630", 6, "4 27 7 35 5 22"},  {spread, "#6b5238", 4, "5 33 3 25"},
        };
        for (const Stones& row : rows) {
            out += strokedPath(smoothPath(offsetLine(b.main, row.offset), reach),
                               {row.colour, row.size, 0.42f, row.dashes});
        }
    }
    return out;
}

std::string rivers(const std::vector<Band>& rivers) {
    std::string out;
    for (const Band& b : rivers) {
        out += bandStroke(b, {"#6e5c3c", 0}, 18); // muddy banks
    }
    for (const Band& b : rivers) {
        out += bandStroke(b, {"#a09068", 0, 0.8f}, 8); // sand at the waterline
    }
    for (const Band& b : rivers) {
        out += bandStroke(b, {"#3b7690", 0}, 0);
    }
    for (const Band& b : rivers) {
        const float reach = cornerReach(b.width);
        out += strokedPath(smoothPath(b.main, reach), {"#2b5a75", b.width * 0.45f, 0.7f});
        const float spread = b.width * 0.3f;
        out += strokedPath(smoothPath(offsetLine(b.main, -spread), reach), {"#d6ecf2", 2.5f, 0.5f, "22 34"});
        out +=
            strokedPath(smoothPath(offsetLine(b.main, spread * 0.4f), reach), {"#d6ecf2", 2, 0.4f, "14 40"});
    }
    return out;
}

std::string flights(const std::vector<Band>& flights) {
    std::string out;
    for (const Band& b : flights) {
        out += strokedPath(smoothPath(b.main, cornerReach(b.width)), {"#f2ead6", 3, 0.3f, "10 18"});
    }
    return out;
}

// A regular octagon with flat top and bottom, as "x,y x,y ..." polygon points.
std::string octagon(Point c, float radius) {
    std::string out;
    for (int k = 0; k < 8; ++k) {
        const float a = float(M_PI) / 8 + float(M_PI) / 4 * float(k);
        if (k) {
            out += ' ';
        }
        out += number(c.x + radius * std::cos(a)) + "," + number(c.y + radius * std::sin(a));
    }
    return out;
}

std::string pad(Point c, std::size_t index) {
    const float r = kPadDiameter / 2;
    const std::string rim = "swmap-pad-rim-" + std::to_string(index);
    const std::string stone = "swmap-pad-stone-" + std::to_string(index);
    auto gradient = [&](const std::string& id, float radius, const char* light, const char* dark) {
        return "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" +
               number(c.x - radius) + "\" y1=\"" + number(c.y - radius) + "\" x2=\"" + number(c.x + radius) +
               "\" y2=\"" + number(c.y + radius) + "\"><stop offset=\"0\" stop-color=\"" + light +
               "\"/><stop offset=\"1\" stop-color=\"" + dark + "\"/></linearGradient>\n";
    };
    std::string out = "<defs>\n" + gradient(rim, r, "#ecc66a", "#7a5418") +
                      gradient(stone, r * 0.8f, "#beb6a6", "#6e675c") + "</defs>\n";
    // Shadow to the lower right, the brass rim, the stone, then its joints and rivets.
    out += "<polygon points=\"" + octagon(c + Point{5, 6}, r + 1) +
           "\" fill=\"#140c04\" fill-opacity=\"0.3\"/>\n";
    out += "<polygon points=\"" + octagon(c, r) + "\" fill=\"url(#" + rim +
           ")\" stroke=\"#24180f\" stroke-width=\"3\"/>\n";
    const float inner = r * 0.8f;
    out += "<polygon points=\"" + octagon(c, inner) + "\" fill=\"url(#" + stone +
           ")\" stroke=\"#3b3128\" stroke-width=\"1.5\"/>\n";
    const float hub = r * 0.3f;
    for (int k = 0; k < 8; k += 2) {
        const float a = float(M_PI) / 8 + float(M_PI) / 4 * float(k);
        const Point dir{std::cos(a), std::sin(a)};
        const Point from = c + dir * hub;
        const Point to = c + dir * inner;
        out += "<path d=\"M" + number(from.x) + " " + number(from.y) + "L" + number(to.x) + " " +
               number(to.y) + "\" stroke=\"#463c32\" stroke-width=\"1.6\"/>\n";
    }
    out += "<polygon points=\"" + octagon(c, hub) +
           "\" fill=\"#958d7f\" stroke=\"#463c32\" stroke-width=\"1.5\"/>\n";
    for (int k = 0; k < 8; ++k) {
        const float a = float(M_PI) / 8 + float(M_PI) / 4 * float(k);
        const Point at = c + Point{std::cos(a), std::sin(a)} * (r * 0.9f);
        out += "<circle cx=\"" + number(at.x) + "\" cy=\"" + number(at.y) +
               "\" r=\"2.2\" fill=\"#f6dc90\" stroke=\"#5a3d12\" stroke-width=\"0.8\"/>\n";
    }
    return out;
}

} // namespace

float roadWidth(const MapRoute& route) {
    float spread = 0;
    for (int lane = 1; lane < 3; ++lane) {
        for (const Point& p : route.lanes[lane]) {
            spread = std::max(spread, distanceToLine(p, route.main()));
        }
    }
    return std::max(kNarrowest, 2 * std::min(spread, kWidestSpread) + kLaneRoom);
}

std::vector<Point> roadLine(const MapRoute& route, float pictureWidth, float pictureHeight) {
    return pictureLine(route.main(), pictureWidth, pictureHeight);
}

std::string smoothPath(const std::vector<Point>& line, float cornerReach) {
    if (line.empty()) {
        return {};
    }
    std::string d = "M" + number(line[0].x) + " " + number(line[0].y);
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        const Point v = line[i];
        const Point toPrevious = line[i - 1] - v;
        const Point toNext = line[i + 1] - v;
        // Half of each neighbouring segment at most, so consecutive curves never overlap.
        const float cut = std::min({cornerReach, toPrevious.length() / 2, toNext.length() / 2});
        const Point a = v + toPrevious.normalized() * cut;
        const Point b = v + toNext.normalized() * cut;
        d += "L" + number(a.x) + " " + number(a.y) + "Q" + number(v.x) + " " + number(v.y) + " " +
             number(b.x) + " " + number(b.y);
    }
    d += "L" + number(line.back().x) + " " + number(line.back().y);
    return d;
}

std::string roadLayerSvg(const MapLevel& level, float pictureWidth, float pictureHeight) {
    std::string out = "<g id=\"swmap-roads\">\n";
    out += rivers(bands(level, RouteLayer::sea, pictureWidth, pictureHeight));
    out += roads(bands(level, RouteLayer::earth, pictureWidth, pictureHeight));
    out += flights(bands(level, RouteLayer::sky, pictureWidth, pictureHeight));
    out += "</g>\n<g id=\"swmap-places\">\n";
    for (std::size_t i = 0; i < level.places.size(); ++i) {
        const Point p = level.places[i].position;
        out += pad({p.x, pictureHeight - p.y}, i);
    }
    return out + "</g>\n";
}

std::vector<std::string> padsOnRoads(const MapLevel& level) {
    std::vector<std::string> out;
    for (const MapPlace& place : level.places) {
        for (const MapRoute& route : level.routes) {
            if (route.layer == RouteLayer::sky) {
                continue;
            }
            // A few points of overlap with the worn verge are fine; the pad on the bed is not.
            const float clear = roadWidth(route) / 2 + kPadDiameter / 2 - 6;
            if (distanceToLine(place.position, route.main()) < clear) {
                out.push_back(place.path + " lies on the road of route " + std::to_string(route.key));
                break;
            }
        }
    }
    return out;
}

} // namespace sw::tools
