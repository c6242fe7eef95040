#include "SceneBuilder.h"

#include "DemoBattleScene.h"
#include "LevelLoadingScene.h"
#include "base/Log.h"

namespace sw {

IntrusivePtr<Scene> buildScene(const std::string& name) {
    if (name == "game0") {
        return IntrusivePtr<Scene>(LevelLoadingScene::create(0, 0));
    }
    if (name == "demo") {
        return IntrusivePtr<Scene>(DemoBattleScene::create());
    }
    // The inventory and the level map are not registered: building them logs, and the
    // caller keeps the current scene.
    if (name == "inventory" || name == "map") {
        log("buildScene: the scene [%s] cannot be built yet", name.c_str());
        return nullptr;
    }
    log("buildScene: no scene is named [%s]", name.c_str());
    return nullptr;
}

std::vector<std::string> sceneNames() {
    return {"game0", "demo", "inventory", "map"};
}

} // namespace sw
