/*
 * Runs the title screen as a chain of timed steps: the appearance, the loading of resources, the
 * disappearance, then a push of the map scene. The texture and atlas lists that loadXmlEntity
 * collects from the description are what loadResources hands to the loader, so the description has
 * to be read first. The two flags _loaded and _leaving let the exit run once, and only after the
 * loader has reported back.
 */
#include "TitleLayer.h"

#include "ImageManager.h"
#include "Language.h"
#include "ResourceNames.h"
#include "SceneBuilder.h"
#include "UserData.h"
#include "actions/Action.h"
#include "common.h"
#include "core/Director.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"

#include <pugixml.hpp>

namespace sw {

namespace {

constexpr char kProfileCallback[] = "userprofile:";
// What a screen waits for when its description names no such action.
constexpr float kDefaultPhase = 1.0f;

} // namespace

TitleLayer::Pointer TitleLayer::create() {
    return makeAndInit<TitleLayer>();
}

bool TitleLayer::init() {
    if (!LayerExt::init()) {
        return false;
    }
    // The title's own pictures come from its sheet, which must be there before the
    // description that names them.
    ImageManager::shared().load_plist(kAtlasTitleScene.first, kAtlasTitleScene.second);

    const std::string localized =
        kTitleDirectory + Language::shared().getCurrentLanguage() + "/" + kTitleFile;
    // The localized description is optional: a language without its own file falls back to the
    // common one.
    load(isFileExist(localized) ? localized : kTitleDirectory + kTitleFile);
    return true;
}

float TitleLayer::actionDuration(const std::string& name) {
    ActionPointer action = getAction(name);
    // A missing action still gives a delay of one second, so the chain goes on to its next step.
    return action ? action->getDuration() : kDefaultPhase;
}

void TitleLayer::appearance() {
    LayerExt::appearance();
    scheduleOnce([this](float) { loadResources(); }, actionDuration("appearance"), "TitleLayer::load");
}

void TitleLayer::loadResources() {
    LayerLoader::Pointer loader = LayerLoader::create(_textures, [this] { onResourcesLoaded(); });
    loader->addPlists(_atlases);
    addChild(loader, kLoaderTag, kLoaderTag);
    loader->setName("loading");
    const std::string position = getParamCollection().get("loadbar_pos");
    // Without the parameter the loader keeps its default position.
    if (!position.empty()) {
        loader->setPosition(strToPoint(position));
    }
}

void TitleLayer::onResourcesLoaded() {
    // The flag must be set before the call, because disappearance returns at once while it is
    // false.
    _loaded = true;
    disappearance(true);
}

void TitleLayer::disappearance(bool force) {
    if (!_loaded || _leaving) {
        return;
    }
    // Set before the event list runs, so a second request during the closing animation neither
    // repeats the list nor schedules another push.
    _leaving = true;
    runEvent("disappearance");
    removeChildByTag(kLoaderTag, true);
    scheduleOnce(
        [](float) {
            // With a null scene nothing is pushed and the title stays the running scene.
            if (IntrusivePtr<Scene> map = buildScene("map")) {
                Director::getInstance()->pushScene(map);
            }
        },
        actionDuration("disappearance"), "TitleLayer::map");
}

TitleLayer::Callback TitleLayer::get_callback_by_description(const std::string& text) {
    if (text.starts_with(kProfileCallback)) {
        // The rest after the prefix is the profile's name: "userprofile:second" gives "second".
        // The callback captures its own copy, since it can run long after `text` is gone.
        const std::string name = text.substr(std::string(kProfileCallback).size());
        return [this, name](Ref*) { setProfile(name); };
    }
    return LayerExt::get_callback_by_description(text);
}

bool TitleLayer::loadXmlEntity(const std::string& name, const pugi::xml_node& element) {
    if (name != "resources") {
        return LayerExt::loadXmlEntity(name, element);
    }
    // Entries are appended, so several "resources" elements add up. A missing "textures" or
    // "atlases" child gives an empty range and adds nothing.
    for (pugi::xml_node texture : element.child("textures").children()) {
        _textures.push_back(texture.attribute("path").as_string());
    }
    for (pugi::xml_node atlas : element.child("atlases").children()) {
        _atlases.emplace_back(atlas.attribute("path").as_string(), atlas.attribute("name").as_string());
    }
    return true;
}

void TitleLayer::setProfile(const std::string& name) {
    kxUserData* data = kxUserData::getInstance();
    SW_ASSERT(data);
    data->setProfile(name);
    data->commondata_write("current", name);
    data->write("activated", true);
}

} // namespace sw
