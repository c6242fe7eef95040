/*
 * Checks each level of the level list against the files and rules its battle depends on, and
 * reports every level file the list leaves out. checkLevels() walks the list and runs one
 * LevelCheck per valid index. That object gathers the picture's size and the routes first, then
 * measures tower places, mode parameters, waves, decorations and placed units against them. The
 * three wave forms (template, children, count) are reduced to one list of creeps, so the later
 * checks need not know the form. The order inside run() matters, since the later steps read what
 * the earlier ones stored.
 */
#include "sw-check/LevelPass.h"

#include "ResourceNames.h"
#include "common.h"
#include "game/UnitsInfo.h"
#include "loadxml/ElementPath.h"
#include "media/ImageDecoder.h"
#include "media/Texture.h"
#include "support/support.h"
#include "sw-check/Report.h"
#include "sw-check/Session.h"
#include "sw-check/Text.h"
#include "system/FileUtils.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <set>

namespace sw::check {

namespace {

const char* const kLevelsFile = "ini/my_mylevels.xml";
// Followed by the decoration's element name and ".xml".
const char* const kDecorationPrefix = "ini/maps/animations/my_my";
// Placed units read "ini/units/" + name + ".xml"; the pack names them by the full stem of
// the creep files, which carry this prefix.
const char* const kPlacedUnitDirectory = "ini/units/";
const char* const kUnitStemPrefix = "my_my";
// The loading screen counts a wave of this template as count × 9 creeps of the wave's name.
const char* const kNineTemplate = "ini/maps/my_mygriego_part.xml";
// Compared with the number of entries the template file really has, so the file and the loading
// screen's count cannot drift apart unnoticed.
constexpr std::size_t kNineTemplateEntries = 9;
// The design size: the smallest game area the battle's scrolling is laid out for.
constexpr int kDesignWidth = 1366;
constexpr int kDesignHeight = 768;
// The targeting's map margin: a lane starts outside the map shrunk by it, so creeps walk in.
constexpr double kMapMargin = 5;
// The left and right lanes run 20–30 points beside the main lane; a side-lane point may lie
// 15–35 from the main lane's nearest point, more at a corner of its own lane.
constexpr double kSideNearest = 15;
constexpr double kSideFarthest = 35;
// A mitred offset's corner lies offset / cos(half the turn) from the main lane's corner;
// turns sharper than 120° get no more than twice the distance.
constexpr double kMostCornerStretch = 2;
// The hero walks the main lanes from its post.
constexpr double kMostPostDistance = 50;
// "wave_cooldown" where the level does not set it.
constexpr double kDefaultWaveCooldown = 20;
// From this level index on, some child-form or template-form wave mixes creep kinds.
constexpr long long kFirstMixedLevel = 2;

struct Point {
    double x = 0;
    double y = 0;
};

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Projects p onto the line through a and b and clamps the result to the segment. For a (0, 0), b
// (100, 0) and p (130, 40), t is 1.3, clamped to 1, so the distance is taken to b and is 50.
double segmentDistance(Point p, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // Two equal points have no direction, and the division below would be by zero.
    if (length2 == 0) {
        return distance(p, a);
    }
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    return distance(p, {a.x + t * dx, a.y + t * dy});
}

// The distance to the nearest point of the polyline (its ends included).
double polylineDistance(Point p, const std::vector<Point>& line) {
    // Stays infinite for an empty line, so a comparison with a limit fails instead of passing by
    // accident.
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        best = std::min(best, segmentDistance(p, line[i], line[i + 1]));
    }
    // A single point forms no segment, and the loop above does not run for it.
    if (line.size() == 1) {
        best = distance(p, line[0]);
    }
    return best;
}

// 1 / cos(half the turn at point i of the lane), capped; 1 at the ends.
double cornerStretch(const std::vector<Point>& lane, std::size_t i) {
    // An end point has one neighbour and so no turn.
    if (i == 0 || i + 1 >= lane.size()) {
        return 1;
    }
    const double ax = lane[i].x - lane[i - 1].x;
    const double ay = lane[i].y - lane[i - 1].y;
    const double bx = lane[i + 1].x - lane[i].x;
    const double by = lane[i + 1].y - lane[i].y;
    const double lengths = std::hypot(ax, ay) * std::hypot(bx, by);
    // A repeated point gives a segment without direction; it counts as no corner.
    if (lengths == 0) {
        return 1;
    }
    // Rounding can push the cosine slightly past 1 or -1, where acos gives NaN; the clamp prevents
    // that. A straight lane gives turn 0 and a factor of 1.
    const double turn = std::acos(std::clamp((ax * bx + ay * by) / lengths, -1.0, 1.0));
    const double c = std::cos(turn / 2);
    // A right-angle turn has c = cos 45° ≈ 0.707 and a factor of about 1.41. At 120° c is 0.5 and
    // the cap of 2 takes over, which also keeps a full reversal, where c is about 0, from dividing
    // by zero.
    return c <= 1 / kMostCornerStretch ? kMostCornerStretch : 1 / c;
}

std::string numberText(double value) {
    char text[32];
    // %g drops trailing zeros, so 20.0 is printed as 20 and 12.50 as 12.5.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string pointText(Point p) {
    return "(" + numberText(p.x) + ", " + numberText(p.y) + ")";
}

std::string text(const pugi::xml_node& element, const char* attribute) {
    return element.attribute(attribute).as_string();
}

bool isElement(const pugi::xml_node& node) {
    return node.type() == pugi::node_element;
}

// Comments and text between the elements are left out, so positions in the list count elements
// alone. A null parent gives an empty list; callers rely on this when an optional element is
// absent.
std::vector<pugi::xml_node> elements(const pugi::xml_node& parent) {
    std::vector<pugi::xml_node> list;
    for (const pugi::xml_node& child : parent.children()) {
        if (isElement(child)) {
            list.push_back(child);
        }
    }
    return list;
}

std::string layerName(UnitLayer layer) {
    return unitLayerToStr(layer);
}

// "any" on either side matches every layer; otherwise the two must be equal.
bool layersMatch(UnitLayer creep, UnitLayer route) {
    return creep == UnitLayer::any || route == UnitLayer::any || creep == route;
}

// One route as read from the level. The points of lanes[i] stand in the same order as the child
// elements of the lane kLaneNames[i], which lets a finding name the element of a point.
struct Route {
    pugi::xml_node element;
    long long key = 0;
    UnitLayer layer = UnitLayer::earth;
    std::vector<Point> lanes[3];
};

// The order fixes the lane indices: 0 is the main lane the other two are measured against.
const char* const kLaneNames[] = {"main", "left", "right"};

// One creep a wave yields, with where its name comes from.
struct Creep {
    std::string name;
    std::string file;
    std::string where;
};

// A wave reduced to what the checks compare. firstRouteIndex is a position in the sorted route
// list, not a route key.
struct Wave {
    pugi::xml_node element;
    int position = 0;       // among the waves the generator plays, "dev" ones not counted
    bool mixedForm = false; // child or template form
    std::vector<Creep> creeps;
    long long firstRouteIndex = 0;
};

// Holds the state of one level while its checks run. The pugixml nodes stored here and in the
// routes do not own their documents; _kept holds the ones read through rootOf(), and the list
// entry's document must be kept alive by the caller.
class LevelCheck {
public:
    LevelCheck(const Session& session, Report& report, long long index, std::string listFile,
               pugi::xml_node listEntry)
        : _session(session), _report(report), _index(index), _listFile(std::move(listFile)),
          _listEntry(listEntry) {}

    void run() {
        const std::string path = kDirectoryToMaps + std::to_string(_index) + ".xml";
        _file = fileOf(path);
        _root = rootOf(path);
        if (!_root) {
            return; // a missing or unreadable level file is reported by the catalogue checks
        }
        // The picture comes first because checkLanes() needs its size, and the routes come next
        // because waves, decorations and units are matched against them.
        checkPicture();
        readRoutes();
        checkPlaces();
        // Both modes are checked even when the level has no separate element for one; see
        // modeElement().
        for (const char* mode : {"normal", "hard"}) {
            checkParameters(mode);
        }
        checkWaves();
        checkHardWaves();
        checkDecorations();
        for (const char* units : {"units", "units_hard"}) {
            checkUnits(units);
        }
    }

private:
    std::string fileOf(const std::string& path) const { return _session.root().fileOf(path); }

    // Returns a null node both for a file that is not there and for one without a root element.
    // Callers that must tell the two apart ask fileOf() first.
    pugi::xml_node rootOf(const std::string& path) {
        if (fileOf(path).empty()) {
            return {};
        }
        auto document = _session.root().read(path);
        // Nodes of the document stay in use after this call, in routes and waves, so the document
        // must live as long as this object.
        _kept.push_back(document);
        return document ? document->document_element() : pugi::xml_node();
    }

    // For findings in the level's own file. Those about the picture, the level list or a
    // template's file go to _report directly with their own file name.
    void add(const std::string& where, const std::string& message, const std::string& subject = {}) {
        _report.add(_file, where, message, subject);
    }

    std::string levelName() const { return "level " + std::to_string(_index); }

    void checkPicture() {
        // Pictures are numbered from 1 and levels from 0: level 0 uses "1.jpg".
        const std::string path = kDirectoryToMapsImages + std::to_string(_index + 1) + ".jpg";
        // Stored before the early returns, because readRoutes() names the picture when its size is
        // unknown.
        _picture = path;
        if (!_session.root().exists(path)) {
            _report.add(_listFile, elementPath(_listEntry),
                        levelName() + ": map picture " + quoted(path) + " not found", path);
            return;
        }
        Image image;
        std::string error;
        if (!decodeImage(FileUtils::instance().getDataFromFile(path), image, &error)) {
            _report.add(_session.root().relative(path), "",
                        levelName() + ": map picture " + quoted(path) + " does not load: " + error, path);
            return;
        }
        // A picture that is too small is reported, yet its real size is still stored below, so the
        // lanes are checked against the map as it is.
        if (image.width < kDesignWidth || image.height < kDesignHeight) {
            _report.add(_session.root().relative(path), "",
                        levelName() + ": map picture " + quoted(path) + " is " + std::to_string(image.width) +
                            " × " + std::to_string(image.height) + ", smaller than the design size " +
                            std::to_string(kDesignWidth) + " × " + std::to_string(kDesignHeight),
                        path);
        }
        // Reached after a successful decode; otherwise both stay 0, which the lane check takes as
        // "size unknown".
        _mapWidth = image.width;
        _mapHeight = image.height;
    }

    // Fills _routes with the routes of distinct keys, sorted by key. Faulty routes are kept as far
    // as they can be read, so one bad key or type does not hide the findings of the waves that use
    // the route.
    void readRoutes() {
        const pugi::xml_node routes = _root.child("routes");
        if (!routes) {
            add(elementPath(_root), "has no \"routes\" element: creeps have nowhere to walk");
            return;
        }
        std::set<long long> keys;
        long long position = 0;
        for (const pugi::xml_node& element : elements(routes)) {
            Route route;
            route.element = element;
            route.key = strToInt(text(element, "name"));
            const std::string type = text(element, "type");
            route.layer = strToUnitLayer(type);
            const std::string keyText = text(element, "name");
            long long key = -1;
            // The key must equal the element's position. With the keys 0, 2, 3 both the second and
            // the third are reported, as 1 and 2 are expected there.
            if (!wholeNumber(keyText, &key) || key != position) {
                add(attributePath(element, "name"),
                    "route key " + quoted(keyText) + " is not " + std::to_string(position) +
                        ": routes are keyed 0, 1, 2 … in order (waves address them by position, placed "
                        "units by key)");
            }
            // Counts every entry, including those with a faulty or repeated key.
            ++position;
            // Compares the written text and not the converted layer, since the conversion gives
            // some layer for an unknown word as well.
            if (type != "earth" && type != "sky" && type != "sea") {
                add(attributePath(element, "type"),
                    "route type " + quoted(type) + " is none of \"earth\", \"sky\", \"sea\" (it reads as " +
                        layerName(route.layer) + ")");
            }
            for (int lane = 0; lane < 3; ++lane) {
                // A missing lane element yields no points, so it falls under the size check below
                // and is reported at the route itself.
                const pugi::xml_node laneElement = element.child(kLaneNames[lane]);
                for (const pugi::xml_node& point : elements(laneElement)) {
                    route.lanes[lane].push_back({strToFloat(text(point, "x")), strToFloat(text(point, "y"))});
                }
                if (route.lanes[lane].size() < 2) {
                    add(elementPath(laneElement ? laneElement : element),
                        "lane " + quoted(kLaneNames[lane]) + " of route " + std::to_string(route.key) +
                            " has " + std::to_string(route.lanes[lane].size()) +
                            (route.lanes[lane].size() == 1 ? " point" : " points") +
                            "; every lane needs at least two");
                }
            }
            if (!keys.insert(route.key).second) {
                continue; // the board drops a later route with the same key
            }
            checkLanes(route);
            _routes.push_back(route);
        }
        // The board orders its routes by key; waves address them by position in that order.
        std::sort(_routes.begin(), _routes.end(),
                  [](const Route& a, const Route& b) { return a.key < b.key; });
        // Said once for the level, because without the size checkLanes() skips the test of the
        // first points for every route.
        if (_mapWidth == 0) {
            add(elementPath(routes), "the lanes' first points are not checked against the map: its picture " +
                                         quoted(_picture) + " is missing or does not load");
        }
    }

    // Tests where the lanes start and how far the side lanes run from the main one. It runs for
    // the first route of each key, before sorting, and takes everything from the route passed in.
    void checkLanes(const Route& route) {
        const std::string routeName = "route " + std::to_string(route.key);
        // The same elements that readRoutes() turned into points, so lanes[lane][i] is the element
        // of route.lanes[lane][i].
        const std::vector<pugi::xml_node> lanes[3] = {elements(route.element.child("main")),
                                                      elements(route.element.child("left")),
                                                      elements(route.element.child("right"))};
        if (_mapWidth > 0) {
            for (int lane = 0; lane < 3; ++lane) {
                if (route.lanes[lane].empty()) {
                    continue;
                }
                const Point first = route.lanes[lane].front();
                // The borders count as inside: on a map 1366 wide, x from 5 to 1361 is inside and
                // x = 4 is not. Being outside in one direction is enough for a lane to start
                // properly.
                const bool inside = first.x >= kMapMargin && first.x <= _mapWidth - kMapMargin &&
                                    first.y >= kMapMargin && first.y <= _mapHeight - kMapMargin;
                if (inside) {
                    add(elementPath(lanes[lane].front()),
                        "the first point " + pointText(first) + " of lane " + quoted(kLaneNames[lane]) +
                            " of " + routeName + " lies on the map (" + std::to_string(_mapWidth) + " × " +
                            std::to_string(_mapHeight) + " less the margin " + numberText(kMapMargin) +
                            "): creeps would appear on it instead of walking in");
                }
            }
        }
        const std::vector<Point>& main = route.lanes[0];
        // There is no segment to measure against; the short lane was reported while reading.
        if (main.size() < 2) {
            return;
        }
        for (int lane = 1; lane < 3; ++lane) {
            const std::vector<Point>& side = route.lanes[lane];
            for (std::size_t i = 0; i < side.size(); ++i) {
                const double d = polylineDistance(side[i], main);
                // The corner factor comes from the side lane's own turn. On a straight stretch the
                // limit is 35; at a right-angle corner it is about 49.5.
                const double farthest = kSideFarthest * cornerStretch(side, i);
                // Written as a negated range, so a distance that is not a number would be reported
                // as well.
                if (!(d >= kSideNearest && d <= farthest)) {
                    add(elementPath(lanes[lane][i]),
                        "point " + pointText(side[i]) + " of lane " + quoted(kLaneNames[lane]) + " of " +
                            routeName + " lies " + numberText(std::round(d * 10) / 10) +
                            " from the main lane; the lanes run side by side 20–30 apart (a left or right "
                            "point lies " +
                            numberText(kSideNearest) + "–" + numberText(std::round(farthest * 10) / 10) +
                            " from the nearest point of the main lane)");
                    break; // one point per lane tells the fault
                }
            }
        }
    }

    // Every place that is not active gets its own finding, with its coordinates in the message to
    // make it easy to spot on the map.
    void checkPlaces() {
        const pugi::xml_node places = _root.child("towerplaces");
        if (!places) {
            add(elementPath(_root), "has no \"towerplaces\" element");
            return;
        }
        for (const pugi::xml_node& place : elements(places)) {
            if (!strToBool(text(place, "active"))) {
                add(attributePath(place, "active"),
                    "tower place at " +
                        pointText({strToFloat(text(place, "x")), strToFloat(text(place, "y"))}) +
                        " is not active=\"yes\": an inactive place cannot be built on, and no screen "
                        "opens one");
            }
        }
    }

    // A level without an element for the mode keeps the parameters on its root. Then both modes
    // read the same values, and a fault there is reported once for each mode.
    pugi::xml_node modeElement(const char* mode) const {
        const pugi::xml_node element = _root.child(mode);
        return element ? element : _root;
    }

    void checkParameters(const char* mode) {
        const pugi::xml_node params = modeElement(mode);
        const int healths = strToInt(text(params, "healths"));
        const int star1 = strToInt(text(params, "star1"));
        const int star2 = strToInt(text(params, "star2"));
        const int star3 = strToInt(text(params, "star3"));
        // Tests the whole chain at once, so the finding lists all four values. Equal neighbours
        // pass: 5, 10, 10 with 10 healths is accepted, while star3 11 with 10 healths is not.
        if (!(1 <= star1 && star1 <= star2 && star2 <= star3 && star3 <= healths)) {
            add(elementPath(params),
                std::string(mode) + " mode: the stars need 1 ≤ star1 ≤ star2 ≤ star3 ≤ healths; here star1 " +
                    std::to_string(star1) + ", star2 " + std::to_string(star2) + ", star3 " +
                    std::to_string(star3) + ", healths " + std::to_string(healths));
        }
        const pugi::xml_node waves = _root.child("waves");
        // The delay belongs to the waves and is shared by the modes, while the cooldown may differ
        // between them; one delay can therefore pass for "normal" and fail for "hard".
        const double delay = strToFloat(text(waves, "defaultdelayonewave"));
        const double cooldown = params.attribute("wave_cooldown") ? strToFloat(text(params, "wave_cooldown"))
                                                                  : kDefaultWaveCooldown;
        // Zero is exempt. Otherwise the delay must be strictly larger: with the default cooldown
        // of 20, a delay of 20 is reported and 21 passes. A level without waves is left to
        // checkWaves().
        if (waves && delay != 0 && !(delay > cooldown)) {
            add(attributePath(waves, "defaultdelayonewave"),
                "defaultdelayonewave " + numberText(delay) + " is neither 0 nor larger than the " + mode +
                    " mode's wave_cooldown " + numberText(cooldown) +
                    ": the wave would start by itself before its icon shows");
        }
    }

    // The layer a creep's unit file gives it (its template's when it says none); none when the
    // file is missing.
    std::optional<UnitLayer> creepLayer(const std::string& name) {
        // The first path is built from the creep's name; the following ones are the "template"
        // values, used as written.
        std::string path = kUnitFilePrefix + name + ".xml";
        // Follows at most eight files, so templates that refer to each other in a circle cannot
        // keep the loop running.
        for (int step = 0; step < 8; ++step) {
            const pugi::xml_node unit = rootOf(path);
            if (!unit) {
                // Also the result when a template further up the chain cannot be read, not just
                // for the creep's own file.
                return std::nullopt;
            }
            // The nearest file that has the attribute decides. An attribute that is present but
            // empty means any layer; an absent one passes the question on to the template.
            if (const pugi::xml_attribute layer = unit.attribute("unitlayer")) {
                const std::string value = layer.as_string();
                return value.empty() ? UnitLayer::any : strToUnitLayer(value);
            }
            path = text(unit, "template");
            if (path.empty()) {
                break;
            }
        }
        // The layer when no file followed so far sets one.
        return UnitLayer::earth;
    }

    // Adds a creep together with the place its name was written, which for template waves may be
    // another file than the level's. A creep without a name is reported here and left out, so the
    // later checks can build a unit path from every name in the list.
    void addCreep(Wave& wave, const std::string& name, const std::string& file, const std::string& where) {
        if (name.empty()) {
            _report.add(file, where,
                        "the entry has no \"name\" and its wave gives none: a creep without a kind");
            return;
        }
        wave.creeps.push_back({name, file, where});
    }

    // Collects one creep per entry of the template file. The wave's "count" is not multiplied in:
    // one repetition already shows all kinds and layers. On the early returns the wave keeps no
    // creeps, and checkWaveCreeps() stops for it.
    void readTemplateWave(Wave& wave) {
        const pugi::xml_node element = wave.element;
        const std::string path = text(element, "template");
        const std::string where = attributePath(element, "template");
        const std::string file = fileOf(path);
        if (file.empty()) {
            add(where, "template wave file " + quoted(path) + " not found: the wave yields no creep", path);
            return;
        }
        const pugi::xml_node root = rootOf(path);
        if (!root) {
            return; // reported as unreadable
        }
        const std::vector<pugi::xml_node> entries = elements(root);
        if (entries.empty()) {
            add(where, "template wave file " + quoted(path) + " has no entries: the wave yields no creep",
                path);
            return;
        }
        // A name on the wave replaces the name of every entry. Such a wave then holds a single
        // kind, so it cannot meet the rule about mixed kinds, although it is of the template form.
        const std::string overlay = text(element, "name");
        // The extra rules hold for this one file, because the loading screen counts its creeps by
        // a fixed number and the wave's name instead of reading the entries.
        if (path == kNineTemplate) {
            if (entries.size() != kNineTemplateEntries) {
                _report.add(file, elementPath(root),
                            "has " + std::to_string(entries.size()) +
                                " entries; the loading screen counts a wave "
                                "of this template as 9 creeps per repetition");
            }
            if (overlay.empty()) {
                add(elementPath(element),
                    "a wave of " + quoted(path) +
                        " needs a \"name\": the loading screen counts its creeps by it");
            }
        }
        for (const pugi::xml_node& entry : entries) {
            if (overlay.empty()) {
                // Without an overriding name the entry's own name counts, and a fault in it
                // belongs to the template's file.
                addCreep(wave, text(entry, "name"), file, attributePath(entry, "name"));
            } else {
                // The name comes from the wave, so a finding must point at the level file and not
                // at the template.
                addCreep(wave, overlay, _file, attributePath(element, "name"));
            }
        }
        wave.mixedForm = true;
        // The first creep's route is taken from the wave element here; the template's entries are
        // not asked for one.
        wave.firstRouteIndex = strToInt(text(element, "routeindex"));
    }

    // Collects one creep per child element. It is also where a wave with neither template nor
    // count ends up, hence the message for a wave with no children.
    void readChildWave(Wave& wave) {
        const pugi::xml_node element = wave.element;
        const std::vector<pugi::xml_node> children = elements(element);
        if (children.empty()) {
            add(elementPath(element),
                "wave " + std::to_string(wave.position) +
                    " has neither \"count\" nor \"template\" nor children: it yields no "
                    "creep");
            return;
        }
        const std::string name = text(element, "name");
        for (const pugi::xml_node& child : children) {
            const std::string own = text(child, "name");
            // A child's own name goes before the wave's. The place follows the name that was used;
            // when both are empty it is the child, where the name would be expected.
            addCreep(wave, own.empty() ? name : own, _file,
                     own.empty() && !name.empty() ? attributePath(element, "name")
                                                  : attributePath(child, "name"));
        }
        const int own = strToInt(text(children.front(), "routeindex"));
        // A child's index of 0 counts as not given: child 0 with wave 2 yields 2, and child 1 with
        // wave 2 yields 1.
        wave.firstRouteIndex = own != 0 ? own : strToInt(text(element, "routeindex"));
        wave.mixedForm = true;
    }

    // Collects count creeps of one kind. The number attributes are checked first and
    // independently, so a wave without a name still gets its other findings.
    void readCountWave(Wave& wave, int count) {
        const pugi::xml_node element = wave.element;
        for (const char* attribute : {"healthrate", "score", "delay"}) {
            const std::string value = text(element, attribute);
            double v = 0;
            // A missing attribute is reported at the wave, and one that is not a positive number
            // at the attribute itself.
            if (!element.attribute(attribute)) {
                add(elementPath(element),
                    "wave " + std::to_string(wave.position) + " of the count form has no " +
                        quoted(attribute) + " (it needs \"name\", \"healthrate\", \"score\" and \"delay\")");
            } else if (!check::number(value, &v) || !(v > 0)) {
                add(attributePath(element, attribute), std::string(attribute) + " " + quoted(value) +
                                                           " of wave " + std::to_string(wave.position) +
                                                           " is not a number > 0");
            }
        }
        const std::string name = text(element, "name");
        if (name.empty()) {
            add(elementPath(element), "wave " + std::to_string(wave.position) +
                                          " of the count form has no \"name\": it yields no creep");
            return;
        }
        for (int i = 0; i < count; ++i) {
            addCreep(wave, name, _file, attributePath(element, "name"));
        }
        wave.firstRouteIndex = strToInt(text(element, "routeindex"));
    }

    // Builds the list of played waves in a first pass and judges it in a second, since the rule
    // about mixed kinds concerns the level as a whole.
    void checkWaves() {
        const pugi::xml_node waves = _root.child("waves");
        if (!waves) {
            add(elementPath(_root), "has no \"waves\" element");
            return;
        }
        std::vector<Wave> list;
        bool started = false;
        for (const pugi::xml_node& element : elements(waves)) {
            // Elements before the first one named "wave" are skipped; after it, elements of every
            // name count. A "dev" wave also marks the start, although it is not played itself.
            started = started || std::string(element.name()) == "wave";
            if (!started || strToBool(text(element, "dev"))) {
                continue;
            }
            Wave wave;
            wave.element = element;
            // Skipped elements are not in the list, so positions count played waves from 0.
            wave.position = static_cast<int>(list.size());
            const int count = strToInt(text(element, "count"));
            // The template is tested first, so it wins over a "count" on the same wave. A count of
            // 0 leads to the child form.
            if (!text(element, "template").empty()) {
                readTemplateWave(wave);
            } else if (count == 0) {
                readChildWave(wave);
            } else if (count > 0) {
                readCountWave(wave, count);
            } else {
                add(attributePath(element, "count"), "count " + quoted(text(element, "count")) + " of wave " +
                                                         std::to_string(wave.position) +
                                                         " is below 0: the wave yields no creep");
            }
            // A wave that yields no creep is added too, which keeps the positions of the waves
            // after it right.
            list.push_back(wave);
        }
        if (list.empty()) {
            add(elementPath(waves), "has no wave (waves start at the first element named \"wave\")");
        }
        bool mixed = false;
        for (const Wave& wave : list) {
            checkWaveCreeps(wave);
            std::set<std::string> kinds;
            for (const Creep& creep : wave.creeps) {
                kinds.insert(creep.name);
            }
            // Looks at the child and template forms; the count form has one kind by its nature.
            // One wave with two kinds is enough for the level.
            mixed = mixed || (wave.mixedForm && kinds.size() >= 2);
        }
        // The levels with index 0 and 1 may do without a mixed wave. An empty list has its own
        // finding above.
        if (_index >= kFirstMixedLevel && !list.empty() && !mixed) {
            add(elementPath(waves), levelName() + " mixes no creep kinds: from level " +
                                        std::to_string(kFirstMixedLevel) +
                                        " on, some child-form or template-form wave sends two kinds or more");
        }
    }

    // Checks that each kind has a unit file and a route of its layer, and then that the first
    // creep fits the route it is sent along. Routes must already be read and sorted.
    void checkWaveCreeps(const Wave& wave) {
        std::set<std::string> seen;
        std::set<UnitLayer> layers;
        const std::string waveName = "wave " + std::to_string(wave.position);
        for (const Creep& creep : wave.creeps) {
            // Each kind is looked at once, so a wave of 30 equal creeps gives one finding and not
            // 30.
            if (!seen.insert(creep.name).second) {
                continue;
            }
            const std::string path = kUnitFilePrefix + creep.name + ".xml";
            const std::optional<UnitLayer> layer = creepLayer(creep.name);
            if (!layer) {
                _report.add(creep.file, creep.where,
                            "creep " + quoted(creep.name) + ": unit file " + quoted(path) +
                                " not found (wave creeps read \"" + kUnitFilePrefix + "<name>.xml\")",
                            path);
                continue;
            }
            const bool routed = std::any_of(_routes.begin(), _routes.end(), [&](const Route& route) {
                return layersMatch(*layer, route.layer);
            });
            // A layer without a route is reported once per wave, for the first kind that needs it.
            if (!routed && layers.insert(*layer).second) {
                add(elementPath(wave.element), waveName + " sends " + quoted(creep.name) + " (" +
                                                   layerName(*layer) + ") but the level has no " +
                                                   layerName(*layer) + " route");
            }
        }
        if (wave.creeps.empty()) {
            return;
        }
        const Creep& first = wave.creeps.front();
        const std::optional<UnitLayer> layer = creepLayer(first.name);
        // The missing unit file was reported in the loop above, and without a layer there is
        // nothing to compare.
        if (!layer) {
            return;
        }
        const std::string where = wave.element.attribute("routeindex")
                                      ? attributePath(wave.element, "routeindex")
                                      : elementPath(wave.element);
        // The index addresses the sorted list by position: with two routes 0 and 1 are valid. This
        // test also guards the access below, including the case of a level without routes.
        if (wave.firstRouteIndex < 0 || wave.firstRouteIndex >= static_cast<long long>(_routes.size())) {
            add(where, waveName + ": the first creep's route index " + std::to_string(wave.firstRouteIndex) +
                           " is past the level's " + std::to_string(_routes.size()) +
                           " routes; the wave icon stands on that route");
            return;
        }
        const Route& route = _routes[static_cast<std::size_t>(wave.firstRouteIndex)];
        if (!layersMatch(*layer, route.layer)) {
            add(where, waveName + ": the first creep " + quoted(first.name) + " (" + layerName(*layer) +
                           ") has route index " + std::to_string(wave.firstRouteIndex) + ", route " +
                           std::to_string(route.key) + " of layer " + layerName(route.layer) +
                           "; the wave icon stands on that route, so its layer must be the creep's");
        }
    }

    // What the loading screen reads of a wave and its children.
    static std::string waveSignature(const pugi::xml_node& element) {
        // Lists the attributes that are present, so a missing attribute and an empty one give
        // different signatures. Differences in other attributes, such as "delay", do not count.
        std::string signature;
        for (const char* attribute : {"name", "count", "template", "dev"}) {
            if (const pugi::xml_attribute a = element.attribute(attribute)) {
                signature +=
                    std::string(signature.empty() ? "" : ", ") + attribute + "=" + quoted(a.as_string());
            }
        }
        return signature.empty() ? "no name, count or template" : signature;
    }

    // Compares the two wave lists element by element, with "dev" waves and everything before the
    // first wave included, unlike checkWaves().
    void checkHardWaves() {
        const pugi::xml_node waves = _root.child("waves");
        if (!waves) {
            // The missing element was already reported by checkWaves().
            return;
        }
        const pugi::xml_node hard = _root.child("waves_hard");
        if (!hard) {
            add(elementPath(_root), "has no \"waves_hard\" element; in hard mode the loading screen counts "
                                    "the level's creeps from it, so it mirrors \"waves\"");
            return;
        }
        const std::vector<pugi::xml_node> normal = elements(waves);
        const std::vector<pugi::xml_node> mirror = elements(hard);
        if (normal.size() != mirror.size()) {
            add(elementPath(hard), "has " + std::to_string(mirror.size()) + " entries, \"waves\" " +
                                       std::to_string(normal.size()) +
                                       "; it mirrors \"waves\" entry for entry");
        }
        // After a difference in length the common part is still compared, which shows where the
        // lists begin to differ.
        for (std::size_t i = 0; i < std::min(normal.size(), mirror.size()); ++i) {
            if (!sameWave(normal[i], mirror[i])) {
                return; // the first difference tells the fault
            }
        }
    }

    // Compares one pair and then its children, depth first. It reports the first difference itself
    // and returns false, so each level above stops without adding another finding.
    bool sameWave(const pugi::xml_node& normal, const pugi::xml_node& mirror) {
        const std::string a = waveSignature(normal);
        const std::string b = waveSignature(mirror);
        if (a != b) {
            add(elementPath(mirror), "does not mirror " + elementPath(normal) + ": " + b + " against " + a);
            return false;
        }
        const std::vector<pugi::xml_node> normalChildren = elements(normal);
        const std::vector<pugi::xml_node> mirrorChildren = elements(mirror);
        // Tested before the loop, which indexes both lists by the length of the first.
        if (normalChildren.size() != mirrorChildren.size()) {
            add(elementPath(mirror), "does not mirror " + elementPath(normal) + ": " +
                                         std::to_string(mirrorChildren.size()) + " children against " +
                                         std::to_string(normalChildren.size()));
            return false;
        }
        for (std::size_t i = 0; i < normalChildren.size(); ++i) {
            if (!sameWave(normalChildren[i], mirrorChildren[i])) {
                return false;
            }
        }
        return true;
    }

    // The element's name picks the decoration's file. "base_point" must have its file like the
    // others and is then also checked for its position.
    void checkDecorations() {
        for (const pugi::xml_node& decoration : elements(_root.child("decorations"))) {
            const std::string path = kDecorationPrefix + std::string(decoration.name()) + ".xml";
            if (fileOf(path).empty()) {
                add(elementPath(decoration), "decoration file " + quoted(path) + " not found", path);
            }
            if (std::string(decoration.name()) != "base_point") {
                continue;
            }
            const Point post{strToFloat(text(decoration, "x")), strToFloat(text(decoration, "y"))};
            // Stays infinite when no route has a usable main lane; the post is then reported as
            // lying "far" away.
            double nearest = std::numeric_limits<double>::infinity();
            for (const Route& route : _routes) {
                if (route.lanes[0].size() >= 2) {
                    nearest = std::min(nearest, polylineDistance(post, route.lanes[0]));
                }
            }
            // Up to and including 50 is accepted.
            if (!(nearest <= kMostPostDistance)) {
                add(elementPath(decoration),
                    "the hero's post " + pointText(post) + " lies " +
                        (std::isfinite(nearest) ? numberText(std::round(nearest * 10) / 10)
                                                : std::string("far")) +
                        " from the nearest main lane; the hero walks the main lanes, so it lies within " +
                        numberText(kMostPostDistance));
            }
        }
    }

    // Runs for the units of both modes. A missing file and an unknown route are errors; a file
    // that exists under a name without the usual prefix gives a warning.
    void checkUnits(const char* element) {
        for (const pugi::xml_node& unit : elements(_root.child(element))) {
            const std::string name = text(unit, "name");
            const std::string path = kPlacedUnitDirectory + name + ".xml";
            if (fileOf(path).empty()) {
                add(attributePath(unit, "name"),
                    "placed unit " + quoted(name) + ": unit file " + quoted(path) +
                        " not found (placed units read \"ini/units/<name>.xml\")",
                    path);
            } else if (name.rfind(kUnitStemPrefix, 0) != 0) {
                _report.warn(_file, attributePath(unit, "name"),
                             "placed unit " + quoted(name) + " has no " + quoted(kUnitStemPrefix) +
                                 " prefix: placed units read \"ini/units/<name>.xml\" and wave creeps \"" +
                                 kUnitFilePrefix +
                                 "<name>.xml\", so the pack names placed units by their full stem");
            }
            if (unit.attribute("routeindex")) {
                // Compared with the route's key, whereas a wave's index is a position in the list.
                // The two agree as long as routes are keyed 0, 1, 2 in order.
                const long long key = strToInt(text(unit, "routeindex"));
                const bool known = std::any_of(_routes.begin(), _routes.end(),
                                               [key](const Route& route) { return route.key == key; });
                if (!known) {
                    add(attributePath(unit, "routeindex"),
                        "routeindex " + quoted(text(unit, "routeindex")) +
                            " is no route key of the level: the unit would stand without a route");
                }
            }
        }
    }

    const Session& _session;
    Report& _report;
    long long _index;
    std::string _listFile;
    pugi::xml_node _listEntry;
    std::string _file;
    pugi::xml_node _root;
    std::string _picture;
    // Zero as long as no picture has been decoded.
    int _mapWidth = 0;
    int _mapHeight = 0;
    std::vector<Route> _routes; // in key order, as the board holds them
    // Owners of the documents that _root, the routes and the waves point into.
    std::vector<std::shared_ptr<pugi::xml_document>> _kept;
};

// The level index a level file's path carries, or -1 for another file of ini/maps.
long long levelIndexOf(const std::string& path) {
    // A path of the maps directory followed by "12.xml" gives 12; a stem that is not a number
    // gives -1.
    const std::string prefix = kDirectoryToMaps;
    long long index = -1;
    if (path.rfind(prefix, 0) != 0 || !endsWith(path, ".xml")) {
        return -1;
    }
    // The 4 is the length of ".xml".
    const std::string digits = path.substr(prefix.size(), path.size() - prefix.size() - 4);
    // Comparing with the trimmed text turns down a stem with spaces around its number, which is
    // not how run() writes the path.
    return wholeNumber(digits, &index) && trimmed(digits) == digits ? index : -1;
}

} // namespace

// Checks the listed levels in list order and then looks for level files without an entry. The list
// document stays held here for the whole loop, because each LevelCheck keeps a node of it.
void checkLevels(const Session& session, Report& report) {
    const std::string listFile = session.root().fileOf(kLevelsFile);
    if (listFile.empty()) {
        return; // reported as a missing required document
    }
    const auto list = session.root().read(kLevelsFile);
    std::set<long long> indices;
    for (const pugi::xml_node& entry : elements(list->document_element())) {
        long long index = 0;
        // Entries whose index is no number, or given twice, are reported with the catalogue.
        if (!wholeNumber(text(entry, "index"), &index) || !indices.insert(index).second) {
            continue;
        }
        // Made anew for each level, so no size, route or document of one level carries over to the
        // next.
        LevelCheck(session, report, index, listFile, entry).run();
    }
    // Runs after the loop, when the set holds every listed index. Other documents of the pack give
    // -1 and are passed over.
    for (const std::string& path : session.root().documents()) {
        const long long index = levelIndexOf(path);
        if (index >= 0 && indices.count(index) == 0) {
            report.add(session.root().fileOf(path), "",
                       "level file of index " + std::to_string(index) + " has no entry in " + listFile +
                           ": the level map never offers it");
        }
    }
}

} // namespace sw::check
