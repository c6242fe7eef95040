/*
 * Measures whole director frames over ten thousand small moving nodes, moved either by an
 * overridden update or by a lambda scheduled under a key. Each run builds its own tree, times only
 * stepFrame and then resets the director, because both benchmarks drive the same singleton.
 */
#include "core/Director.h"
#include "nodes/Node.h"
#include "nodes/Scene.h"
#include "render/NullBackend.h"

#include <benchmark/benchmark.h>

namespace {

using namespace sw;

constexpr int kParents = 100;
constexpr int kChildren = 100;

class Drifter : public Node {
public:
    static Drifter* create() {
        auto* node = new Drifter();
        node->autorelease();
        return node;
    }
    void update(float dt) override { setPosition(getPositionX() + dt, getPositionY()); }
};

// 100 parents × 100 children under a running scene, with the null backend attached.
void buildScene(NullBackend& backend, bool keyedCallbacks) {
    Director* director = Director::getInstance();
    director->reset();
    director->setRenderBackend(&backend);
    Scene* scene = Scene::create();
    for (int p = 0; p < kParents; ++p) {
        Node* parent = Node::create();
        scene->addChild(parent, p % 3);
        for (int c = 0; c < kChildren; ++c) {
            Node* child = nullptr;
            if (keyedCallbacks) {
                child = Node::create();
                // The lambda holds a plain pointer to the very node it is scheduled on, so it must
                // not be called after that node is gone.
                child->schedule([child](float dt) { child->setPositionY(child->getPositionY() + dt); },
                                "drift");
            } else {
                child = Drifter::create();
                child->scheduleUpdate();
            }
            // The second argument cycles through -2, -1, 0, 1, 2, so siblings are not added in
            // ascending order.
            parent->addChild(child, c % 5 - 2);
        }
    }
    director->runWithScene(scene);
    // One frame runs before timing starts, keeping first-frame work out of the measurement.
    director->stepFrame(1.f / 60);
}

// One frame: 10 000 updates, then the visit of every node and an empty render.
void runFrames(benchmark::State& state, bool keyedCallbacks) {
    NullBackend backend;
    buildScene(backend, keyedCallbacks);
    Director* director = Director::getInstance();
    for (auto _ : state) {
        director->stepFrame(1.f / 60);
    }
    // Counts the 10 000 moving children only; the 100 parents and the scene are left out.
    state.counters["nodes"] = kParents * kChildren;
    // Runs while the backend, a local of this function, still exists.
    director->reset();
}

void BM_StepFrameNodeUpdates(benchmark::State& state) {
    runFrames(state, false);
}
void BM_StepFrameKeyedCallbacks(benchmark::State& state) {
    runFrames(state, true);
}

BENCHMARK(BM_StepFrameNodeUpdates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepFrameKeyedCallbacks)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
