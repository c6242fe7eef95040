#pragma once

#include "LayerLoader.h"
#include "NodeExt.h"
#include "SmartScene.h"

#include <map>
#include <string>
#include <vector>

namespace sw {

class ProgressTimer;

// The screen between the level map and a battle: a rotating hint with its character, the
// level's units counted from the level file (and from the unit files of units that spawn
// others), their sheets loaded, and a bar that fills over exactly kDuration seconds of scene
// time before the battle takes over.
class LevelLoadingScene : public SmartScene, public NodeExt {
public:
    using Pointer = IntrusivePtr<LevelLoadingScene>;
    using ResourceList = std::vector<LayerLoader::Atlas>;

    static constexpr float kDuration = 10.1f;
    static constexpr int kLoaderTag = 999;

    // `mode`: 0 normal, 1 hard.
    static Pointer create(int levelIndex, int mode);
    // Without arguments: level 0 in normal mode, the scene "game0" names.
    bool init() override;
    bool init(int levelIndex, int mode);

    bool loadXmlEntity(const std::string& name, const pugi::xml_node& element) override;
    void update(float dt) override;

    int getLevelIndex() const { return _levelIndex; }
    int getGameMode() const { return _mode; }
    int getHintIndex() const { return _hintIndex; }
    float getElapsed() const { return _elapsed; }
    const std::map<std::string, unsigned>& getUnitCounts() const { return _units; }
    unsigned getCountUnitsOnLevel() const;
    const ResourceList& getAtlases() const { return _atlases; }
    bool isHandedOver() const { return _handedOver; }

private:
    void buildProgress();
    void chooseHint();
    void countUnits();
    void loadResources();
    void startBattle();

    float _elapsed = 0;
    ProgressTimer* _bar = nullptr;
    int _levelIndex = 0;
    int _mode = 0;
    int _hintIndex = 0;
    ResourceList _atlases;
    std::map<std::string, ResourceList> _optional;
    std::map<std::string, unsigned> _units;
    bool _resourcesLoaded = false;
    bool _handedOver = false;
};

} // namespace sw
