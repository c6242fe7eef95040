#pragma once

#include "game/WaveGenerator.h"
#include "game/unit/Unit.h"
#include "game/unit/UnitHost.h"
#include "game/unit/UnitWithFadeEffects.h"
#include "support/support.h"

#include <array>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace sw {

class BattleHost;
class TowerPlace;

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
// GameBoardUnits.cpp registers units, GameBoardLoop.cpp runs the frame, deaths, the wave
// callbacks and the end of the battle, GameBoardTargeting.cpp chooses targets and deals area
// damage, GameBoardBuild.cpp builds towers and creeps and spends money.
class GameBoard : public UnitHost, public WaveGeneratorClient {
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
    virtual bool getIsGameFinished() const { return _gameFinished; }
    virtual float getLevelScores() const { return _levelScore; }

    // Reads the level file of that index into the board, the wave generator and the battle
    // layer. A missing or unreadable file is logged and gives a battle without routes or waves.
    void loadLevel(int index, GameMode mode);
    // A level file outside the level list (a demo): the level index is −1, so the battle
    // spends no fuel and counts no replay.
    void loadLevelFile(const std::string& file, GameMode mode);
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
    bool eraseUnit(Unit& unit) override;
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

    // --- The frame, deaths, the wave callbacks and the end of a battle (GameBoardLoop.cpp) ---

    void update(float dt);
    // Hooks the battle layer calls around its update and drawing; they do nothing.
    void stop() {}
    void lock() {}
    void unlock() {}
    // The first wave has started.
    bool isGameStarted() const { return _gameStarted; }
    Unit* getHero() const { return _hero.ptr(); }
    // The unit's health reached 0: the reward, the battle layer, its death.
    void preDeath(Unit& unit);
    // A creep reached the end of its route.
    void remove(Unit& unit);
    void onPredelayWave(const WaveInfo& wave, float delay) override;
    void onStartWave(const WaveInfo& wave) override;
    void onFinishWave() override;
    void onFinishWaves() override;
    bool checkWaveFinished();
    bool checkGameFinished();
    void onFinishGame();
    // Dying units in creation order.
    const std::vector<Unit::Pointer> getDying() const;

    // --- Targets and area damage (GameBoardTargeting.cpp) ---

    // Every unit with a target maximum keeps the targets still available and fills up with
    // the first available units in board order, so targets are sticky and oldest-first.
    void refreshTargetsForTowers();
    // The shooter exists, is not the target and is no creep; the target lives, is an enemy,
    // is on the map, passes the shooter's own hook, is in its reach and in an allowed layer.
    bool checkAvailableTarget(Unit* target, Unit* shooter) const;
    // The sides differ; neutral units are everybody's enemies.
    bool checkTargetByUnitType(const Unit& target, const Unit& shooter) const;
    // Strictly inside the battle layer's game area less a margin of 5.
    bool checkTargetByArea(const Unit& target) const;
    bool checkTargetByRadius(const Unit& target, const Point& center, float radius) const;
    bool checkTargetByUnitLayer(const Unit& target, const Unit& shooter) const;
    // Without the damage-by-sector flag, always; else the target's direction lies within the
    // sector angle of the shooter's facing, either way round.
    bool checkTargetBySector(const Unit& target, const Unit& shooter) const;
    // Appends every unit within the ellipse around the center, in board order.
    void getTargetsByRadius(std::vector<Unit::Pointer>& out, const Point& center, float radius) const;
    // Level score += (victim's full health + armor) / (killer's level + 1).
    void incrementScores(Unit* killer, Unit* victim);

    // --- Towers, creeps and money (GameBoardBuild.cpp) ---

    // Level money + reserve money, held to the range of int.
    int getMoneyLevel() const;
    // Level money first (unsaved), the rest from reserve money (saved); reserve money is left
    // alone when level money covers the amount. The caller has checked affordability.
    void subMoneyLevel(int amount);
    // Builds on the battle layer's selected place; null when there is none, it cannot be
    // afforded or the tower file is missing (nothing changes then).
    Unit* createTower(const std::string& name);
    // The unit of that tower level, taking over the previous unit's timers and kills; null,
    // logged with the path, when its file is missing or unreadable.
    Unit::Pointer buildTower(const std::string& name, int level, Unit* previous);
    // The next level in the tower's place; null when it cannot be afforded or the next level's
    // file is missing (nothing changes then). A tower at its top level is a programming error.
    Unit* upgradeTower(Unit* tower);
    // Sells a tower on the board, leaving an active place where it stood.
    void removeTower(Unit* tower);
    // Digs an inactive place; the caller has checked affordability.
    void activateTowerPlace(TowerPlace* place);
    // A wave's creep. A creep whose layer has no route is logged and not made; one given an
    // empty lane has finished its route (the empty lane is logged once per level file).
    void createCreep(const std::string& name, RouteSubType lane, unsigned routeIndex, unsigned score,
                     float healthRate) override;
    // A spawned creep on the route its holder hands on, at the holder's position.
    void createCreep(const std::string& name, const Route& route, const Point& position, unsigned score,
                     float healthRate);
    // Null, logged with the path, when the creep's file is missing or unreadable.
    UnitWithFadeEffects::Pointer buildCreep(const std::string& name);
    // A copy of the chosen lane; empty when the layer has no route on the board.
    Route getRandomRoute(UnitLayer layer, unsigned routeIndex, RouteSubType lane) const;

    // --- Bonus items (GameBoardBonus.cpp) ---

    // Drops the item's units around the point: false, and nothing made, when the point lies
    // farther than 70 from every route of the item's layer, or the item's table, a field it
    // needs at the item's level, or its unit file is missing, or its count is below 1.
    bool createBonusItem(const Point& position, const std::string& name);

    // --- The hero (GameBoardHero.cpp) ---

    // Fields the hero at the "base_point" decoration nearest the first earth route and sends
    // it to its post. The board's hero; null when there is no post, no battle or no hero file
    // (logged; the battle goes on without one).
    Unit* createHero();

private:
    // The lane a creep of that layer takes (the draw for a random lane included), with the
    // route's position and the lane that was taken; null when no route has the layer.
    const Route* chooseLane(UnitLayer layer, unsigned routeIndex, RouteSubType lane, std::size_t* position,
                            RouteSubType* taken) const;
    // True the first time the key is reported for the level file read last.
    bool firstReport(const std::string& key);

    std::string _reportedFile;
    std::set<std::string> _reported;

private:
    void loadLevelFrom(int index, const std::string& file, GameMode mode);
    void discardUnits();
    static void releaseReferences(Unit& unit);
    bool isDying(const Unit& unit) const;
    // The announced wave's icon: on the route its first creep's index and layer name, or
    // failing that on the route that creep walks.
    void showWaveIcon(BattleHost& battle, const WaveInfo& wave, float delay);
    // 0 to 3 by the thresholds; 0 for a lost battle.
    int starsFor(int livesLeft) const;

    // Orders the dying by object id, i.e. by creation.
    struct ById {
        bool operator()(const Unit::Pointer& a, const Unit::Pointer& b) const;
    };
    std::set<Unit::Pointer, ById> _dying;
    // Units whose death ended while they were still among the units (a death the content
    // started and the frame finished before the board saw the unit die); they leave the
    // board as soon as it does.
    std::vector<Unit::Pointer> _deathsEnded;
    Unit::Pointer _hero;
    bool _gameStarted = false;
    bool _wavesFinished = false;
    bool _waveFinished = false;
    bool _gameFinished = false;
    float _levelScore = 0;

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
