#pragma once

#include "game/unit/Unit.h"
#include "game/unit/UnitHost.h"
#include "support/support.h"

#include <array>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace sw {

// What a battle hands the result window: six whole numbers in a fixed order.
struct FinishLevelParams {
    enum Field {
        kAlwaysZero = 0,
        kMoneyEarned = 1,
        // Builds and upgrades, net of sale refunds.
        kMoneySpent = 2,
        kLivesLeft = 3,
        kLivesAtStart = 4,
        kStars = 5,
        kCount = 6,
    };
    std::array<int, kCount> values{};

    int& operator[](Field field) { return values[field]; }
    int operator[](Field field) const { return values[field]; }
};

// The model of one battle: routes, the units on the map, the level's placed units waiting for
// their time, lives and money. It draws nothing; the battle layer (`BattleHost`) shows what it
// is handed. Sources are split by role: GameBoardLevel.cpp reads the level file,
// GameBoardUnits.cpp registers units.
class GameBoard : public UnitHost {
public:
    // A unit of the level that comes onto the board once its seconds have run out.
    struct PendingUnit {
        float delay = 0;
        Unit::Pointer unit;
    };
    using Routes = std::vector<TripleRoute>;
    using RouteMap = std::map<int, TripleRoute>;

    GameBoard();
    ~GameBoard() override;
    GameBoard(const GameBoard&) = delete;
    GameBoard& operator=(const GameBoard&) = delete;

    virtual const Routes& getCreepsRoutes() const { return _routes; }
    virtual void setCreepsRoutes(const Routes& routes) { _routes = routes; }
    virtual GameMode getGameMode() const { return _gameMode; }
    virtual int getCurrentLevelIndex() const { return _levelIndex; }

    // Reads the level file of that index into the board, the wave generator and the battle
    // layer. A missing or unreadable file is logged and gives a battle without routes or waves.
    void loadLevel(int index, GameMode mode);
    // Starts the wave generator and the battle layer, and spends the level's fuel.
    void startGame();
    // Empties the board for the next battle: routes, waves, units, the finish record.
    void clear();

    void loadLevelParams(const pugi::xml_node& element);
    void loadRoutes(RouteMap& routes, const pugi::xml_node& element);
    void loadRoute(Route& route, const pugi::xml_node& element);
    void loadTowerPlaces(std::vector<TowerPlaseDef>& places, const pugi::xml_node& element);
    // The unit elements of a level; each one's "routeindex" and "name" are removed from it, so
    // the unit's own loader does not see them. A unit whose file is missing is logged and left out.
    void loadUnits(std::list<PendingUnit>& units, const pugi::xml_node& element, const RouteMap& routes);

    // True when the point lies closer than `largestDistance` to the main lane of a route of
    // that layer (of any route for UnitLayer::any); stops at the first route that qualifies.
    // `distance` receives the value of the last route examined.
    bool checkPointOnRoute(const Point& point, float largestDistance, UnitLayer layer,
                           float* distance = nullptr) const;

    // Counts the pending units down by dt and brings on those whose time has come.
    void createPreloadedUnits(float dt);

    // The base is kept apart and gives its "levelhealth" as lives; any other unit joins the
    // units. The battle layer shows it at depth (additional z − y), then it runs "oncreate".
    void addUnit(Unit& unit) override;
    void death(Unit& unit) override;
    Unit* getUnitByName(const std::string& name) override;
    void applyDamageBySector(Unit& attacker) override;
    void createEffect(Unit& shooter, Unit& target, const std::string& effect) override;

    // False when the unit is not among the units.
    bool eraseUnit(Unit& unit);
    // The first unit whose parameter "routeunit" is true becomes the route unit, or none.
    void refreshRouteUnit();
    // Points a dynamic route point at the route unit's current position, or stops it following
    // when there is no route unit.
    void refreshDynamicRoute(RoutePoint& point);
    // Lives −= damage (a negative damage adds lives), unsaved; the base hears of it.
    void onPlayerDamaged(int damage);

    const std::vector<Unit::Pointer>& getUnits() const { return _units; }
    const std::list<PendingUnit>& getPendingUnits() const { return _pendingUnits; }
    Unit* getBase() const { return _base.ptr(); }
    Unit* getRouteUnit() const { return _routeUnit.ptr(); }
    const std::array<int, 3>& getStarThresholds() const { return _stars; }
    const FinishLevelParams& getFinishParams() const { return _finish; }
    // The level file the board read last, as content errors name it.
    const std::string& getLevelFile() const { return _levelFile; }

    // The level file of that index: its "_d.xml" variant when one exists.
    static std::string levelFilePath(int index);

private:
    void discardUnits();

    std::list<PendingUnit> _pendingUnits;
    std::vector<Unit::Pointer> _units;
    Unit::Pointer _base;
    Unit::Pointer _routeUnit;
    // The route unit's position at the last refresh; dynamic route points point here.
    Point _dynamicPosition;
    Routes _routes;
    FinishLevelParams _finish;
    GameMode _gameMode = GameMode::normal;
    int _levelIndex = -1;
    std::array<int, 3> _stars{1, 1, 1};
    std::string _levelFile;
};

} // namespace sw
