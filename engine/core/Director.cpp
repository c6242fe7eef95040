/*
 * Runs the frame loop's work and owns the stack of scenes. Scene calls only queue requests;
 * stepFrame() applies them after input and scheduled updates, so a scene is not swapped out while
 * its own callbacks run there. Each queued request and each stack entry holds its own reference to
 * its scene. The top of the stack is the running scene, the one that render() visits.
 */
#include "core/Director.h"

#include "base/AffineTransform.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "core/ActionManager.h"
#include "core/EventDispatcher.h"
#include "core/Scheduler.h"
#include "media/TextureCache.h"
#include "nodes/Scene.h"

#include <algorithm>

namespace sw {

namespace {

// Drops the stack's reference to a scene already taken off it. A scene covered by a push has had
// its onExit(), so the running check keeps it from exiting twice.
void exitAndRelease(Scene* scene) {
    if (scene->isRunning()) {
        scene->onExit();
    }
    scene->cleanup();
    scene->release();
}

// Counts a frame or a scene change under way for as long as it runs.
struct Busy {
    explicit Busy(int& count) : _count(count) { ++_count; }
    ~Busy() { --_count; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    int& _count;
};

} // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes that die during static destruction still reach it.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()), _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()) {
    _scheduler->setActionManager(_actionManager.get());
}

Director::~Director() = default;

Scene* Director::getRunningScene() const {
    return _stack.empty() ? nullptr : _stack.back();
}

void Director::runWithScene(Scene* scene) {
    request(SceneRequest::Kind::Run, scene);
}

void Director::pushScene(Scene* scene) {
    request(SceneRequest::Kind::Push, scene);
}

void Director::replaceScene(Scene* scene) {
    request(SceneRequest::Kind::Replace, scene);
}

void Director::popScene() {
    // A pop carries no scene, hence the null checks wherever requests are released.
    _requests.push_back({SceneRequest::Kind::Pop, nullptr});
}

void Director::request(SceneRequest::Kind kind, Scene* scene) {
    SW_ASSERT(scene != nullptr);
    // Keeps the scene alive until the request is applied, even if the autorelease pool drops the
    // caller's reference first.
    scene->retain();
    _requests.push_back({kind, scene});
}

void Director::applyPendingSceneChanges() {
    // Requests made while scenes enter or exit wait for the next frame.
    std::vector<SceneRequest> requests;
    // Taking the whole list also keeps the loop valid when onEnter() or onExit() adds to
    // _requests.
    requests.swap(_requests);
    const Busy busy(_busy);
    for (const SceneRequest& request : requests) {
        apply(request);
        if (request.scene) {
            // apply() has retained the scene for the stack by now, so this gives back only the
            // request's reference.
            request.scene->release();
        }
    }
}

void Director::apply(const SceneRequest& request) {
    using Kind = SceneRequest::Kind;
    Kind kind = request.kind;
    if (kind == Kind::Run && !_stack.empty()) {
        logTagged(LogLevel::Warning, "director", "runWithScene with a scene running; replacing it");
        kind = Kind::Replace;
    }
    if (kind == Kind::Pop) {
        if (_stack.empty()) {
            return;
        }
        Scene* old = _stack.back();
        _stack.pop_back();
        exitAndRelease(old);
        // Popping the last scene ends the director; otherwise the scene uncovered below enters
        // again.
        if (_stack.empty()) {
            end();
        } else {
            _stack.back()->onEnter();
        }
        return;
    }
    if (!_stack.empty()) {
        Scene* covered = _stack.back();
        // Replace removes the covered scene for good, while a push only exits it and leaves it on
        // the stack without cleanup. From A, pushing B gives A, B; replacing with C then gives A,
        // C.
        if (kind == Kind::Replace) {
            _stack.pop_back();
            exitAndRelease(covered);
        } else if (covered->isRunning()) {
            covered->onExit();
        }
    }
    request.scene->retain();
    // On the stack before onEnter(), so getRunningScene() already returns the new scene there.
    _stack.push_back(request.scene);
    request.scene->onEnter();
}

void Director::setTimeScale(float scale) {
    _scheduler->setTimeScale(scale);
}

float Director::getTimeScale() const {
    return _scheduler->getTimeScale();
}

int Director::addFontCachePurgeHook(std::function<void()> purge) {
    int id = _nextHookId++;
    _fontPurgeHooks.emplace_back(id, std::move(purge));
    return id;
}

void Director::removeFontCachePurgeHook(int id) {
    std::erase_if(_fontPurgeHooks, [id](const auto& hook) { return hook.first == id; });
}

void Director::purgeFontCaches() {
    // Walks the live list, so a hook must not add or remove hooks while it runs.
    for (const auto& hook : _fontPurgeHooks) {
        hook.second();
    }
}

void Director::stepFrame(float dt) {
    // A skipped frame leaves queued input, scene requests and the autorelease pool untouched.
    if (!_animating || _ended) {
        return;
    }
    const Busy busy(_busy);
    ++_totalFrames;
    // Adds dt as passed in, without the time scale.
    _totalTime += dt;
    TextureCache::instance().processAsyncCompletions();
    // Input queued by a handler lands in the other list and waits for the next frame, so the
    // loop's iterators stay valid.
    _dispatching.swap(_input);
    for (const InputEvent& event : _dispatching) {
        _eventDispatcher->dispatchInput(event);
    }
    _dispatching.clear();
    _scheduler->update(dt);
    applyPendingSceneChanges();
    render();
    // Drained last, so objects autoreleased during this frame live until it has been rendered.
    AutoreleasePool::instance().drain();
}

void Director::render() {
    if (Scene* scene = getRunningScene()) {
        scene->visit(_renderer, AffineTransform::IDENTITY, 0);
    }
    _renderer.render(_backend, getViewport(), _clearColor);
}

void Director::reset() {
    // Must not be called from within a frame or scene change, whose loops still use the lists and
    // scenes torn down here.
    SW_ASSERT(_busy == 0);
    for (const SceneRequest& request : _requests) {
        if (request.scene) {
            request.scene->release();
        }
    }
    // Dropped before the scenes exit; popping directly, not through apply(), also keeps the scenes
    // below from entering again.
    _requests.clear();
    while (!_stack.empty()) {
        Scene* scene = _stack.back();
        _stack.pop_back();
        exitAndRelease(scene);
    }
    _eventDispatcher->removeAllEventListeners();
    _scheduler->unscheduleAll();
    _scheduler->setTimeScale(1);
    _actionManager->removeAllActions();
    _input.clear();
    _renderer.clear();
    // Comes after the scenes, listeners and actions are gone, so whatever their teardown
    // autoreleased is freed as well.
    AutoreleasePool::instance().drain();
    _view = View();
    _backend = nullptr;
    _clearColor = Color4B(0, 0, 0, 255);
    _ended = false;
    _animating = true;
    _totalFrames = 0;
    _totalTime = 0;
}

} // namespace sw
