#pragma once

#include "base/Color.h"
#include "base/Geometry.h"
#include "core/InputEvent.h"
#include "core/View.h"
#include "render/Renderer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sw {

class ActionManager;
class EventDispatcher;
class RenderBackend;
class Scene;
class Scheduler;

// The one director of the process: the scene stack, the frame loop and the services every
// node reaches.
//
// Scene changes are requests: each takes effect at the scene-change step of the next frame
// that runs, in the order asked, so a scene asking for a change is never destroyed while
// its own code runs. One frame, stepFrame(dt): texture loads completed off the main thread
// → queued input → scheduler (updates, timers, then actions; all with dt × time scale) →
// scene changes → render → drain of the autorelease pool.
class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    Renderer& getRenderer() { return _renderer; }

    // The top of the stack; null before the first scene has been entered.
    Scene* getRunningScene() const;
    std::size_t getSceneCount() const { return _stack.size(); }
    void runWithScene(Scene* scene);
    // The covered scene exits but stays on the stack.
    void pushScene(Scene* scene);
    // The running scene exits and is released.
    void replaceScene(Scene* scene);
    // The running scene exits and is released; the one below enters again. Popping the
    // last scene ends the director.
    void popScene();
    // Normally the frame loop's step; a test or the runner may call it to enter the first
    // scene without running a frame.
    void applyPendingSceneChanges();

    // Stops the loop for good; the runner quits.
    void end() { _ended = true; }
    bool isEnded() const { return _ended; }
    // While stopped (the application is in the background) stepFrame does nothing.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }

    View& getView() { return _view; }
    void setFrameSize(float width, float height) { _view.setFrameSize(width, height); }
    const Size& getFrameSize() const { return _view.getFrameSize(); }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
        _view.setDesignResolutionSize(width, height, policy);
    }
    const Size& getDesignResolutionSize() const { return _view.getDesignResolutionSize(); }
    Size getVisibleSize() const { return _view.getVisibleSize(); }
    Point getVisibleOrigin() const { return _view.getVisibleOrigin(); }
    Viewport getViewport() const { return _view.getViewport(); }

    void setTimeScale(float scale);
    float getTimeScale() const;

    // Font caches live in modules above the core; they register their purge here.
    int addFontCachePurgeHook(std::function<void()> purge);
    void removeFontCachePurgeHook(int id);
    void purgeFontCaches();

    // Not owned; null renders nothing (the queue is still cleared every frame).
    void setRenderBackend(RenderBackend* backend) { _backend = backend; }
    RenderBackend* getRenderBackend() const { return _backend; }
    void setClearColor(const Color4B& color) { _clearColor = color; }
    const Color4B& getClearColor() const { return _clearColor; }

    // Dispatched at the start of the next frame; events queued while dispatching wait for
    // the frame after.
    void queueInput(const InputEvent& event) { _input.push_back(event); }

    void stepFrame(float dt);
    uint64_t getTotalFrames() const { return _totalFrames; }
    // Unscaled seconds of all frames run.
    double getTotalTime() const { return _totalTime; }

    // Back to a fresh process for tests: every scene exits, is cleaned up and released;
    // schedules, actions, listeners, queued input, the pool, the time scale, the counters,
    // the view and the backend are cleared. Font purge hooks stay. Not from inside a frame or
    // a scene change (an assertion): it would pull the scene from under the callback running.
    void reset();

private:
    struct SceneRequest {
        enum class Kind { Run, Push, Replace, Pop };
        Kind kind;
        Scene* scene; // retained; null for Pop
    };

    Director();
    ~Director();

    void request(SceneRequest::Kind kind, Scene* scene);
    void apply(const SceneRequest& request);
    void render();

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    Renderer _renderer;
    View _view;

    std::vector<Scene*> _stack; // retained
    std::vector<SceneRequest> _requests;
    InputQueue _input;
    InputQueue _dispatching;

    std::vector<std::pair<int, std::function<void()>>> _fontPurgeHooks;
    int _nextHookId = 1;

    RenderBackend* _backend = nullptr;
    Color4B _clearColor{0, 0, 0, 255};
    bool _ended = false;
    bool _animating = true;
    // Frames and scene changes under way; their callbacks must not reset the director.
    int _busy = 0;
    uint64_t _totalFrames = 0;
    double _totalTime = 0;
};

} // namespace sw
