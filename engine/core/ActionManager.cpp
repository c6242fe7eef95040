#include "core/ActionManager.h"

#include "actions/Action.h"
#include "base/Macros.h"
#include "nodes/Node.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sw {

namespace {

struct Element {
    Node* target = nullptr;
    // A removed action leaves a null slot until the next flush, so indices held by a running
    // update stay valid.
    std::vector<Action*> actions;
    // How many actions the update numbered `frame` steps; later ones wait for the next update.
    std::size_t stepping = 0;
    uint64_t frame = 0;
    bool paused = false;
    bool dirty = false;
};

} // namespace

struct ActionManager::Impl {
    std::vector<Element*> elements;
    std::unordered_map<const Node*, Element*> byTarget;
    std::vector<Element*> dirty;
    // Removed actions, released at the next flush so that a removal from inside the
    // action's own step cannot destroy it while that step runs.
    std::vector<Ref*> removed;
    // While locked (during update() and removal loops) nothing is compacted or released, so
    // a stop() or step that calls back in cannot pull an element from under the loop.
    int locks = 0;
    bool updating = false;
    uint64_t frame = 0;

    struct Lock {
        explicit Lock(Impl& impl) : _impl(impl) { ++_impl.locks; }
        ~Lock() {
            --_impl.locks;
            _impl.flush();
        }
        Impl& _impl;
    };

    // Fixes the actions this update steps before the element changes or is reached.
    void takeStepCount(Element* e) {
        if (updating && e->frame != frame) {
            e->frame = frame;
            e->stepping = e->actions.size();
        }
    }

    Element* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    void detach(Element* e, std::size_t index) {
        Action* action = e->actions[index];
        e->actions[index] = nullptr;
        if (!e->dirty) {
            e->dirty = true;
            dirty.push_back(e);
        }
        removed.push_back(action);
        action->stop();
    }

    void flush() {
        if (locks > 0 || (dirty.empty() && removed.empty())) {
            return;
        }
        std::vector<Ref*> releases;
        releases.swap(removed);
        bool emptied = false;
        for (Element* e : dirty) {
            e->dirty = false;
            std::erase(e->actions, nullptr);
            if (e->actions.empty()) {
                byTarget.erase(e->target);
                releases.push_back(e->target);
                e->target = nullptr;
                emptied = true;
            }
        }
        dirty.clear();
        if (emptied) {
            std::erase_if(elements, [](Element* e) {
                if (e->target) {
                    return false;
                }
                delete e;
                return true;
            });
        }
        // Releasing may destroy nodes and actions whose destructors call back in; the state
        // above is already consistent.
        for (Ref* object : releases) {
            object->release();
        }
    }
};

ActionManager::ActionManager() : _impl(new Impl) {}

ActionManager::~ActionManager() {
    removeAllActions();
    delete _impl;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    SW_ASSERT(action != nullptr && target != nullptr);
    SW_ASSERT(action->getTarget() == nullptr);
    Element* e = _impl->find(target);
    if (!e) {
        e = new Element;
        e->target = target;
        e->paused = paused;
        target->retain();
        _impl->elements.push_back(e);
        _impl->byTarget.emplace(target, e);
    }
    _impl->takeStepCount(e);
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    Element* e = _impl->find(action->getOriginalTarget());
    if (!e) {
        return;
    }
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it != e->actions.end()) {
        Impl::Lock lock(*_impl);
        _impl->detach(e, std::size_t(it - e->actions.begin()));
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = _impl->find(target);
    if (!e) {
        return;
    }
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            Impl::Lock lock(*_impl);
            _impl->detach(e, i);
            return;
        }
    }
}

// In both removals, actions that a stop() runs meanwhile stay.
void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = _impl->find(target);
    if (!e) {
        return;
    }
    Impl::Lock lock(*_impl);
    std::size_t count = e->actions.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (e->actions[i]) {
            _impl->detach(e, i);
        }
    }
}

void ActionManager::removeAllActions() {
    Impl::Lock lock(*_impl);
    std::size_t targets = _impl->elements.size();
    for (std::size_t i = 0; i < targets; ++i) {
        Element* e = _impl->elements[i];
        std::size_t count = e->actions.size();
        for (std::size_t j = 0; j < count; ++j) {
            if (e->actions[j]) {
                _impl->detach(e, j);
            }
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Element* e = _impl->find(target)) {
        for (Action* action : e->actions) {
            if (action && action->getTag() == tag) {
                return action;
            }
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = _impl->find(target);
    if (!e) {
        return 0;
    }
    return std::size_t(
        std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = _impl->find(target)) {
        e->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = _impl->find(target)) {
        e->paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* e = _impl->find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    SW_ASSERT(!_impl->updating);
    Impl::Lock lock(*_impl);
    _impl->updating = true;
    ++_impl->frame;
    // Elements are not deleted before the flush, and new ones are appended: indices and
    // pointers taken here stay valid whatever the steps do.
    std::size_t targets = _impl->elements.size();
    for (std::size_t i = 0; i < targets; ++i) {
        Element* e = _impl->elements[i];
        _impl->takeStepCount(e);
        for (std::size_t j = 0; j < e->stepping && !e->paused; ++j) {
            Action* action = e->actions[j];
            if (!action) {
                continue;
            }
            action->step(dt);
            if (e->actions[j] == action && action->isDone()) {
                _impl->detach(e, j);
            }
        }
    }
    _impl->updating = false;
}

} // namespace sw
