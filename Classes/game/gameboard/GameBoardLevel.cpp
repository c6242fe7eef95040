/*
 * Reads a level file and sets up the board and the battle from it, then starts the game.
 * Parameters, routes, tower places, placed units and waves are parsed first; the battle, the
 * board's routes and the hero follow, because each needs what came before. A missing section is
 * logged and then read as empty, so loading carries on. Placed units are made here but wait in
 * _pendingUnits for their delay. startGame belongs after loading, since it relies on the level
 * index and the loaded waves.
 */
#include "game/gameboard/GameBoard.h"

#include "ResourceNames.h"
#include "base/Macros.h"
#include "common.h"
#include "game/BattleHost.h"
#include "game/Collection.h"
#include "game/LevelParams.h"
#include "game/WaveGenerator.h"
#include "loadxml/Crypto.h"
#include "loadxml/ElementPath.h"
#include "support/ScoreCounter.h"

#include <pugixml.hpp>

#include <limits>

namespace sw {

namespace {

const std::string kPlacedUnitsDirectory = "ini/units/";

std::string text(const pugi::xml_node& element, const char* name) {
    return element.attribute(name).as_string();
}

// The fallback serves only a missing attribute; one that is present is converted whatever its
// text.
float floatOf(const pugi::xml_node& element, const char* name, float fallback) {
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? strToFloat(attribute.as_string()) : fallback;
}

int intOf(const pugi::xml_node& element, const char* name) {
    return strToInt(text(element, name));
}

bool boolOf(const pugi::xml_node& element, const char* name) {
    return strToBool(text(element, name));
}

// The element's first child of that name, or null; a null parent has none.
pugi::xml_node childOf(const pugi::xml_node& parent, const char* name) {
    return parent ? parent.child(name) : pugi::xml_node();
}

} // namespace

// The "_d" file wins when both exist; the plain name is returned without a check, and
// loadLevelFrom reports it if it cannot be read.
std::string GameBoard::levelFilePath(int index) {
    const std::string stem = kDirectoryToMaps + toStr(index);
    if (isFileExist(stem + "_d.xml")) {
        return stem + "_d.xml";
    }
    return stem + ".xml";
}

void GameBoard::loadLevel(int index, GameMode mode) {
    loadLevelFrom(index, levelFilePath(index), mode);
}

// The index -1 marks a level outside the numbered ones: startGame then leaves LevelParams alone
// and onStartWave counts no replay.
void GameBoard::loadLevelFile(const std::string& file, GameMode mode) {
    loadLevelFrom(-1, file, mode);
}

// The three members are set first because the loaders below read them: the mode and index for the
// rate, the file name for every report.
void GameBoard::loadLevelFrom(int index, const std::string& file, GameMode mode) {
    _levelIndex = index;
    _gameMode = mode;
    _levelFile = file;

    // Read afresh, not from the loader's cache: placed units lose attributes below, and a
    // restart must find them again.
    const std::shared_ptr<pugi::xml_document> document = loadDoc("", _levelFile);
    // With an unreadable file the root is a null node; childOf then yields null sections and the
    // loops over them do nothing.
    const pugi::xml_node root = document ? document->document_element() : pugi::xml_node();
    if (!root) {
        contentErrorAt(__FILE__, __LINE__, "cannot parce file", _levelFile, "");
    }

    const bool hard = mode == GameMode::hard;
    const char* paramsName = hard ? "hard" : "normal";
    const char* unitsName = hard ? "units_hard" : "units";
    const char* wavesName = "waves";

    const pugi::xml_node routesElement = childOf(root, "routes");
    const pugi::xml_node placesElement = childOf(root, "towerplaces");
    const pugi::xml_node wavesElement = childOf(root, wavesName);
    pugi::xml_node paramsElement = childOf(root, paramsName);
    // A level without an element for its mode keeps the parameters as attributes on the root.
    if (!paramsElement) {
        paramsElement = root;
    }
    pugi::xml_node unitsElement = childOf(root, "units");
    if (!unitsElement) {
        unitsElement = childOf(root, unitsName);
    }
    const std::string rootPath = elementPath(root);
    if (!routesElement) {
        contentErrorAt(__FILE__, __LINE__, "routesXml Node not found", _levelFile, rootPath);
    }
    if (!placesElement) {
        contentErrorAt(__FILE__, __LINE__, "placesXml Node not found", _levelFile, rootPath);
    }
    if (!wavesElement) {
        contentErrorAt(__FILE__, __LINE__, "wavesXml Node not found", _levelFile, rootPath);
    }

    loadLevelParams(paramsElement);
    RouteMap routes;
    loadRoutes(routes, routesElement);
    std::vector<TowerPlaseDef> places;
    loadTowerPlaces(places, placesElement);
    std::list<PendingUnit> units;
    // Needs the routes already filled, and must run before they are moved out of the map below.
    loadUnits(units, unitsElement, routes);
    WaveGenerator::shared().load(wavesElement, _levelFile);

    BattleHost* battle = BattleHost::current();
    if (battle) {
        battle->loadLevel(index, root);
    }
    // From here on a route is known by its position in this list, which need not equal its key:
    // three routes with keys 1, 4 and 9 take positions 0 to 2. chooseLane counts by position,
    // while loadUnits looks up by key.
    Routes ordered;
    ordered.reserve(routes.size());
    for (auto& [key, route] : routes) {
        ordered.push_back(std::move(route));
    }
    setCreepsRoutes(ordered);
    if (battle) {
        for (const TowerPlaseDef& place : places) {
            battle->addTowerPlace(place);
        }
    }
    _pendingUnits = std::move(units);
    // No time passes in this call. update repeats it with the frame time, but only once the first
    // wave has started.
    createPreloadedUnits(0);
    // The hero joins before the first wave, at the level's post; levels without one have none.
    if (battle && !battle->getDecorations("base_point").empty()) {
        createHero();
    }
}

// Needs _gameMode and _levelIndex set. Money and lives are set and not added to, so a restart
// begins from the level's own values; the reserve is not touched.
void GameBoard::loadLevelParams(const pugi::xml_node& element) {
    const int startMoney = intOf(element, "startscore");
    const int startLives = intOf(element, "healths");
    // These are the lives that must be left for one, two and three stars. With 5, 10 and 18,
    // finishing with 12 lives earns two.
    _stars = {intOf(element, "star1"), intOf(element, "star2"), intOf(element, "star3")};

    if (BattleHost* battle = BattleHost::current()) {
        std::vector<std::string> excluded;
        split(excluded, text(element, "exclude"), ',');
        for (const std::string& name : excluded) {
            battle->excludeTower(name);
        }
    }

    float rate = floatOf(element, "rate", 1.0f);
    // Only normal mode is scaled by the collection: a level rate of 1.5 and a complexity of 0.8
    // give 1.2. Other modes use the level's rate as it is.
    if (_gameMode == GameMode::normal) {
        rate *= Collection::shared().complexityLevel(_levelIndex);
    }
    WaveGenerator::shared().setRate(rate);

    ScoreCounter& scores = ScoreCounter::shared();
    scores.setMoney(currency::kLevelMoney, startMoney, false);
    scores.setMoney(currency::kLives, startLives, false);
    _finish[FinishLevelParams::kLivesAtStart] = startLives;
}

void GameBoard::loadRoutes(RouteMap& routes, const pugi::xml_node& element) {
    routes.clear();
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        // The walk over siblings can also meet nodes that are not elements, such as text, which
        // must not become routes.
        if (child.type() != pugi::node_element) {
            continue;
        }
        const int key = intOf(child, "name");
        // Checked before the subscript below creates the entry; the first route with a key wins
        // and later ones are logged and skipped.
        if (routes.count(key) != 0) {
            contentErrorAt(__FILE__, __LINE__,
                           ("duplicate routes by index. index[" + toStr(key) + "]").c_str(), _levelFile,
                           elementPath(child));
            continue;
        }
        TripleRoute& route = routes[key];
        // A missing lane element gives an empty lane and no report here; createCreep reports it
        // when a creep is sent down it.
        loadRoute(route.main, child.child("main"));
        loadRoute(route.left, child.child("left"));
        loadRoute(route.right, child.child("right"));
        route.type = strToUnitLayer(text(child, "type"));
    }
}

// Points keep the order of the file, which is the order in which the lane is walked.
void GameBoard::loadRoute(Route& route, const pugi::xml_node& element) {
    route.clear();
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        RoutePoint point(Point(floatOf(child, "x", 0), floatOf(child, "y", 0)));
        point.trigger = intOf(child, "trigger");
        point.radius = floatOf(child, "radius", 0);
        point.message = text(child, "message");
        point.setDynamic(boolOf(child, "dynamic"));
        route.push_back(std::move(point));
    }
}

void GameBoard::loadTowerPlaces(std::vector<TowerPlaseDef>& places, const pugi::xml_node& element) {
    places.clear();
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        TowerPlaseDef place;
        place.position = Point(floatOf(child, "x", 0), floatOf(child, "y", 0));
        // Unlike a default-made place, one in a level file is inactive unless it says so.
        place.active = boolOf(child, "active");
        // A factor, not a length: createTower hands it to the tower as its radius rate, and 1
        // changes nothing.
        place.radiusRate = floatOf(child, "radius", 1.0f);
        place.name = text(child, "name");
        places.push_back(std::move(place));
    }
}

// Takes attributes away from the document as it goes, so the same document cannot be read for
// units twice. A unit that cannot be made is logged and skipped, and the others still load.
void GameBoard::loadUnits(std::list<PendingUnit>& units, const pugi::xml_node& element,
                          const RouteMap& routes) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        const pugi::xml_attribute routeAttribute = child.attribute("routeindex");
        // Remembered apart from the key, because a missing attribute also reads as 0 and 0 can be
        // a real route.
        const bool hasRoute = routeAttribute;
        const unsigned routeKey = routeAttribute.as_uint();
        const std::string name = text(child, "name");
        const float delay = floatOf(child, "delay", 0);
        // Taken before "name" goes, since the path names the element by it.
        const std::string path = elementPath(child);
        // What remains on the element is passed to the unit's own load, so the attributes that
        // only concern its placing are removed first.
        child.remove_attribute("routeindex");
        child.remove_attribute("name");

        const std::string file = name + ".xml";
        const std::string unitPath = kPlacedUnitsDirectory + file;
        if (!isFileExist(unitPath)) {
            contentErrorAt(__FILE__, __LINE__, ("the placed unit's file exists: " + unitPath).c_str(),
                           _levelFile, path);
            continue;
        }
        Unit::Pointer unit = Unit::create(kPlacedUnitsDirectory, file);
        if (!unit) {
            contentErrorAt(__FILE__, __LINE__, ("the placed unit can be made from " + unitPath).c_str(),
                           _levelFile, path);
            continue;
        }
        unit->load(child);
        // A key above the int range would turn negative in the cast, 4294967295 into -1, and might
        // match the wrong route. A key that matches none leaves the unit without a route, but it
        // is still placed.
        if (hasRoute && routeKey <= unsigned(std::numeric_limits<int>::max())) {
            const auto route = routes.find(int(routeKey));
            if (route != routes.end()) {
                unit->getMover().setRoute(route->second.main);
                unit->move();
            }
        }
        units.push_back(PendingUnit{delay, unit});
    }
}

// Stops at the first route that accepts the point, which need not be the nearest one.
// UnitLayer::any tests every route; with no route of the layer the result is false and distance is
// left as the caller set it.
bool GameBoard::checkPointOnRoute(const Point& point, float largestDistance, UnitLayer layer,
                                  float* distance) const {
    for (const TripleRoute& route : _routes) {
        if (layer != UnitLayer::any && route.type != layer) {
            continue;
        }
        if (sw::checkPointOnRoute(point, route, largestDistance, distance)) {
            return true;
        }
    }
    return false;
}

void GameBoard::startGame() {
    WaveGenerator::shared().start();
    if (BattleHost* battle = BattleHost::current()) {
        battle->startGame();
    }
    // Leaves before the cast below, which would turn -1 into a huge level number.
    if (_levelIndex < 0) {
        return;
    }
    LevelParams& params = LevelParams::shared();
    // Asked through the running battle, so the query never outlives a board.
    params.setGameModeQuery([] {
        BattleHost* battle = BattleHost::current();
        // The mode is read when the query is asked, so it follows the battle running at that
        // moment; without one the answer is 0.
        return battle ? int(battle->getGameBoard().getGameMode()) : 0;
    });
    params.onLevelStarted(unsigned(_levelIndex));
}

} // namespace sw
