/*
 * Sets a node up as a full-size layer and turns keyboard events into virtual hooks. The listener
 * exists just while the keyboard is enabled, and the layer holds its own reference to it.
 */
#include "nodes/Layer.h"

#include "base/RefHelpers.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"

namespace sw {

Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = Point(0.5f, 0.5f);
}

Layer::~Layer() {
    // The listener's callbacks capture this layer's raw pointer, so it has to be unregistered
    // before the layer is gone.
    setKeyboardEnabled(false);
}

Layer* Layer::create() {
    auto* layer = new Layer();
    return autoreleaseIfInit(layer, layer->init());
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getDesignResolutionSize());
    return true;
}

void Layer::setKeyboardEnabled(bool enabled) {
    // Keeps the flag and _keyboardListener in step, so disabling finds a listener to remove and
    // enabling does not overwrite one.
    if (enabled == _keyboardEnabled) {
        return;
    }
    _keyboardEnabled = enabled;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (enabled) {
        _keyboardListener = KeyboardListener::create();
        _keyboardListener->retain();
        _keyboardListener->onKeyPressed = [this](KeyCode code) { onKeyPressed(code); };
        _keyboardListener->onKeyReleased = [this](KeyCode code) { onKeyReleased(code); };
        dispatcher->addListenerForNode(_keyboardListener, this);
    } else {
        dispatcher->removeEventListener(_keyboardListener);
        _keyboardListener->release();
        _keyboardListener = nullptr;
    }
}

} // namespace sw
