#pragma once

#include "IntrusivePtr.h"
#include "game/BattleHost.h"
#include "game/TowerPlace.h"
#include "game/WaveCall.h"
#include "game/gameboard/GameBoard.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sw {

class NodeExt_;

// A battle layer without a screen, for the simulator and the tests: it owns the board and the
// objects node, builds the level's map picture size, decorations and tower places, times the
// wave icons and calls waves as the battle layer does, and writes down what happened. Nothing
// is drawn. Made, it is the running battle; destroyed, no battle runs and its delayed calls
// are dropped.
//
// A frame is one engine step: the scheduler runs the host's update (the board's update, then
// the wave icons that existed before this frame) once `startGame` has run, then the delayed
// calls that are due.
class HeadlessBattle : public BattleHost {
public:
    // What the battle showed, in order.
    struct Event {
        enum class Kind {
            unitCreated,   // name; value: the unit's type
            unitKilled,    // its health reached 0
            deathCanceled, // healed while dying
            creepArrived,  // left the board at the end of its route
            playerDamaged, // value: lives after it
            gameStarted,   // the first wave is announced
            waveAnnounced, // value: the pre-delay
            waveCalled,    // name: "icon" or "player"; value: the bonus paid
            waveStarted,
            waveFinished, // the first report after each started wave that no creep is left
            gameFinished, // value: the stars
            moneySpent,   // value: the amount
            chestDropped, // value: the award's index, or −1
            tutorial,     // name: the event sent
            effect,       // name: shooter ">" target " " effect
            music,        // name: the music chosen
        };
        Kind kind;
        // Battle seconds: the sum of the frame times the host has run.
        float time = 0;
        // The index of the wave started last, −1 before the first.
        int wave = -1;
        std::string name;
        double value = 0;
        Point position;
    };

    // One announced wave's icon.
    struct WaveIcon {
        int wave = -1;
        // The first point of the lane it stands on.
        Point point;
        UnitLayer layer = UnitLayer::any;
        WaveIconTiming timing;
        // Made during the current frame's update: its clock starts with the next frame.
        bool fresh = false;
    };

    HeadlessBattle();
    ~HeadlessBattle() override;
    HeadlessBattle(const HeadlessBattle&) = delete;
    HeadlessBattle& operator=(const HeadlessBattle&) = delete;

    // What the battle scene does to start a battle: the board loads the level, then the
    // battle music is drawn.
    void openLevel(int index, GameMode mode);
    // The same for a level file outside the level list, shown on that map picture.
    void openLevelFile(const std::string& file, const std::string& picture, GameMode mode);
    // The map picture the level was shown on, whether or not it loaded.
    const std::string& getMapPicture() const { return _picture; }

    GameBoard& getGameBoard() override { return _board; }

    void loadLevel(int index, const pugi::xml_node& root) override;
    void startGame() override;
    void addTowerPlace(const TowerPlaseDef& place) override;
    void excludeTower(const std::string& name) override;
    void addObject(Node& node, int zOrder) override;
    void removeObject(Node& node) override;
    void onCreateUnit(Unit& unit) override;
    void onDeathUnit(Unit& unit) override;
    void onDeathCanceled(Unit& unit) override;
    void onPlayerDamaged() override;
    void onStartGame() override;
    void onStartWave(const WaveInfo& wave) override;
    void onWaveFinished() override;
    void onFinishGame(const FinishLevelParams& params) override;
    bool isLevelFinishedAllowed() override { return true; }
    void createRoutesMarkers(const Route&, UnitLayer) override {}
    void createIconForWave(const Route& lane, const WaveInfo& wave, UnitLayer layer,
                           const std::vector<std::string>& names, float delay) override;
    Size getGameArea() const override { return _gameArea; }
    Node* getObjects() override { return _objects.ptr(); }
    TowerPlace* getSelectedTowerPlaces() override { return _selected; }
    void eraseTowerPlace(TowerPlace& place) override;
    void createSubMoneyNode(int amount, const Point& position) override;
    std::vector<IntrusivePtr<Node>> getDecorations(const std::string& name) override;
    void runDelayed(float delay, std::function<void()> call) override;
    void createEffect(Unit& shooter, Unit& target, const std::string& effect) override;

    // --- The player's side ---

    // Tower places are numbered in the level file's order. A place built on is gone until
    // the tower is sold; the place the sale leaves takes the number back, and a place added
    // anywhere else takes the next number.
    std::size_t getTowerPlaceCount() const { return _places.size(); }
    // Null while a tower stands there, or for a number beyond the count.
    TowerPlace* getTowerPlace(std::size_t number) const;
    Point getTowerPlacePosition(std::size_t number) const;
    // The board's tower standing on that place, or null.
    Unit* getTowerOnPlace(std::size_t number) const;
    // Opens the build menu on that place; false, with nothing selected, when no place stands
    // there now.
    bool selectPlace(std::size_t number);
    void resetSelectedPlace() { _selected = nullptr; }

    void unExcludeTower(const std::string& name);
    bool isTowerExcluded(const std::string& name) const;
    const std::vector<std::string>& getExcludedTowers() const { return _excluded; }

    // Calls the announced wave as a tap on its icon does: the early-call bonus goes into level
    // money (unsaved), the generator resumes and every icon goes. The bonus paid, or nothing
    // when no icon is shown yet.
    std::optional<int> callWave();
    const std::vector<WaveIcon>& getWaveIcons() const { return _icons; }

    // --- What the battle read and showed ---

    float getWaveCooldown() const { return _waveCooldown; }
    int getLargestWaveBonus() const { return _largestBonus; }
    void setCountUnitsOnLevel(unsigned count) { _unitsOnLevel = count; }
    unsigned getCountUnitsOnLevel() const { return _unitsOnLevel; }
    const std::vector<int>& getChestThresholds() const { return _chestThresholds; }
    const std::string& getMusic() const { return _music; }
    const std::optional<FinishLevelParams>& getFinish() const { return _finish; }
    float getBattleTime() const { return _time; }
    const std::vector<Event>& getEvents() const { return _events; }
    std::size_t count(Event::Kind kind) const;

private:
    void update(float dt);
    void advanceIcons(float dt);
    void callWave(std::size_t icon, const char* caller);
    void loadDecorations(const pugi::xml_node& root);
    void record(Event::Kind kind, const std::string& name = {}, double value = 0, const Point& position = {});
    void tutorial(const std::string& event);
    std::string levelText() const;

    struct PlaceSlot {
        Point position;
        TowerPlace::Pointer place;
    };
    struct Decoration {
        std::string name;
        IntrusivePtr<NodeExt_> node;
    };

    GameBoard _board;
    IntrusivePtr<Node> _objects;
    // Set by openLevelFile; otherwise the level index names the picture.
    std::string _pictureOverride;
    std::string _picture;
    Size _gameArea;
    float _waveCooldown = kDefaultWaveCooldown;
    int _largestBonus = 0;
    std::vector<Decoration> _decorations;
    std::vector<PlaceSlot> _places;
    TowerPlace* _selected = nullptr;
    std::vector<std::string> _excluded;
    std::vector<WaveIcon> _icons;
    bool _noIconYet = true;
    unsigned _unitsOnLevel = 0;
    int _kills = 0;
    std::vector<int> _chestThresholds;
    std::string _music;
    std::optional<FinishLevelParams> _finish;
    // Creeps whose health reached 0 and that have not come back: their removal is no arrival.
    std::set<int> _dyingCreeps;
    bool _waveFinishedSeen = true;
    unsigned _delayedCalls = 0;
    float _time = 0;
    bool _updating = false;
    int _currentWave = -1;
    std::vector<Event> _events;
};

} // namespace sw
