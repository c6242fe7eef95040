/*
 * Gives each test an engine with a running scene and passes its input straight to the director's
 * event dispatcher. SetUp resets the process, takes the leak baseline if asked, then configures
 * the director; TearDown resets again before comparing, so what the reset releases is not
 * reported. Both resets go through the virtual resetProcess(), so a derived fixture's override
 * serves at either end.
 */
#include "support/EngineTest.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "media/TextureCache.h"
#include "nodes/Scene.h"

#include "FrameworkReset.h"
#include "common.h"

namespace sw::test {

void EngineTest::resetProcess() {
    resetFramework();
}

void EngineTest::SetUp() {
    resetProcess();
    if (_checkLeaks) {
        _live.start();
    }
    TextureCache::instance().setDeterministic(true);
    Director* d = director();
    d->setFrameSize(_frameSize.width, _frameSize.height);
    d->setDesignResolutionSize(_designSize.width, _designSize.height, ResolutionPolicy::ShowAll);
    d->runWithScene(Scene::create());
    // Makes the scene change take effect now, so that runningScene() is usable before the test
    // steps its first frame.
    d->applyPendingSceneChanges();
}

void EngineTest::TearDown() {
    resetProcess();
    if (_checkLeaks) {
        _live.expectNoneLeaked();
    }
}

Director* EngineTest::director() const {
    return Director::getInstance();
}

Scene* EngineTest::runningScene() const {
    return director()->getRunningScene();
}

void EngineTest::setDesign(float width, float height) {
    // The fields are updated along with the director, so that they keep describing the sizes in
    // use.
    _frameSize = _designSize = Size(width, height);
    director()->setFrameSize(width, height);
    director()->setDesignResolutionSize(width, height, ResolutionPolicy::ShowAll);
    resetDesignSizeCache();
    // There may be no running scene, in which case only the sizes change.
    if (Scene* scene = runningScene()) {
        scene->setContentSize(_designSize);
    }
}

void EngineTest::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        director()->stepFrame(dt);
    }
}

void EngineTest::touchDown(const Point& location, int id) {
    director()->getEventDispatcher()->touchBegan(id, location);
}

void EngineTest::touchMove(const Point& location, int id) {
    director()->getEventDispatcher()->touchMoved(id, location);
}

void EngineTest::touchUp(const Point& location, int id) {
    director()->getEventDispatcher()->touchEnded(id, location);
}

// Both events arrive with no frame between them; a test that needs time to pass during the press
// calls touchDown(), step() and touchUp() itself.
void EngineTest::tap(const Point& location, int id) {
    touchDown(location, id);
    touchUp(location, id);
}

void EngineTest::key(KeyCode code) {
    EventDispatcher* dispatcher = director()->getEventDispatcher();
    dispatcher->keyPressed(code);
    dispatcher->keyReleased(code);
}

} // namespace sw::test
