#pragma once

#include "game/BattleHost.h"
#include "game/TowerPlace.h"
#include "game/gameboard/GameBoard.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sw::test {

// A battle layer that shows nothing and writes down every call the model makes of it, in
// order, as one line of text each ("addObject base -300"). It owns its board and an objects
// node, which addObject and removeObject fill and empty as the screens would. Made, it is the
// running battle; destroyed, no battle runs. Its loadLevel ends by starting the game on the
// board, as the screens' does.
class RecordingBattleHost : public BattleHost {
public:
    RecordingBattleHost();
    ~RecordingBattleHost() override;
    RecordingBattleHost(const RecordingBattleHost&) = delete;
    RecordingBattleHost& operator=(const RecordingBattleHost&) = delete;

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
    bool isLevelFinishedAllowed() override;
    void createRoutesMarkers(const Route& lane, UnitLayer layer) override;
    void createIconForWave(const Route& lane, const WaveInfo& wave, UnitLayer layer,
                           const std::vector<std::string>& names, float delay) override;
    Size getGameArea() const override { return gameArea; }
    Node* getObjects() override { return _objects.ptr(); }
    TowerPlace* getSelectedTowerPlaces() override;
    void eraseTowerPlace(TowerPlace& place) override;
    void createSubMoneyNode(int amount, const Point& position) override;
    std::vector<IntrusivePtr<Node>> getDecorations(const std::string& name) override;
    void runDelayed(float delay, std::function<void()> call) override;
    void createEffect(Unit& shooter, Unit& target, const std::string& effect) override;

    // The recorded lines that begin with `prefix`.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;

    std::vector<std::string> calls;
    // What the battle was handed, beside the lines: each place's definition and the place made
    // from it, which eraseTowerPlace takes away again.
    std::vector<TowerPlaseDef> places;
    std::vector<TowerPlace::Pointer> towerPlaces;
    std::vector<std::string> excluded;
    std::vector<std::pair<float, std::function<void()>>> delayed;

    // What the battle answers.
    Size gameArea{1366, 768};
    bool finishAllowed = true;
    TowerPlace* selectedPlace = nullptr;
    std::map<std::string, std::vector<IntrusivePtr<Node>>> decorations;

private:
    GameBoard _board;
    IntrusivePtr<Node> _objects;
};

} // namespace sw::test
