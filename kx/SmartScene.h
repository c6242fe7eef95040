#pragma once

#include "IntrusivePtr.h"
#include "base/Color.h"
#include "nodes/Scene.h"

#include <deque>
#include <string>
#include <vector>

namespace sw {

class Layer;
class Sprite;

// A scene with one main layer and a stack of modal layer groups. An exclusive push starts a
// new group: everything below pauses and dims under a fading shadow; closing the group's
// last layer (removing it from the scene) resumes the group beneath and fades its shadow out.
// A non-exclusive push joins the top group and pauses nothing.
class SmartScene : public Scene {
public:
    using Pointer = IntrusivePtr<SmartScene>;
    using Group = std::deque<IntrusivePtr<Layer>>;

    SmartScene();
    static Pointer create(Layer* mainLayer);
    using Scene::init;
    bool init(Layer* mainLayer);
    ~SmartScene() override;

    // Everything pushed above the main layer is removed with it.
    void resetMainLayer(Layer* layer);
    Layer* getMainLayer() const { return _mainLayer; }

    // With `waitShadow`, an exclusive layer appears only once the shadow has faded in; a
    // non-exclusive one has no shadow to wait for and appears at once. Null does nothing.
    void pushLayer(Layer* layer, bool exclusive = true, bool waitShadow = false);

    virtual const std::string& getShadowResource() const { return _shadowResource; }
    virtual void setShadowResource(const std::string& image) { _shadowResource = image; }
    virtual float getDurationShadowFade() const { return _shadowFadeDuration; }
    virtual void setDurationShadowFade(float seconds) { _shadowFadeDuration = seconds; }
    virtual float getOpacityShadowFade() const { return _shadowOpacity; }
    virtual void setOpacityShadowFade(float opacity) { _shadowOpacity = opacity; }
    virtual const Color3B& getColorShadow() const { return _shadowColor; }
    virtual void setColorShadow(const Color3B& color) { _shadowColor = color; }
    virtual void onLayerPushed(Layer* layer) {}
    virtual void onLayerPoped(Layer* layer) {}

    void onEnter() override;
    void onExit() override;

    const std::deque<Group>& getStack() const { return _stack; }
    std::size_t getShadowCount() const { return _shadows.size(); }
    bool isEntered() const { return _entered; }

private:
    struct TempLayerData {
        IntrusivePtr<Layer> layer;
        bool exclusive = false;
        IntrusivePtr<Layer> placeholder;
        Sprite* shadow = nullptr; // the placeholder's, owned by the scene
    };

    void on_layerClosed(Layer* layer);
    void onShadowAppearanceEnded(Sprite* shadow);
    void pushShadow();
    void popShadow(std::size_t index);
    std::vector<IntrusivePtr<Layer>> dropClosedWhilePaused();

    IntrusivePtr<Layer> _mainLayer;
    bool _entered = false;
    bool _shadowEnabled = true;
    TempLayerData _tempLayerData;
    std::deque<Group> _stack;
    std::deque<IntrusivePtr<Sprite>> _shadows;

    std::string _shadowResource;
    float _shadowFadeDuration = 0.2f;
    float _shadowOpacity = 128;
    Color3B _shadowColor{0, 0, 0};
};

} // namespace sw
