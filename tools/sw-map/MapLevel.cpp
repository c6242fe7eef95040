/*
 * Turns the text of a level's XML into routes and tower places, stopping at the first fault.
 * readMapLevel parses the document, then walks the children of "routes" and after them those of
 * "towerplaces", while a Reader checks their attributes and words the error. A failure comes back
 * as false through each caller, so the message set by the innermost check is the one the user
 * sees. Points keep the file's y-up coordinates; no flip happens here.
 */
#include "sw-map/MapLevel.h"

#include "common/CommandLine.h"
#include "loadxml/ElementPath.h"

#include <pugixml.hpp>

#include <cmath>

namespace sw::tools {

namespace {

// The limit itself is accepted. The message in coordinate spells the number out, so the two must
// change together.
constexpr double kLargestCoordinate = 100000;
// The order is that of MapRoute::lanes; index 0 is the lane a route must have.
constexpr const char* kLaneNames[3] = {"main", "left", "right"};

// Holds a reference and the caller's pointer, so it must not outlive the readMapLevel call that
// makes it.
struct Reader {
    const std::string& fileName;
    std::string* error;

    // The constant false lets a check report and give up in one return statement; a null `error`
    // only drops the message.
    bool fail(const std::string& where, const std::string& what) const {
        if (error) {
            *error = fileName + ": " + where + ": " + what;
        }
        return false;
    }

    // A missing coordinate is 0, as the game reads it; one that is there must be a number.
    bool coordinate(const pugi::xml_node& element, const char* name, float& out) const {
        const pugi::xml_attribute attribute = element.attribute(name);
        if (!attribute) {
            out = 0;
            return true;
        }
        double value = 0;
        // NaN has to be refused here, because it compares false with the limit below and would
        // pass.
        if (!parseDouble(attribute.value(), value) || !std::isfinite(value)) {
            return fail(attributePath(element, name),
                        std::string("\"") + attribute.value() + "\" is not a number");
        }
        if (std::fabs(value) > kLargestCoordinate) {
            return fail(attributePath(element, name), std::string("\"") + attribute.value() +
                                                          "\" lies more than 100000 points from the origin");
        }
        out = float(value);
        return true;
    }

    bool point(const pugi::xml_node& element, Point& out) const {
        return coordinate(element, "x", out.x) && coordinate(element, "y", out.y);
    }

    bool route(const pugi::xml_node& element, MapRoute& out) const {
        out.path = elementPath(element);
        // A route without a name gets key 0, so keys need not be unique.
        out.key = element.attribute("name").as_int(0);
        const std::string type = element.attribute("type").value();
        // A missing attribute reads as an empty string, which makes earth the default layer.
        if (type.empty() || type == "earth") {
            out.layer = RouteLayer::earth;
        } else if (type == "sky") {
            out.layer = RouteLayer::sky;
        } else if (type == "sea") {
            out.layer = RouteLayer::sea;
        } else {
            return fail(attributePath(element, "type"), "\"" + type + "\" is none of earth, sky and sea");
        }
        for (int lane = 0; lane < 3; ++lane) {
            const pugi::xml_node laneElement = element.child(kLaneNames[lane]);
            if (!laneElement) {
                if (lane == 0) {
                    return fail(out.path, "the route has no \"main\" lane");
                }
                continue;
            }
            for (pugi::xml_node child = laneElement.first_child(); child; child = child.next_sibling()) {
                // Text between elements is a node as well. Any element counts as a point, whatever
                // its name.
                if (child.type() != pugi::node_element) {
                    continue;
                }
                Point p;
                if (!point(child, p)) {
                    return false;
                }
                out.lanes[lane].push_back(p);
            }
            // This holds for side lanes too: leaving out "left" is fine, but an empty "left"
            // element has 0 points and is refused.
            if (out.lanes[lane].size() < 2) {
                return fail(elementPath(laneElement), "a lane needs two points or more, it has " +
                                                          std::to_string(out.lanes[lane].size()));
            }
        }
        return true;
    }
};

} // namespace

bool readMapLevel(const std::string& text, const std::string& fileName, MapLevel& out, std::string* error) {
    // Clears what an earlier read left. After a failure `out` keeps the items read before the
    // fault, so use it only on true.
    out = MapLevel{};
    Reader reader{fileName, error};
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        return reader.fail("offset " + std::to_string(parsed.offset),
                           std::string("not XML: ") + parsed.description());
    }
    // The parser refuses a document without an element, so there is always a root here.
    const pugi::xml_node root = document.document_element();
    // Without a "routes" element this loops over a null node's empty range, so the level simply
    // has no routes; "towerplaces" works the same way.
    for (pugi::xml_node element : root.child("routes").children()) {
        if (element.type() != pugi::node_element) {
            continue;
        }
        MapRoute route;
        if (!reader.route(element, route)) {
            return false;
        }
        out.routes.push_back(std::move(route));
    }
    for (pugi::xml_node element : root.child("towerplaces").children()) {
        if (element.type() != pugi::node_element) {
            continue;
        }
        MapPlace place;
        place.path = elementPath(element);
        if (!reader.point(element, place.position)) {
            return false;
        }
        out.places.push_back(std::move(place));
    }
    return true;
}

} // namespace sw::tools
