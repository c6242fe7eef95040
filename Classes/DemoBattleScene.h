#pragma once

#include "IntrusivePtr.h"
#include "nodes/Scene.h"

#include <memory>
#include <string>

namespace sw {

class HeadlessBattle;
class Sprite;

// A battle to look at, until the battle screen exists: the demo level's map picture with the
// battle's objects (units, bullets, effects, decorations) over it, run by a headless battle
// host, and nothing else. At start the scene builds a tower on every place, each place named
// after its tower, takes them to their top level through the board's own operations and calls
// the one wave. The demo never finishes, so it writes no level result, and its battle ends
// when the scene leaves the director or is destroyed.
class DemoBattleScene : public Scene {
public:
    using Pointer = IntrusivePtr<DemoBattleScene>;

    static const std::string kLevelFile;
    static const std::string kMapPicture;

    static Pointer create();
    bool init() override;
    ~DemoBattleScene() override;

    void update(float dt) override;
    // The director drops the scene: the battle ends here, while every service still exists.
    void cleanup() override;

    // Null once the battle has ended.
    HeadlessBattle* getBattle() const;
    // The map picture; null when it could not be shown.
    Sprite* getMap() const { return _map; }
    bool isWaveCalled() const { return _waveCalled; }

private:
    class Battle;

    void buildTowers();
    void endBattle();

    std::unique_ptr<Battle> _battle;
    Sprite* _map = nullptr;
    bool _waveCalled = false;
};

// Registers the sheets a battle finds registered in the game: the title screen's and the
// loading screen's, every optional sheet included. Sheets already registered keep their first
// picture.
void registerBattleSheets();

} // namespace sw
