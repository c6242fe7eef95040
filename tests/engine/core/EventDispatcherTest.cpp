/*
 * Checks the order in which input reaches listeners, which of them stay with a touch, and how
 * pausing, removal or a scene change cuts them off. Most listeners append a line per callback to
 * one shared log, so a test sends some input and compares the log, proving both what arrived and
 * what did not. Input comes through the fixture base's touch and key calls, straight through the
 * dispatcher, or through the director's queue, which waits for a frame. Tests that loop over cases
 * must clear the log and detach their nodes before the next case.
 */
#include "core/EventDispatcher.h"
#include "core/Director.h"
#include "core/EventListener.h"
#include "core/Touch.h"
#include "nodes/Layer.h"
#include "nodes/Scene.h"
#include "support/EngineTest.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sw {
namespace {

using Log = std::vector<std::string>;

class EventDispatcherTest : public test::EngineTest {
protected:
    EventDispatcher* dispatcher() const { return director()->getEventDispatcher(); }

    // A touch listener that writes "<name>:began" (and moved, ended, cancelled) to the log.
    TouchListener* touchListener(const std::string& name, bool claims = true, bool swallows = false) {
        // The callbacks outlive this call, so they copy the name and the claim flag. The began
        // callback's return value decides whether the listener hears the rest of the touch;
        // swallowing is a separate switch.
        auto* listener = TouchListener::create();
        listener->setSwallowing(swallows);
        listener->onTouchBegan = [this, name, claims](Touch*) {
            log.push_back(name + ":began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*) { log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*) { log.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*) { log.push_back(name + ":cancelled"); };
        return listener;
    }

    MultiTouchListener* multiListener(const std::string& name) {
        auto* listener = MultiTouchListener::create();
        // Builds one callback per phase. Only the phase pointer is copied, which works because the
        // callers pass string literals. The number of touches is appended, so one finger going
        // down on map logs map:began1.
        auto record = [this, name](const char* phase) {
            return [this, name, phase](const MultiTouchListener::Touches& touches) {
                log.push_back(name + ":" + phase + std::to_string(touches.size()));
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        listener->onTouchesCancelled = record("cancelled");
        return listener;
    }

    // A child of `parent` with a touch listener named after it.
    Node* listeningNode(Node* parent, const std::string& name, int z = 0) {
        Node* node = Node::create();
        parent->addChild(node, z);
        dispatcher()->addListenerForNode(touchListener(name), node);
        return node;
    }

    // Sends one complete touch and returns the names of the listeners that heard it begin, in
    // order. It reads and clears the whole log, so began entries left from before the call would
    // be returned too.
    Log began() {
        Log result;
        touchDown(Point(10, 10));
        touchUp(Point(10, 10));
        for (const std::string& entry : log) {
            if (entry.ends_with(":began")) {
                // The suffix :began has 6 characters, so upper:began becomes upper.
                result.push_back(entry.substr(0, entry.size() - 6));
            }
        }
        log.clear();
        return result;
    }

    Log log;
};

TEST_F(EventDispatcherTest, SceneGraphListenersRunTopmostFirst) {
    struct Case {
        const char* name;
        std::function<void(Node* root)> build;
        Log expected;
    };
    const Case cases[] = {
        {"equal z: the later added is on top",
         [this](Node* scene) {
             listeningNode(scene, "first");
             listeningNode(scene, "second");
         },
         {"second", "first"}},
        {"higher z is on top whatever the arrival",
         [this](Node* scene) {
             listeningNode(scene, "high", 2);
             listeningNode(scene, "low", 1);
         },
         {"high", "low"}},
        {"z changed after adding",
         [this](Node* scene) {
             Node* a = listeningNode(scene, "a");
             listeningNode(scene, "b");
             // Raised after both listeners are registered, so an order fixed at registration would
             // wrongly keep b first.
             a->setLocalZOrder(5);
         },
         {"a", "b"}},
        {"children above and below their parent",
         [this](Node* scene) {
             Node* parent = listeningNode(scene, "parent");
             // A negative z puts a child behind its parent, so its listener runs after the
             // parent's; z 0 already counts as in front.
             listeningNode(parent, "behind", -1);
             listeningNode(parent, "front", 0);
         },
         {"front", "parent", "behind"}},
        {"a later sibling covers the whole earlier subtree",
         [this](Node* scene) {
             Node* p = listeningNode(scene, "p");
             // The z of 100 ranks the child only among p's own children. It cannot lift it over
             // the sibling, which covers p's whole subtree.
             listeningNode(p, "child", 100);
             listeningNode(scene, "sibling");
         },
         {"sibling", "child", "p"}},
        {"fixed priorities around the scene graph",
         [this](Node* scene) {
             // Priorities run from low to high, with the scene graph between the negative and the
             // positive ones: -10, -5, node, 1, 2. Registering them in another order shows that
             // the numbers decide.
             dispatcher()->addListenerWithPriority(touchListener("after2"), 2);
             dispatcher()->addListenerWithPriority(touchListener("after1"), 1);
             listeningNode(scene, "node");
             dispatcher()->addListenerWithPriority(touchListener("before"), -5);
             dispatcher()->addListenerWithPriority(touchListener("first"), -10);
         },
         {"first", "before", "node", "after1", "after2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* root = Node::create();
        runningScene()->addChild(root);
        c.build(root);
        EXPECT_EQ(began(), c.expected);
        root->removeFromParent();
        // Listeners with a fixed priority belong to no node, so taking the root away leaves them
        // registered and they would answer in the next case.
        dispatcher()->removeAllEventListeners();
    }
}

TEST_F(EventDispatcherTest, ASwallowingClaimStopsTheTouchForLaterListeners) {
    struct Case {
        const char* name;
        bool topClaims;
        bool topSwallows;
        Log expected;
    };
    const Case cases[] = {
        {"claimed and swallowed", true, true, {"top:began", "top:ended"}},
        {"claimed, not swallowed", true, false, {"top:began", "bottom:began", "top:ended", "bottom:ended"}},
        {"swallowing but not claimed", false, true, {"top:began", "bottom:began", "bottom:ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* bottom = Node::create();
        Node* top = Node::create();
        runningScene()->addChild(bottom);
        runningScene()->addChild(top);
        // Both nodes have equal z and top was added to the scene later, so top hears the touch
        // first whatever the order of these two registrations.
        dispatcher()->addListenerForNode(touchListener("bottom"), bottom);
        dispatcher()->addListenerForNode(touchListener("top", c.topClaims, c.topSwallows), top);
        tap(Point(5, 5));
        // In the third case top returns false, so its swallowing has no effect: bottom still hears
        // the touch, and top gets no ended entry.
        EXPECT_EQ(log, c.expected);
        log.clear();
        bottom->removeFromParent();
        top->removeFromParent();
    }
}

TEST_F(EventDispatcherTest, MovesAndEndsReachOnlyTheListenersThatClaimed) {
    Node* node = Node::create();
    runningScene()->addChild(node);
    dispatcher()->addListenerForNode(touchListener("claims"), node);
    // On one node listeners run in the order they were added, so claims is called before declines.
    dispatcher()->addListenerForNode(touchListener("declines", false), node);
    touchDown(Point(1, 1));
    touchMove(Point(2, 2));
    // Ends the touch that touchDown started without naming an id, which the dispatcher knows as 0.
    dispatcher()->touchCancelled(0, Point(2, 2));
    touchMove(Point(3, 3)); // after the end: unknown id
    EXPECT_EQ(log, (Log{"claims:began", "declines:began", "claims:moved", "claims:cancelled"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(EventDispatcherTest, TouchKnowsItsStartPreviousLocationAndDelta) {
    std::vector<std::pair<Point, Point>> seen; // location, delta
    Point start;
    auto* listener = TouchListener::create();
    // Returning true claims the touch; otherwise the moved callback below would not run.
    listener->onTouchBegan = [&](Touch* touch) {
        start = touch->getStartLocation();
        return true;
    };
    listener->onTouchMoved = [&](Touch* touch) {
        EXPECT_EQ(touch->getStartLocation(), Point(10, 20));
        EXPECT_EQ(touch->getId(), 7);
        seen.emplace_back(touch->getLocation(), touch->getDelta());
    };
    dispatcher()->addListenerForNode(listener, runningScene());
    touchDown(Point(10, 20), 7);
    touchMove(Point(15, 20), 7);
    touchMove(Point(15, 12), 7);
    touchUp(Point(15, 12), 7);
    EXPECT_EQ(start, Point(10, 20));
    ASSERT_EQ(seen.size(), 2u);
    // The delta is the location minus the previous one, not minus the start: (15,20) - (10,20) is
    // (5,0), and (15,12) - (15,20) is (0,-8).
    EXPECT_EQ(seen[0], std::make_pair(Point(15, 20), Point(5, 0)));
    EXPECT_EQ(seen[1], std::make_pair(Point(15, 12), Point(0, -8)));
}

TEST_F(EventDispatcherTest, MultiTouchListenersGetWhatNoOneSwallowed) {
    struct Case {
        const char* name;
        bool swallows;
        Log expected;
    };
    const Case cases[] = {
        {"not swallowed",
         false,
         {"menu:began", "map:began1", "menu:moved", "map:moved1", "menu:ended", "map:ended1"}},
        {"swallowed", true, {"menu:began", "menu:moved", "menu:ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layer* map = Layer::create();
        Node* menu = Node::create();
        runningScene()->addChild(map);
        runningScene()->addChild(menu);
        // The map is registered first but lies under the menu, and in each phase the menu is heard
        // first. When the menu swallows the touch, the map misses its moves and end as well as its
        // start.
        dispatcher()->addListenerForNode(multiListener("map"), map);
        dispatcher()->addListenerForNode(touchListener("menu", true, c.swallows), menu);
        touchDown(Point(1, 1));
        touchMove(Point(2, 1));
        touchUp(Point(2, 1));
        EXPECT_EQ(log, c.expected);
        log.clear();
        map->removeFromParent();
        menu->removeFromParent();
    }
}

TEST_F(EventDispatcherTest, OnlyRunningUnpausedNodesOfTheRunningSceneReceive) {
    struct Case {
        const char* name;
        std::function<Node*()> make; // returns a node with a listener
    };
    const Case cases[] = {
        {"detached node",
         [this] {
             Node* node = Node::create();
             // The node is never added to a scene, so it is not running; being registered is not
             // enough to receive.
             dispatcher()->addListenerForNode(touchListener("x"), node);
             return node;
         }},
        {"paused node",
         [this] {
             Node* node = listeningNode(runningScene(), "x");
             node->pause();
             return node;
         }},
        {"listener added to a paused node",
         [this] {
             Node* node = Node::create();
             runningScene()->addChild(node);
             // The pause comes before the registration, so the listener has to take on the node's
             // paused state when it is added, having missed the change itself.
             node->pause();
             dispatcher()->addListenerForNode(touchListener("x"), node);
             return node;
         }},
        {"exited node still in the tree",
         [this] {
             Node* node = listeningNode(runningScene(), "x");
             // Called directly, this stops the node while its parent still holds it, so a check
             // for membership in the tree alone would let the touch through.
             node->onExit();
             return node;
         }},
        {"disabled listener",
         [this] {
             Node* node = Node::create();
             runningScene()->addChild(node);
             auto* listener = touchListener("x");
             listener->setEnabled(false);
             dispatcher()->addListenerForNode(listener, node);
             return node;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = c.make();
        // Keeps the node alive through removeFromParent, which drops the parent's reference, until
        // the matching release.
        node->retain();
        EXPECT_EQ(began(), Log{});
        node->removeFromParent();
        node->release();
        dispatcher()->removeAllEventListeners();
    }
}

TEST_F(EventDispatcherTest, ListenersOfACoveredSceneWaitUntilItIsOnTopAgain) {
    listeningNode(runningScene(), "below");
    director()->pushScene(Scene::create());
    // The pushed scene gets a frame to take over before the touch is sent; the same goes for the
    // pop below.
    step();
    EXPECT_EQ(began(), Log{});
    director()->popScene();
    step();
    EXPECT_EQ(began(), Log{"below"});
}

TEST_F(EventDispatcherTest, AListenerCanBeAttachedAgainAfterRemoval) {
    TouchListener* listener = touchListener("again");
    // Removal drops the dispatcher's hold on the listener, so the test needs its own reference to
    // register it again in the next round.
    listener->retain();
    Node* node = Node::create();
    runningScene()->addChild(node);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        dispatcher()->addListenerForNode(listener, node);
        EXPECT_TRUE(listener->isRegistered());
        EXPECT_EQ(listener->getNode(), node);
        EXPECT_EQ(began(), Log{"again"});
        dispatcher()->removeEventListener(listener);
        EXPECT_FALSE(listener->isRegistered());
        EXPECT_EQ(began(), Log{});
    }
    listener->release();
}

TEST_F(EventDispatcherTest, ListenersAreRemovedWithTheirNode) {
    Node* node = listeningNode(runningScene(), "gone");
    TouchListener* listener = touchListener("kept");
    // Held by the test so that its state can still be read once the node and the dispatcher have
    // let go.
    listener->retain();
    dispatcher()->addListenerForNode(listener, node);
    EXPECT_EQ(dispatcher()->getListenerCount(), 2u);
    node->removeFromParent();
    step(); // drains the pool, the node dies
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
    EXPECT_FALSE(listener->isRegistered());
    // The link must be cleared, or the surviving listener would point at a destroyed node.
    EXPECT_EQ(listener->getNode(), nullptr);
    listener->release();
}

TEST_F(EventDispatcherTest, RemovalAndAdditionDuringDeliveryAreSafe) {
    Node* node = Node::create();
    runningScene()->addChild(node);
    TouchListener* lower = touchListener("lower");
    TouchListener* upper = TouchListener::create();
    // Removes itself and the next listener on its node, and adds a new one: this event goes on to
    // neither the removed nor the added listener.
    upper->onTouchBegan = [&](Touch*) {
        log.push_back("upper:began");
        // Removes the listener whose callback is running. The lines after this still use the
        // callback's captures, so the listener must stay alive until it returns.
        dispatcher()->removeEventListener(upper);
        dispatcher()->removeEventListener(lower);
        // Priority -1 comes before the node listeners, a place this delivery has already passed.
        // The next touch starts with it, then goes to last at priority 1.
        dispatcher()->addListenerWithPriority(touchListener("added"), -1);
        return true;
    };
    dispatcher()->addListenerForNode(upper, node);
    dispatcher()->addListenerForNode(lower, node);
    dispatcher()->addListenerWithPriority(touchListener("last"), 1);
    // Both were retained only by the dispatcher: they die after the event.
    EXPECT_EQ(began(), (Log{"upper", "last"}));
    EXPECT_EQ(began(), (Log{"added", "last"}));
}

TEST_F(EventDispatcherTest, AClaimingListenerMayRemoveItsNodeDuringTheTouch) {
    Node* node = Node::create();
    runningScene()->addChild(node);
    auto* listener = touchListener("closes");
    listener->onTouchEnded = [&](Touch*) {
        log.push_back("closes:ended");
        node->removeFromParent();
    };
    dispatcher()->addListenerForNode(listener, node);
    touchDown(Point(1, 1));
    step();
    touchUp(Point(1, 1));
    // Drains the pool, so the node removed by the ended callback is gone before the second touch,
    // which must log nothing.
    step();
    touchDown(Point(1, 1));
    touchUp(Point(1, 1));
    EXPECT_EQ(log, (Log{"closes:began", "closes:ended"}));
}

TEST_F(EventDispatcherTest, BackKeyReachesKeyboardEnabledLayersOnlyWhileTheyRun) {
    // Logs the key code with each press and release. The log belongs to the fixture and is only
    // pointed at, so it must outlive the layer. The constructor is private so that callers go
    // through create, which also runs init and autorelease.
    class BackLayer : public Layer {
    public:
        static BackLayer* create(Log* log) {
            auto* layer = new BackLayer(log);
            layer->init();
            layer->autorelease();
            return layer;
        }
        void onKeyPressed(KeyCode code) override { _log->push_back("pressed" + std::to_string(int(code))); }
        void onKeyReleased(KeyCode code) override { _log->push_back("released" + std::to_string(int(code))); }

    private:
        explicit BackLayer(Log* log) : _log(log) {}
        Log* _log;
    };
    BackLayer* layer = BackLayer::create(&log);
    // Enabled before the layer is in a scene; the setting is kept and takes effect when the layer
    // starts to run, without another call.
    layer->setKeyboardEnabled(true);
    // This key is dropped, not saved up: once the layer runs, only the later press and release
    // appear in the log.
    key(KeyCode::Back);
    EXPECT_EQ(log, Log{}) << "not running yet";
    runningScene()->addChild(layer);
    key(KeyCode::Back);
    EXPECT_EQ(log, (Log{"pressed6", "released6"}));
    log.clear();
    layer->setKeyboardEnabled(false);
    EXPECT_FALSE(layer->isKeyboardEnabled());
    key(KeyCode::Back);
    EXPECT_EQ(log, Log{});
    layer->setKeyboardEnabled(true);
    key(KeyCode::Enter);
    EXPECT_EQ(log, (Log{"pressed35", "released35"}));
}

TEST_F(EventDispatcherTest, WheelStepsArriveWithThePointerLocation) {
    std::vector<std::pair<Point, float>> wheels;
    auto* listener = WheelListener::create();
    listener->onWheel = [&](const Point& location, float steps) { wheels.emplace_back(location, steps); };
    dispatcher()->addListenerForNode(listener, runningScene());
    InputEvent event;
    event.type = InputEvent::Type::Wheel;
    event.location = Point(300, 400);
    event.wheelSteps = -2;
    // Queued first but delivered second: it waits for step, while the direct call on the next line
    // reaches the listener at once. That is why (1,2) leads the expected list.
    director()->queueInput(event);
    dispatcher()->wheel(Point(1, 2), 1);
    step();
    EXPECT_EQ(wheels, (std::vector<std::pair<Point, float>>{{Point(1, 2), 1.f}, {Point(300, 400), -2.f}}));
}

TEST_F(EventDispatcherTest, QueuedTouchesAreDispatchedInOrderAtTheNextFrame) {
    listeningNode(runningScene(), "n");
    for (auto type :
         {InputEvent::Type::TouchBegan, InputEvent::Type::TouchMoved, InputEvent::Type::TouchEnded}) {
        InputEvent event;
        event.type = type;
        event.touchId = 2;
        director()->queueInput(event);
    }
    EXPECT_EQ(log, Log{});
    step();
    EXPECT_EQ(log, (Log{"n:began", "n:moved", "n:ended"}));
}

TEST_F(EventDispatcherTest, ABeganForATouchAlreadyDownCancelsTheOldOne) {
    listeningNode(runningScene(), "n");
    touchDown(Point(1, 1), 4);
    // The same id goes down twice with no lift between. The first touch is cancelled before the
    // second begins, so each claimed start gets exactly one closing call.
    touchDown(Point(2, 2), 4);
    touchUp(Point(2, 2), 4);
    EXPECT_EQ(log, (Log{"n:began", "n:cancelled", "n:began", "n:ended"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(EventDispatcherTest, AClaimerThatStopsListeningHearsItsTouchesCancelledOnce) {
    struct Case {
        const char* name;
        std::function<void(Node*, TouchListener*)> stop;
    };
    const Case cases[] = {
        {"node paused", [](Node* node, TouchListener*) { node->pause(); }},
        {"node leaves the scene", [](Node* node, TouchListener*) { node->removeFromParent(); }},
        {"listener removed", [this](Node*, TouchListener* l) { dispatcher()->removeEventListener(l); }},
        {"node's listeners removed",
         [this](Node* node, TouchListener*) { dispatcher()->removeEventListenersForTarget(node); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        // Node and listener are both held by the test, because some cases drop the other
        // references and the stop is run twice.
        node->retain();
        runningScene()->addChild(node);
        TouchListener* listener = touchListener("x");
        listener->retain();
        dispatcher()->addListenerForNode(listener, node);
        // Two fingers are down, so stopping must give two cancelled entries, one for each claimed
        // touch.
        touchDown(Point(1, 1), 1);
        touchDown(Point(2, 2), 2);
        c.stop(node, listener);
        EXPECT_EQ(log, (Log{"x:began", "x:began", "x:cancelled", "x:cancelled"}));
        // Stopping again, or the fingers lifting later, tells it nothing more.
        c.stop(node, listener);
        node->removeFromParent();
        dispatcher()->removeEventListener(listener);
        touchMove(Point(3, 3), 1);
        touchUp(Point(3, 3), 1);
        touchUp(Point(2, 2), 2);
        EXPECT_EQ(log.size(), 4u);
        EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
        log.clear();
        listener->release();
        node->release();
    }
}

TEST_F(EventDispatcherTest, AClaimerPausedByALaterBeganHandlerHearsTheTouchCancelled) {
    // With z 1 upper claims the touch before lower's callback pauses it. It does not swallow,
    // which lets the touch reach lower at all.
    Node* upper = listeningNode(runningScene(), "upper", 1);
    Node* lower = Node::create();
    runningScene()->addChild(lower);
    TouchListener* pauser = touchListener("lower");
    pauser->onTouchBegan = [&](Touch*) {
        log.push_back("lower:began");
        // Pausing after the log entry puts upper:cancelled behind lower:began. Lower's own claim
        // is untouched, so it still hears the end.
        upper->pause();
        return true;
    };
    dispatcher()->addListenerForNode(pauser, lower);
    touchDown(Point(1, 1));
    touchUp(Point(1, 1));
    EXPECT_EQ(log, (Log{"upper:began", "lower:began", "upper:cancelled", "lower:ended"}));
}

} // namespace
} // namespace sw
