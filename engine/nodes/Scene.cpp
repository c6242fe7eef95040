/*
 * Sets up a tree's root node, sized from the Director's design resolution and positioned without
 * regard to its centred anchor.
 */
#include "nodes/Scene.h"

#include "base/RefHelpers.h"
#include "core/Director.h"

namespace sw {

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = Point(0.5f, 0.5f);
}

Scene* Scene::create() {
    auto* scene = new Scene();
    return autoreleaseIfInit(scene, scene->init());
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getDesignResolutionSize());
    return true;
}

} // namespace sw
