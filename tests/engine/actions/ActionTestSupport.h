#pragma once

#include "actions/ActionInterval.h"
#include "nodes/Node.h"
#include "nodes/Scene.h"
#include "support/EngineTest.h"

#include <functional>
#include <vector>

namespace sw::test {

// Steps an action by hand, outside the action manager.
inline void play(Action* action, Node* node, int steps, float dt) {
    action->startWithTarget(node);
    for (int i = 0; i < steps; ++i) {
        action->step(dt);
    }
}

// Keeps an autoreleased object alive across frames; the director drains the pool each frame.
template <class T> class Held {
public:
    explicit Held(T* object) : _object(object) { _object->retain(); }
    ~Held() { _object->release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* get() const { return _object; }
    T* operator->() const { return _object; }

private:
    T* _object;
};

// Records every progress value it is given and how often it is stopped.
class Recorder : public ActionInterval {
public:
    static Recorder* create(float duration, std::vector<float>* updates, int* stops = nullptr) {
        auto* recorder = new Recorder(duration, updates, stops);
        recorder->autorelease();
        return recorder;
    }
    Recorder* clone() const override { return create(getDuration(), _updates, _stops); }
    void update(float t) override { _updates->push_back(t); }
    void stop() override {
        if (_stops) {
            ++*_stops;
        }
        ActionInterval::stop();
    }

private:
    Recorder(float duration, std::vector<float>* updates, int* stops)
        : ActionInterval(duration), _updates(updates), _stops(stops) {}
    std::vector<float>* _updates;
    int* _stops;
};

// A node that reports its destruction.
class ProbeNode : public Node {
public:
    static ProbeNode* create(bool* deleted) {
        auto* node = new ProbeNode(deleted);
        node->autorelease();
        return node;
    }
    ~ProbeNode() override { *_deleted = true; }

private:
    explicit ProbeNode(bool* deleted) : _deleted(deleted) {}
    bool* _deleted;
};

// An engine with a running scene; nodes made by addNode() take part in it, so the
// director's action manager steps their actions.
class ActionTest : public EngineTest {
protected:
    Node* addNode(const Point& position = Point()) {
        Node* node = Node::create();
        node->setPosition(position);
        runningScene()->addChild(node);
        return node;
    }
};

} // namespace sw::test
