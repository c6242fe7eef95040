#include "DemoBattleScene.h"

#include "AudioEngine.h"
#include "ImageManager.h"
#include "ResourceNames.h"
#include "base/Log.h"
#include "common.h"
#include "game/HeadlessBattle.h"
#include "game/TowerPlace.h"
#include "game/unit/Unit.h"
#include "loadxml/Crypto.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "nodes/Sprite.h"

#include <pugixml.hpp>

namespace sw {

namespace {

const char* const kLoadingScreenFile = "ini/my_mylevelloadingscene.xml";
// Below every battle object; the objects node itself stands at 0.
constexpr int kMapZOrder = -1;

void registerSheets(const pugi::xml_node& list) {
    for (const pugi::xml_node& atlas : list.children()) {
        const std::string path = atlas.attribute("path").as_string();
        if (!path.empty()) {
            ImageManager::shared().load_plist(path, atlas.attribute("name").as_string());
        }
    }
}

} // namespace

const std::string DemoBattleScene::kLevelFile = "ini/maps/my_mydemo.xml";
const std::string DemoBattleScene::kMapPicture = "images/maps/my_mydemo.jpg";

// The demo's host: a headless battle that never lets the level finish, so a demo run books no
// stars, crystals or records for a level outside the list.
class DemoBattleScene::Battle : public HeadlessBattle {
public:
    bool isLevelFinishedAllowed() override { return false; }
};

void registerBattleSheets() {
    for (const std::string& screen : {kTitleDirectory + kTitleFile, std::string(kLoadingScreenFile)}) {
        const std::shared_ptr<pugi::xml_document> document = loadDoc("", screen);
        const pugi::xml_node resources =
            document ? document->document_element().child("resources") : pugi::xml_node();
        if (!resources) {
            log("registerBattleSheets: [%s] lists no resources; its sheets are not registered",
                screen.c_str());
            continue;
        }
        registerSheets(resources.child("atlases"));
        registerSheets(resources.child("optional"));
    }
}

DemoBattleScene::Pointer DemoBattleScene::create() {
    return makeAndInit<DemoBattleScene>();
}

bool DemoBattleScene::init() {
    if (!Scene::init()) {
        return false;
    }
    registerBattleSheets();

    // The battle first: loading the level asks the battle host for the map picture's size.
    _battle = std::make_unique<Battle>();
    _battle->openLevelFile(kLevelFile, kMapPicture, GameMode::normal);

    if (isFileExist(_battle->getMapPicture())) {
        IntrusivePtr<Sprite> map = ImageManager::sprite(_battle->getMapPicture());
        map->setAnchorPoint(Point(0, 0));
        map->setName("map");
        addChild(map.ptr(), kMapZOrder);
        _map = map.ptr();
    }
    addChild(_battle->getObjects(), 0);

    buildTowers();
    if (!_battle->getMusic().empty()) {
        AudioEngine::shared().playMusic(_battle->getMusic());
    }
    scheduleUpdate();
    return true;
}

DemoBattleScene::~DemoBattleScene() {
    endBattle();
}

void DemoBattleScene::buildTowers() {
    GameBoard& board = _battle->getGameBoard();
    // Building empties a place, so the places are read before the first build.
    std::vector<std::string> towers;
    for (std::size_t number = 0; number < _battle->getTowerPlaceCount(); ++number) {
        TowerPlace* place = _battle->getTowerPlace(number);
        towers.push_back(place ? place->getName() : std::string());
    }
    for (std::size_t number = 0; number < towers.size(); ++number) {
        Unit* tower = _battle->selectPlace(number) ? board.createTower(towers[number]) : nullptr;
        while (tower && tower->getLevel() < tower->getMaxLevel()) {
            tower = board.upgradeTower(tower);
        }
        _battle->resetSelectedPlace();
        if (!tower) {
            log("DemoBattleScene: the tower [%s] on place %zu of [%s] was not built to its top level",
                towers[number].c_str(), number, kLevelFile.c_str());
        }
    }
}

void DemoBattleScene::update(float) {
    // The wave waits for its call; its icon appears within the battle's first frames.
    if (_battle && !_waveCalled && _battle->callWave()) {
        _waveCalled = true;
    }
}

void DemoBattleScene::cleanup() {
    endBattle();
    Scene::cleanup();
}

HeadlessBattle* DemoBattleScene::getBattle() const {
    return _battle.get();
}

void DemoBattleScene::endBattle() {
    if (!_battle) {
        return;
    }
    IntrusivePtr<Node> objects(_battle->getObjects());
    // The host clears the process-wide battle pointers and empties its objects node.
    _battle.reset();
    removeChild(objects.ptr());
}

} // namespace sw
