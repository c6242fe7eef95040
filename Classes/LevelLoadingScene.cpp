/*
 * Shows a hint while the sheets for one level are loaded, with a bar driven by elapsed scene time.
 * Reading the description fills the list of common sheets and the optional bundles; counting the
 * level's units then picks which bundles are queued in a hidden LayerLoader. The hint counter and
 * the replay count go through the user data and are saved once at the end of init(). From then on
 * update() runs the clock and calls startBattle() a single time when the bar is full.
 */
#include "LevelLoadingScene.h"

#include "ImageManager.h"
#include "ResourceNames.h"
#include "UserData.h"
#include "base/Log.h"
#include "common.h"
#include "core/Director.h"
#include "game/LevelUnitCount.h"
#include "loadxml/xmlProperties.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "nodes/Layer.h"
#include "nodes/ProgressTimer.h"
#include "nodes/Sprite.h"

#include <pugixml.hpp>

#include <algorithm>

namespace sw {

namespace {

constexpr char kDescription[] = "ini/my_mylevelloadingscene.xml";
constexpr char kBarImage[] = "images/my_myprogbar2.png";
// User data key of the running hint counter, which is stored without wrapping.
constexpr char kHintIndexKey[] = "level_loading_hint_index";

} // namespace

LevelLoadingScene::Pointer LevelLoadingScene::create(int levelIndex, int mode) {
    return makeAndInit<LevelLoadingScene>(levelIndex, mode);
}

bool LevelLoadingScene::init() {
    return init(0, 0);
}

// Loading the description must come before chooseHint(), which reads its parameters and nodes, and
// before loadResources(), which reads the lists collected by loadXmlEntity(). countUnits() must
// also precede loadResources(), since the unit names select the bundles.
bool LevelLoadingScene::init(int levelIndex, int mode) {
    setOpacityShadowFade(0);
    if (!SmartScene::init(Layer::create()) || !NodeExt::init()) {
        return false;
    }
    _levelIndex = levelIndex;
    _mode = mode;

    buildProgress();
    load(kDescription);
    chooseHint();
    scheduleUpdate();
    countUnits();
    ImageManager::shared().push();
    loadResources();
    runEvent("appearance");
    if (kxUserData* data = kxUserData::getInstance()) {
        data->level_incReplayCount(_levelIndex, _mode);
        // Saved now, so the next launch shows the next hint even when this battle is left early.
        data->save();
    }
    return true;
}

void LevelLoadingScene::buildProgress() {
    const Size design = Director::getInstance()->getDesignResolutionSize();
    Node* progress = Node::create();
    progress->setName("progress");
    progress->setPosition(design.width / 2, design.height * 0.1f);
    _bar = ProgressTimer::create(ImageManager::sprite(kBarImage));
    _bar->setName("bar");
    _bar->setType(ProgressTimer::Type::Bar);
    _bar->setMidpoint(Point(0, 0.5f));
    _bar->setBarChangeRate(Point(1, 0));
    _bar->setPercentage(0);
    progress->addChild(_bar);
    addChild(progress, 1);
}

// Takes over the "resources" element and passes everything else to NodeExt. Returning true reports
// the element as handled.
bool LevelLoadingScene::loadXmlEntity(const std::string& name, const pugi::xml_node& element) {
    if (name != "resources") {
        return NodeExt::loadXmlEntity(name, element);
    }
    // These sheets are loaded for every level.
    for (pugi::xml_node atlas : element.child("atlases").children()) {
        _atlases.emplace_back(atlas.attribute("path").as_string(), atlas.attribute("name").as_string());
    }
    // Grouped by the "bundle" attribute, which loadResources() compares with unit names. Several
    // sheets may share a bundle.
    for (pugi::xml_node atlas : element.child("optional").children()) {
        _optional[atlas.attribute("bundle").as_string()].emplace_back(atlas.attribute("path").as_string(),
                                                                      atlas.attribute("name").as_string());
    }
    return true;
}

void LevelLoadingScene::chooseHint() {
    kxUserData* data = kxUserData::getInstance();
    int index = data ? data->get<int>(kHintIndexKey, 0) : 0;
    if (data) {
        // Stores the next number before this one is wrapped, so the counter simply grows by one
        // per visit.
        data->write(kHintIndexKey, index + 1);
    }
    const ParamCollection& params = getParamCollection();
    // A number with its own advice is used as it stands; otherwise it wraps by "hintmax". With a
    // hintmax of 5 and a stored 7 that has no "advice7", the hint is 7 % 5 = 2. A hintmax below 1
    // falls back to hint 0, which also avoids a division by zero.
    if (!params.isExist("advice" + toStr(index))) {
        const int hintMax = strToInt(params.get("hintmax"));
        index = hintMax >= 1 ? index % hintMax : 0;
    }
    _hintIndex = index;

    Node* cloud = getChildByName("cloud");
    Node* advice = cloud ? cloud->getChildByName("advice") : nullptr;
    if (advice) {
        // Set as a property so the text keeps its key and follows a change of language.
        xmlLoader::setProperty(advice, xmlLoader::kText, params.get("advice" + toStr(index)));
    }
    // The character is optional: with no name for this hint, or no child of that name, the text
    // appears alone.
    const std::string character = params.get("character" + toStr(index));
    if (Node* node = character.empty() ? nullptr : getChildByName(character)) {
        node->setVisible(true);
    }
}

// Fills the map from unit name to count; the names choose sheets and the counts add up in
// getCountUnitsOnLevel().
void LevelLoadingScene::countUnits() {
    _units = countLevelUnits(_levelIndex, _mode);
}

unsigned LevelLoadingScene::getCountUnitsOnLevel() const {
    return totalLevelUnits(_units);
}

void LevelLoadingScene::loadResources() {
    // No plain images are passed; every picture comes from the sheets added below.
    LayerLoader::Pointer loader = LayerLoader::create({}, [this] { _resourcesLoaded = true; });
    loader->addPlists(_atlases);
    for (const auto& [name, count] : _units) {
        // Only bundles of units that occur in this level are loaded. find() leaves the map
        // unchanged for units without a bundle, where operator[] would add an empty entry.
        auto bundle = _optional.find(name);
        if (bundle != _optional.end()) {
            loader->addPlists(bundle->second);
        }
    }
    // The same number serves as z-order and as tag, so the loader can be found by kLoaderTag.
    addChild(loader, kLoaderTag, kLoaderTag);
    // Hidden because this scene draws its own bar.
    loader->setVisible(false);
    // The timer alone paces the screen.
    _resourcesLoaded = true;
}

void LevelLoadingScene::update(float dt) {
    _elapsed += dt;
    // The share of kDuration that has passed: 5.05 of 10.1 seconds shows 50. The cap covers the
    // last frame, which usually overshoots.
    const float percent = std::min(100.f, _elapsed / kDuration * 100.f);
    _bar->setPercentage(percent);
    // The flag keeps the hand-over to one call.
    if (percent >= 100 && _resourcesLoaded && !_handedOver) {
        startBattle();
    }
}

void LevelLoadingScene::startBattle() {
    _handedOver = true;
    // Stops the clock, so the bar stays at its last value and getElapsed() no longer grows.
    unscheduleUpdate();
    // No battle scene is registered (it would take getCountUnitsOnLevel()): the loading
    // screen logs and stays.
    log("LevelLoadingScene: the battle scene of level %d cannot be built yet; the loading screen stays",
        _levelIndex);
}

} // namespace sw
