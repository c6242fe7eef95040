#pragma once

#include "IntrusivePtr.h"
#include "base/Geometry.h"
#include "support/support.h"

#include <functional>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace sw {

class GameBoard;
class Node;
class TowerPlace;
class Unit;
struct FinishLevelParams;
struct WaveInfo;

// The battle layer as the board, the wave generator, bullets and units see it: what shows a
// battle and what it is asked to do. The screens implement it, and a headless battle does for
// tests and tools, so the model includes nothing from the screens. At most one runs at a time.
class BattleHost {
public:
    virtual ~BattleHost() = default;

    // The board of this battle; it lives as long as the host.
    virtual GameBoard& getGameBoard() = 0;

    // The layer's share of the level file (map picture, decorations, wave cooldown); it ends
    // by starting the game on the board.
    virtual void loadLevel(int index, const pugi::xml_node& root) = 0;
    virtual void startGame() = 0;
    virtual void addTowerPlace(const TowerPlaseDef& place) = 0;
    // The build menu does not offer the tower.
    virtual void excludeTower(const std::string& name) = 0;

    // Shows a battle object at that drawing depth (0: ordered by its y coordinate).
    virtual void addObject(Node& node, int zOrder) = 0;
    virtual void removeObject(Node& node) = 0;
    virtual void onCreateUnit(Unit& unit) = 0;
    virtual void onDeathUnit(Unit& unit) = 0;
    // The unit was healed while dying and is back on the board.
    virtual void onDeathCanceled(Unit& unit) = 0;
    virtual void onPlayerDamaged() = 0;
    // The first wave is announced.
    virtual void onStartGame() = 0;
    virtual void onStartWave(const WaveInfo& wave) = 0;
    virtual void onWaveFinished() = 0;
    virtual void onFinishGame(const FinishLevelParams& params) = 0;
    virtual bool isLevelFinishedAllowed() = 0;
    virtual void createRoutesMarkers(const Route& lane, UnitLayer layer) = 0;
    // The icon that announces a wave, standing on the lane; `delay` is the time until the wave
    // starts by itself.
    virtual void createIconForWave(const Route& lane, const WaveInfo& wave, UnitLayer layer,
                                   const std::vector<std::string>& names, float delay) = 0;

    // The map picture's size.
    virtual Size getGameArea() const = 0;
    // The node every battle object is a child of.
    virtual Node* getObjects() = 0;

    // The place the build menu is open on, or null.
    virtual TowerPlace* getSelectedTowerPlaces() = 0;
    virtual void eraseTowerPlace(TowerPlace& place) = 0;
    // The spent-money indicator.
    virtual void createSubMoneyNode(int amount, const Point& position) = 0;
    // The map decorations of that name, in the order the level file gives them.
    virtual std::vector<IntrusivePtr<Node>> getDecorations(const std::string& name) = 0;
    // Runs `call` once after `delay` seconds of battle time, unless the battle ends first.
    virtual void runDelayed(float delay, std::function<void()> call) = 0;

    // The shot effect `effect` from `shooter` to `target`.
    virtual void createEffect(Unit& shooter, Unit& target, const std::string& effect) = 0;

    // The running battle, or null when there is none.
    static BattleHost* current();
    // Installs the battle and its board as the units' host and the wave generator's client, or
    // clears all three with null. The host is not owned: whoever installs it clears it before it
    // goes away (the game's reset does too).
    static void setCurrent(BattleHost* host);
};

} // namespace sw
