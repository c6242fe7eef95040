#include "nodes/Scene.h"

#include "core/Director.h"

namespace sw {

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = Point(0.5f, 0.5f);
}

Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getDesignResolutionSize());
    return true;
}

} // namespace sw
