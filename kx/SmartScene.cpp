/*
 * Keeps a scene's layers as a stack of groups, the first holding the main layer, and dims what
 * lies under an exclusive push. pushLayer adds a layer and hooks its exit callback; once that
 * layer is removed from the scene, on_layerClosed pops its emptied group, fades out the matching
 * shadow and resumes the group beneath. Group g goes with shadow g - 1, as the first group has
 * none. A push that waits for its shadow sends a placeholder first, which onShadowAppearanceEnded
 * swaps for the real layer.
 */
#include "SmartScene.h"

#include "actions/ColorActions.h"
#include "actions/InstantActions.h"
#include "actions/Sequence.h"
#include "base/Macros.h"
#include "core/Director.h"
#include "loadxml/xmlHooks.h"
#include "media/SpriteFrame.h"
#include "nodes/Layer.h"
#include "nodes/Sprite.h"

#include <algorithm>

namespace sw {

namespace {

// The one-pixel white square every screen ships; scaled to the design size it covers all.
constexpr char kDefaultShadowResource[] = "images/my_mysquare.png";

bool isChildOf(const Node* parent, const Node* node) {
    const auto& children = parent->getChildren();
    return std::find(children.begin(), children.end(), node) != children.end();
}

} // namespace

SmartScene::SmartScene() = default;

SmartScene::Pointer SmartScene::create(Layer* mainLayer) {
    return makeAndInit<SmartScene>(mainLayer);
}

bool SmartScene::init(Layer* mainLayer) {
    if (!Scene::init()) {
        return false;
    }
    _shadowResource = kDefaultShadowResource;
    resetMainLayer(mainLayer);
    return true;
}

SmartScene::~SmartScene() {
    // Layers may outlive the scene; their exit must not call back into it.
    for (Group& group : _stack) {
        for (auto& layer : group) {
            layer->setOnExitCallback(nullptr);
        }
    }
}

// Passing the current main layer changes nothing, so its modal layers stay. Passing null leaves
// the stack empty, and pushLayer then asserts until a main layer is set.
void SmartScene::resetMainLayer(Layer* layer) {
    if (layer == _mainLayer.ptr()) {
        return;
    }
    // Drops a layer still waiting for its shadow; with no placeholder left, a late fade callback
    // returns at once.
    _tempLayerData = TempLayerData();
    // The modal layers are forgotten before they leave, so their exit callbacks find nothing
    // to pop: the teardown alone shapes the stack.
    while (_stack.size() > 1) {
        Group group = std::move(_stack.back());
        _stack.pop_back();
        for (auto& modal : group) {
            modal->setOnExitCallback(nullptr);
            modal->removeFromParent(true);
        }
    }
    // Non-exclusive layers pushed beside the main layer go with it.
    if (!_stack.empty()) {
        Group& first = _stack.front();
        for (auto it = first.begin(); it != first.end();) {
            if (*it == _mainLayer) {
                ++it;
                continue;
            }
            IntrusivePtr<Layer> modal = *it;
            it = first.erase(it);
            modal->setOnExitCallback(nullptr);
            modal->removeFromParent(true);
        }
    }
    for (auto& shadow : _shadows) {
        shadow->removeFromParent(true);
    }
    _shadows.clear();
    if (_mainLayer) {
        _mainLayer->removeFromParent(true);
        SW_ASSERT(_stack.size() == 1);
        _stack.pop_back();
    }
    _mainLayer = layer;
    if (layer) {
        addChild(layer, 0);
        _stack.push_back(Group{IntrusivePtr<Layer>(layer)});
    }
}

void SmartScene::pushLayer(Layer* layer, bool exclusive, bool waitShadow) {
    if (!layer) {
        return;
    }
    // The real layer is parked while an empty placeholder goes through a normal exclusive push,
    // which pauses the group below and starts the shadow. Only one layer may wait at a time. The
    // onLayerPushed hook is called for the placeholder as well as for the real layer later.
    if (waitShadow && exclusive) {
        SW_ASSERT(_tempLayerData.layer == nullptr);
        _tempLayerData.layer = layer;
        _tempLayerData.exclusive = exclusive;
        IntrusivePtr<Layer> placeholder(Layer::create());
        _tempLayerData.placeholder = placeholder;
        pushLayer(placeholder, true, false);
        if (!_shadows.empty()) {
            _tempLayerData.shadow = _shadows.back();
        }
        return;
    }
    SW_ASSERT(_stack.empty() == false);
    Group& top = _stack.back();
    SW_ASSERT(top.empty() == false);

    // Steps of two leave room for a shadow just beneath each layer: over a main layer at 0 a modal
    // gets 2 and its shadow 1, the next modal gets 4 and its shadow 3.
    const int z = top.back()->getLocalZOrder() + 2;
    layer->setOnExitCallback([this, layer] { on_layerClosed(layer); });
    addChild(layer, z);

    if (!exclusive) {
        top.push_back(IntrusivePtr<Layer>(layer));
    } else {
        _stack.push_back(Group{IntrusivePtr<Layer>(layer)});
        // A copy, so the loop stays valid if an exit handler changes the stack. The paused layers
        // are still children of the scene, so on_layerClosed ignores these exits.
        Group below = _stack[_stack.size() - 2];
        for (auto& paused : below) {
            if (paused->isRunning()) {
                paused->onExit();
            }
        }
        if (_shadowEnabled) {
            pushShadow();
        }
    }
    onLayerPushed(layer);
}

void SmartScene::on_layerClosed(Layer* layer) {
    // Exits of a layer that is still our child are pauses (a push above it, or this scene
    // leaving); only a layer that left the scene has closed.
    if (!_entered || isChildOf(this, layer)) {
        return;
    }
    for (std::size_t g = _stack.size(); g-- > 0;) {
        Group& group = _stack[g];
        auto it =
            std::find_if(group.begin(), group.end(), [layer](const auto& l) { return l.ptr() == layer; });
        if (it == group.end()) {
            continue;
        }
        // Held until the stack is settled: the group may have been its last owner.
        IntrusivePtr<Layer> closed = *it;
        layer->setOnExitCallback(nullptr);
        group.erase(it);
        if (!group.empty() || g == 0) {
            return;
        }
        const bool wasTop = g == _stack.size() - 1;
        _stack.erase(_stack.begin() + std::ptrdiff_t(g));
        // With three groups, closing group 2 fades shadow 1. A closing placeholder leaves its
        // shadow for the layer that takes its place.
        if (layer != _tempLayerData.placeholder.ptr()) {
            popShadow(g - 1);
        }
        std::vector<IntrusivePtr<Layer>> closedBelow;
        // A group closed in the middle of the stack resumes nothing, because the groups beneath it
        // are still covered by the top one.
        if (wasTop) {
            closedBelow = dropClosedWhilePaused();
            Group resumed = _stack.back();
            for (auto& below : resumed) {
                if (!below->isRunning()) {
                    below->onEnter();
                }
            }
        }
        onLayerPoped(layer);
        for (const auto& below : closedBelow) {
            onLayerPoped(below);
        }
        return;
    }
}

// A paused layer that leaves the scene gets no exit, so its close went unheard: forget such
// layers (and the groups they emptied, with their shadows) before the top group resumes.
// Returns the last layer of each group popped, as a close would report it.
std::vector<IntrusivePtr<Layer>> SmartScene::dropClosedWhilePaused() {
    std::vector<IntrusivePtr<Layer>> poped;
    while (!_stack.empty()) {
        Group& top = _stack.back();
        IntrusivePtr<Layer> last;
        for (auto it = top.begin(); it != top.end();) {
            if (*it == _mainLayer || isChildOf(this, *it)) {
                ++it;
                continue;
            }
            last = *it;
            last->setOnExitCallback(nullptr);
            it = top.erase(it);
        }
        // The last group stays even when emptied, so on_layerClosed can go on to use the back of
        // the stack.
        if (!top.empty() || _stack.size() == 1) {
            break;
        }
        _stack.pop_back();
        // After the pop, size() equals the removed group's index: dropping group 2 leaves a size
        // of 2 and takes shadow 1.
        popShadow(_stack.size() - 1);
        if (last) {
            poped.push_back(last);
        }
    }
    return poped;
}

void SmartScene::onShadowAppearanceEnded(Sprite* shadow) {
    if (!_tempLayerData.placeholder || shadow != _tempLayerData.shadow) {
        return;
    }
    IntrusivePtr<Layer> layer = std::move(_tempLayerData.layer);
    _tempLayerData.shadow = nullptr;
    // The placeholder's shadow stays and becomes the waiting layer's.
    _shadowEnabled = false;
    // The placeholder pointer must still be set here, since on_layerClosed compares against it to
    // spare the shadow. That close also resumes the group below, and the push that follows pauses
    // it again.
    _tempLayerData.placeholder->removeFromParent(true);
    pushLayer(layer, _tempLayerData.exclusive, false);
    _shadowEnabled = true;
    _tempLayerData.placeholder = nullptr;
}

void SmartScene::pushShadow() {
    const Size design = Director::getInstance()->getDesignResolutionSize();
    Sprite* shadow = nullptr;
    if (SpriteFrame* frame = xmlLoader::findSpriteFrame(getShadowResource())) {
        shadow = Sprite::createWithSpriteFrame(frame);
    }
    if (!shadow) {
        shadow = Sprite::create();
    }
    shadow->setName("shadow");
    shadow->setScale(design.width, design.height);
    shadow->setColor(getColorShadow());
    shadow->setOpacity(0);
    shadow->setPosition(design.width / 2, design.height / 2);
    _shadows.push_back(IntrusivePtr<Sprite>(shadow));

    // Converting a float to uint8_t is defined only for values that fit, so the setting is clamped
    // first: 300 becomes 255.
    const float opacity = std::clamp(getOpacityShadowFade(), 0.f, 255.f);
    shadow->runAction(Sequence::create({
        FadeTo::create(getDurationShadowFade(), uint8_t(opacity)),
        CallFunc::create([this, shadow] { onShadowAppearanceEnded(shadow); }),
    }));
    const int z = _stack.empty() ? 1 : _stack.back().back()->getLocalZOrder() - 1;
    addChild(shadow, z);
}

// Stopping the actions also cancels a fade-in that is still running, along with its callback. The
// sprite leaves _shadows at once, so the count drops before the fade-out ends. An index past the
// end picks the newest shadow.
void SmartScene::popShadow(std::size_t index) {
    if (_shadows.empty()) {
        return;
    }
    index = std::min(index, _shadows.size() - 1);
    Sprite* shadow = _shadows[index];
    shadow->stopAllActions();
    shadow->runAction(Sequence::create({FadeTo::create(getDurationShadowFade(), 0), RemoveSelf::create()}));
    _shadows.erase(_shadows.begin() + std::ptrdiff_t(index));
}

void SmartScene::onEnter() {
    Scene::onEnter();
    // Pauses the groups under the top one that are running after the base call. Writing g + 1 <
    // size() also copes with an empty stack, where size() - 1 would wrap around.
    for (std::size_t g = 0; g + 1 < _stack.size(); ++g) {
        Group group = _stack[g];
        for (auto& layer : group) {
            if (layer->isRunning()) {
                layer->onExit();
            }
        }
    }
    for (const auto& closed : dropClosedWhilePaused()) {
        onLayerPoped(closed);
    }
    if (!_stack.empty()) {
        Group top = _stack.back();
        for (auto& layer : top) {
            if (!layer->isRunning()) {
                layer->onEnter();
            }
        }
    }
    _entered = true;
}

void SmartScene::onExit() {
    // Cleared first, so that exits caused by the scene leaving are not taken for closes; onEnter
    // sets it again as its last step.
    _entered = false;
    if (!_stack.empty()) {
        Group top = _stack.back();
        for (auto& layer : top) {
            if (layer->isRunning()) {
                layer->onExit();
            }
        }
    }
    Scene::onExit();
}

} // namespace sw
