/*
 * Drives the director one frame at a time and checks what a frame does and in which order:
 * finished texture loads, input, updates, scene changes, rendering and the pool drain. Scenes
 * write their enter, exit and destruction to a log, so one comparison covers both order and
 * lifetime. Requests such as pushing a scene or queueing input only take effect at the next
 * step(). The director is shared, so the fixture and several table loops reset it to start from an
 * empty stack. The application's frame loop and the viewport arithmetic are checked here too.
 */
#include "core/Director.h"
#include "actions/ActionInterval.h"
#include "base/AutoreleasePool.h"
#include "core/Application.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/Scheduler.h"
#include "media/TextureCache.h"
#include "nodes/Layer.h"
#include "nodes/Scene.h"
#include "render/NullBackend.h"
#include "render/Renderer.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "system/DeviceLanguage.h"

#include <string>
#include <vector>

namespace sw {
namespace {

using Log = std::vector<std::string>;

// Writes "<name>+" on enter, "<name>-" on exit and "<name>~" when destroyed.
class LoggingScene : public Scene {
public:
    // The pool owns the new scene until the frame's drain, so the director has to take its own
    // reference for the scene to live longer.
    static LoggingScene* create(const std::string& name, Log* log) {
        auto* scene = new LoggingScene(name, log);
        scene->init();
        scene->autorelease();
        return scene;
    }
    ~LoggingScene() override { _log->push_back(_name + "~"); }
    const std::string& name() const { return _name; }
    // Logs after the base class has finished, so the mark stands for a completed enter.
    void onEnter() override {
        Scene::onEnter();
        _log->push_back(_name + "+");
    }
    void onExit() override {
        Scene::onExit();
        _log->push_back(_name + "-");
    }

private:
    LoggingScene(std::string name, Log* log) : _name(std::move(name)), _log(log) {}
    std::string _name;
    Log* _log;
};

// Reports the elapsed time it was stepped through.
class Recorder : public ActionInterval {
public:
    // Rests on the base class for its timing; the tests only need its elapsed time and something
    // that keeps running.
    static Recorder* create(float duration) {
        auto* action = new Recorder(duration);
        action->autorelease();
        return action;
    }
    Recorder* clone() const override { return create(getDuration()); }

private:
    explicit Recorder(float duration) : ActionInterval(duration) {}
};

class DirectorTest : public test::EngineTest {
protected:
    // The base set-up has to come first, since the reset works on the director it provides.
    void SetUp() override {
        EngineTest::SetUp();
        // Start from an empty stack so each case builds its own.
        director()->reset();
    }

    // Outlives the scenes that TearDown releases.
    Log log;
};

TEST_F(DirectorTest, SceneChangesTakeEffectAtTheNextFrame) {
    struct Case {
        const char* name;
        // Makes its scenes when called, so they are created in the frame under test and the pool
        // still holds them when the changes are applied.
        std::function<void(Director*, Log*)> request;
        Log expected;
        std::size_t stackSize;
        const char* running;
    };
    auto make = [](const char* name, Log* log) { return LoggingScene::create(name, log); };
    const Case cases[] = {
        {"push covers without releasing",
         [&](Director* d, Log* log) { d->pushScene(make("B", log)); },
         {"A-", "B+"},
         2,
         "B"},
        {"replace releases the old scene",
         [&](Director* d, Log* log) { d->replaceScene(make("B", log)); },
         {"A-", "A~", "B+"},
         1,
         "B"},
        {"pop returns to the scene below",
         [&](Director* d, Log* log) {
             // Both requests wait in the queue, so B enters and leaves within a single frame.
             d->pushScene(make("B", log));
             d->popScene();
         },
         {"A-", "B+", "B-", "A+", "B~"}, // B dies with the pool, at the end of the frame
         1,
         "A"},
        {"requests apply in order",
         [&](Director* d, Log* log) {
             // The replace acts on B, the top scene by then. A stays covered below C, which leaves
             // two scenes, and B lives on until the pool lets go of it.
             d->pushScene(make("B", log));
             d->replaceScene(make("C", log));
         },
         {"A-", "B+", "B-", "C+", "B~"},
         2,
         "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset at the end of the previous row wrote that row's teardown to the log.
        log.clear();
        Scene* a = make("A", &log);
        director()->runWithScene(a);
        EXPECT_EQ(director()->getRunningScene(), nullptr);
        // This frame also drains the pool, so from here on the stack alone keeps A alive. That is
        // why replacing A destroys it at once.
        step();
        EXPECT_EQ(director()->getRunningScene(), a);
        log.clear();

        c.request(director(), &log);
        EXPECT_EQ(director()->getRunningScene(), a) << "nothing changes before the frame";
        EXPECT_TRUE(log.empty());
        step();
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(director()->getSceneCount(), c.stackSize);
        auto* running = dynamic_cast<LoggingScene*>(director()->getRunningScene());
        ASSERT_NE(running, nullptr);
        EXPECT_EQ(running->name(), c.running);
        director()->reset();
    }
}

TEST_F(DirectorTest, ASceneReplacingItselfFromItsOwnUpdateSurvivesTheCall) {
    Scene* a = LoggingScene::create("A", &log);
    director()->runWithScene(a);
    step();
    // The callback belongs to the scene it replaces. The change waits until the updates are over,
    // so the scene and its callback are still there when the call returns.
    a->schedule([&](float) { director()->replaceScene(LoggingScene::create("B", &log)); }, "leave");
    step();
    EXPECT_EQ(log, (Log{"A+", "A-", "A~", "B+"}));
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirector) {
    director()->runWithScene(Scene::create());
    step();
    // With nothing below to return to, an empty stack means the end and not a blank screen.
    director()->popScene();
    step();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(DirectorTest, NoFramesAreProcessedWhileStoppedOrEnded) {
    struct Case {
        const char* name;
        void (Director::*stop)();
        void (Director::*restart)();
    };
    // No restart is given for the ended row, so only the stopped one is checked for going on.
    const Case cases[] = {{"stopped animation", &Director::stopAnimation, &Director::startAnimation},
                          {"ended", &Director::end, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director()->runWithScene(Scene::create());
        step();
        int updates = 0;
        director()->getRunningScene()->schedule([&](float) { ++updates; }, "count");
        (director()->*c.stop)();
        step(5);
        EXPECT_EQ(updates, 0);
        EXPECT_EQ(director()->getTotalFrames(), 1u);
        if (c.restart) {
            (director()->*c.restart)();
            // The five skipped frames are not made up for: two more steps give two updates and a
            // total of 3 with the very first frame.
            step(2);
            EXPECT_EQ(updates, 2);
            EXPECT_EQ(director()->getTotalFrames(), 3u);
        }
        director()->reset();
    }
}

TEST_F(DirectorTest, TimeScaleScalesUpdatesAndActionsButNotTotalTime) {
    director()->runWithScene(Scene::create());
    step();
    Scene* scene = director()->getRunningScene();
    float updateDt = 0;
    scene->schedule([&](float dt) { updateDt = dt; }, "dt");
    // Far longer than the test, so the elapsed time is not cut off at the end of the action.
    auto* recorder = Recorder::create(100);
    scene->runAction(recorder);
    director()->setTimeScale(1.95f);
    step(4, 0.25f);
    EXPECT_FLOAT_EQ(updateDt, 0.25f * 1.95f);
    EXPECT_NEAR(recorder->getElapsed(), 4 * 0.25 * 1.95, 1e-5);
    // The first step of 1/60 s counts as well. The four steps add 1.0 s of real time, while the
    // action has advanced by 1.95 s.
    EXPECT_NEAR(director()->getTotalTime(), 1.0 / 60 + 1.0, 1e-6);
    EXPECT_EQ(director()->getTotalFrames(), 5u);
}

TEST_F(DirectorTest, FrameRunsInputThenUpdatesThenSceneChangeThenDrainsThePool) {
    director()->runWithScene(LoggingScene::create("A", &log));
    step();
    log.clear();
    Scene* a = director()->getRunningScene();
    auto* listener = KeyboardListener::create();
    listener->onKeyPressed = [&](KeyCode) {
        log.push_back("key");
        // Asked for during input, yet A still gets its update in this frame, because the change is
        // applied after the updates.
        director()->replaceScene(LoggingScene::create("B", &log));
    };
    director()->getEventDispatcher()->addListenerForNode(listener, a);
    a->schedule([&](float) { log.push_back("update"); }, "u");
    InputEvent press;
    press.type = InputEvent::Type::KeyPressed;
    press.key = KeyCode::Back;
    director()->queueInput(press);
    EXPECT_TRUE(log.empty()) << "queued input waits for the frame";
    step();
    EXPECT_EQ(log, (Log{"key", "update", "A-", "A~", "B+"}));
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
}

TEST_F(DirectorTest, AsyncTextureLoadsCompleteAtTheStartOfTheNextFrame) {
    director()->runWithScene(Scene::create());
    step();
    test::LogCapture capture;
    director()->getRunningScene()->schedule([&](float) { log.push_back("update"); }, "u");
    // A file that cannot be loaded still gets its callback, with null, so the receiver has to
    // check. The callback comes before the frame's updates.
    TextureCache::instance().addImageAsync(
        "missing.png", [&](Texture* texture) { log.push_back(texture ? "texture" : "null"); });
    EXPECT_TRUE(log.empty());
    step();
    EXPECT_EQ(log, (Log{"null", "update"}));
    EXPECT_TRUE(capture.contains("missing.png"));
}

// Queues one untextured quad at its origin.
class QuadNode : public Node {
public:
    static QuadNode* create() {
        auto* node = new QuadNode();
        node->autorelease();
        return node;
    }
    // The corners are transformed here, so the renderer receives them already placed. For a node
    // at (100, 50) the first corner becomes (100, 50).
    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t) override {
        Vertex corners[4];
        const Point points[4] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
        for (int i = 0; i < 4; ++i) {
            corners[i].position = transform.apply(points[i]);
        }
        renderer.addQuad(getGlobalZOrder(), nullptr, corners, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    }
};

TEST_F(DirectorTest, EachFrameRendersTheRunningSceneIntoTheBackend) {
    NullBackend backend;
    // The backend is a local variable and the director keeps a pointer to it, so it has to be
    // detached before the test returns.
    director()->setRenderBackend(&backend);
    director()->setClearColor(Color4B(10, 20, 30, 255));
    director()->setFrameSize(1024, 768);
    director()->runWithScene(Scene::create());
    step();
    QuadNode* quad = QuadNode::create();
    quad->setPosition(100, 50);
    director()->getRunningScene()->addChild(quad);
    step(2);
    EXPECT_EQ(backend.frames(), 3);
    EXPECT_EQ(backend.lastClearColor(), Color4B(10, 20, 30, 255));
    EXPECT_FLOAT_EQ(backend.lastViewport().scale, director()->getViewport().scale);
    // Two frames drew the quad, so a single draw call shows that the backend's record covers the
    // last frame only.
    ASSERT_EQ(backend.frameDrawCalls().size(), 1u);
    EXPECT_EQ(backend.frameVertices().front().position, Point(100, 50));
    director()->setRenderBackend(nullptr);
    step();
    // The step without a backend must not reach the old one, so its count stays at 3.
    EXPECT_EQ(backend.frames(), 3);
    EXPECT_EQ(director()->getRenderer().queuedCommandCount(), 0u) << "the queue is cleared without a backend";
}

TEST_F(DirectorTest, QuitInputEndsTheDirector) {
    InputEvent quit;
    quit.type = InputEvent::Type::Quit;
    director()->queueInput(quit);
    EXPECT_FALSE(director()->isEnded());
    step();
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(DirectorTest, ShowAllViewportLetterboxesTheDesignArea) {
    struct Case {
        const char* name;
        float frameW, frameH;
        float scale, offsetX, offsetY;
    };
    // The scale is the smaller of the two ratios. For 2560 x 1080 these are about 1.87 and 1.41,
    // so the height decides: the area is about 1921 wide, which leaves bars of about 319.5 on
    // either side. For 1024 x 768 the width decides, with bars of about 96.
    const Case cases[] = {
        {"16:9 matches", 1366, 768, 1, 0, 0},
        {"16:9 at twice the size", 2732, 1536, 2, 0, 0},
        {"4:3 bars top and bottom", 1024, 768, 1024.f / 1366, 0, (768 - 768 * 1024.f / 1366) / 2},
        {"21:9 bars left and right", 2560, 1080, 1080.f / 768, (2560 - 1366 * 1080.f / 768) / 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director()->setFrameSize(c.frameW, c.frameH);
        director()->setDesignResolutionSize(1366, 768, ResolutionPolicy::ShowAll);
        Viewport vp = director()->getViewport();
        EXPECT_FLOAT_EQ(vp.scale, c.scale);
        EXPECT_NEAR(vp.offsetX, c.offsetX, 1e-3);
        EXPECT_NEAR(vp.offsetY, c.offsetY, 1e-3);
        EXPECT_EQ(director()->getVisibleSize(), Size(1366, 768));
        EXPECT_EQ(director()->getVisibleOrigin(), Point(0, 0));
        // The design corners land on the edges of the letterboxed area.
        Point topRight = vp.designToPixel(Point(1366, 768));
        EXPECT_NEAR(topRight.x, c.frameW - c.offsetX, 1e-2);
        // Pixel y grows downwards while design y grows upwards, so the design's top edge lies at
        // offsetY and not at the bottom bar.
        EXPECT_NEAR(topRight.y, c.offsetY, 1e-2);
        Point back = vp.pixelToDesign(vp.designToPixel(Point(100, 200)));
        EXPECT_NEAR(back.x, 100, 1e-3);
        EXPECT_NEAR(back.y, 200, 1e-3);
    }
}

TEST_F(DirectorTest, ScenesAndLayersTakeTheDesignSizeAndIgnoreTheirAnchor) {
    director()->setDesignResolutionSize(1024, 768, ResolutionPolicy::ShowAll);
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    for (Node* node : {static_cast<Node*>(scene), static_cast<Node*>(layer)}) {
        EXPECT_EQ(node->getContentSize(), Size(1024, 768));
        EXPECT_TRUE(node->isIgnoreAnchorPointForPosition());
        node->setPosition(10, 20);
        // With the anchor ignored, the position is the lower left corner. An anchor in the middle
        // would have shifted the box by half its size.
        EXPECT_EQ(node->getBoundingBox(), Rect(10, 20, 1024, 768));
    }
}

TEST_F(DirectorTest, FontCachePurgeHooksRunUntilRemoved) {
    int first = 0, second = 0;
    int id = director()->addFontCachePurgeHook([&] { ++first; });
    int other = director()->addFontCachePurgeHook([&] { ++second; });
    // Both hooks run here. The second purge comes after the first hook was removed, so the counts
    // end at 1 and 2.
    director()->purgeFontCaches();
    director()->removeFontCachePurgeHook(id);
    director()->purgeFontCaches();
    director()->removeFontCachePurgeHook(other);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(DirectorTest, ResetLeaksNothing) {
    // Taken as a baseline because other objects may be alive already; only the difference matters.
    long before = liveRefCount();
    director()->runWithScene(LoggingScene::create("A", &log));
    step();
    // A is covered and exits now, which is why the reset must not make it exit again.
    director()->pushScene(LoggingScene::create("B", &log));
    step();
    Scene* b = director()->getRunningScene();
    Layer* layer = Layer::create();
    layer->setKeyboardEnabled(true);
    b->addChild(layer);
    layer->schedule([](float) {}, 0.5f, "slow");
    layer->scheduleUpdate();
    layer->runAction(Recorder::create(10));
    auto* fixed = TouchListener::create();
    // A listener with a fixed priority belongs to no node, so releasing the scenes does not remove
    // it. The reset has to clear it from the dispatcher.
    director()->getEventDispatcher()->addListenerWithPriority(fixed, -1);
    // Left without an end on purpose, so the reset finds a touch still in progress.
    director()->getEventDispatcher()->touchBegan(3, Point(1, 1));
    director()->replaceScene(Scene::create());
    director()->setTimeScale(3);
    // This node is in no scene. Its action, and the callback scheduled next for another such node,
    // are reached only by clearing the managers themselves.
    Node::create()->runAction(Recorder::create(1));
    director()->getScheduler()->schedule([](float) {}, Node::create(), 0, false, "orphan");
    // Makes sure there is something to release, or the comparison after the reset would prove
    // nothing.
    EXPECT_GT(liveRefCount(), before);

    director()->reset();
    EXPECT_EQ(liveRefCount(), before);
    // The pending replacement is dropped; the covered scene is released without exiting again.
    EXPECT_EQ(log, (Log{"A+", "A-", "B+", "B-", "B~", "A~"}));
    EXPECT_EQ(director()->getSceneCount(), 0u);
    EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), 0u);
    EXPECT_EQ(director()->getEventDispatcher()->getActiveTouchCount(), 0u);
    EXPECT_FLOAT_EQ(director()->getTimeScale(), 1);
    EXPECT_EQ(director()->getTotalFrames(), 0u);
}

class CountingApp : public Application {
public:
    // The result decides whether the run loop starts; on false, run() returns 1 without a single
    // frame.
    bool applicationDidFinishLaunching() override {
        ++launches;
        return launchSucceeds;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    bool launchSucceeds = true;
    int launches = 0;
};

TEST_F(DirectorTest, ApplicationReportsTheDeviceLanguage) {
    struct Case {
        const char* code;
        LanguageType type;
    };
    // A language without a type of its own still reports its code, while the type falls back to
    // Other.
    const Case cases[] = {
        {"de", LanguageType::German}, {"ru", LanguageType::Russian}, {"vi", LanguageType::Other}};
    CountingApp app;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        setDeviceLanguageOverride(c.code);
        EXPECT_EQ(app.getCurrentLanguageCode(), c.code);
        EXPECT_EQ(app.getCurrentLanguage(), c.type);
    }
    setDeviceLanguageOverride("");
}

TEST_F(DirectorTest, ApplicationRunsFramesUntilTheSourceStopsOrTheDirectorEnds) {
    struct Case {
        const char* name;
        bool launchSucceeds;
        int endAfter;    // frames before the director ends; -1 never
        int sourceLimit; // frames the source hands out
        int expectedResult;
        uint64_t expectedFrames;
    };
    const Case cases[] = {{"source stops", true, -1, 3, 0, 3},
                          {"director ends", true, 2, 10, 0, 2},
                          {"launch fails", false, -1, 10, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the ended state and the frame count of the previous row; both would otherwise
        // affect this one.
        director()->reset();
        CountingApp app;
        // Constructing an application registers it as the instance, and its destruction at the end
        // of each row clears that again, as the last check shows.
        EXPECT_EQ(Application::getInstance(), &app);
        app.launchSucceeds = c.launchSucceeds;
        int handed = 0;
        int result = app.run([&](float& dt) {
            // Ending comes while the third frame is being asked for. The source still returns
            // true, but that frame must not be processed, so the total stays at 2.
            if (c.endAfter >= 0 && handed == c.endAfter) {
                director()->end();
            }
            dt = 1.f / 60;
            // Counts after comparing: with a limit of 3, calls 0 to 2 hand out a frame and the
            // fourth call stops the loop.
            return handed++ < c.sourceLimit;
        });
        EXPECT_EQ(result, c.expectedResult);
        EXPECT_EQ(app.launches, 1);
        EXPECT_EQ(director()->getTotalFrames(), c.expectedFrames);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

// Resetting from a callback would release the scene that runs it; a tool that runs several
// sessions resets between them, outside any frame.
class ResettingScene : public Scene {
public:
    static ResettingScene* create() {
        auto* scene = new ResettingScene();
        scene->init();
        scene->autorelease();
        return scene;
    }
    void onEnter() override {
        Scene::onEnter();
        Director::getInstance()->reset();
    }
};

TEST_F(DirectorTest, ResetFromInsideAFrameOrASceneChangeIsAnAssertion) {
    // A death test runs its block in a child process, so the failed assertion leaves this process
    // and its director as they were. The changes are applied by hand so that the scene is running
    // before step(), and the reset then comes from an update.
    EXPECT_DEATH(
        {
            director()->runWithScene(Scene::create());
            director()->applyPendingSceneChanges();
            director()->getRunningScene()->schedule([this](float) { director()->reset(); }, "reset");
            step();
        },
        "_busy == 0");
    // Here the reset comes from onEnter, during the scene change and outside a full frame, and the
    // same assertion has to catch it.
    EXPECT_DEATH(
        {
            director()->runWithScene(ResettingScene::create());
            director()->applyPendingSceneChanges();
        },
        "_busy == 0");

    // Between frames it is what tests and tools do.
    director()->runWithScene(Scene::create());
    step();
    director()->reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

} // namespace
} // namespace sw
