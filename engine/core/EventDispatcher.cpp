/*
 * Routes input events to listeners at once, on the caller's stack. Each delivery gathers its
 * recipients into a retained list, then checks each one again just before calling it, so handlers
 * may add, remove or pause listeners or send further events. Touches carry state between events: a
 * began records which one-at-a-time listeners claimed it, and its moves and end go to those
 * claimers before the multi-touch listeners. Pausing and removal update the registration state
 * before cancel handlers run, because such a handler can call back into the dispatcher.
 */
#include "core/EventDispatcher.h"

#include "base/Macros.h"
#include "core/Director.h"
#include "core/EventListener.h"
#include "core/Scheduler.h"
#include "core/Touch.h"
#include "nodes/Scene.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sw {

namespace {

using TouchHandler = std::function<void(Touch*)> TouchListener::*;
using TouchesHandler = std::function<void(const MultiTouchListener::Touches&)> MultiTouchListener::*;

bool byPriority(const EventListener* a, const EventListener* b) {
    return a->getFixedPriority() < b->getFixedPriority();
}

} // namespace

// A registered listener sits in listeners, which holds one reference; a node-bound one is also in
// byNode, which holds none of its own. Each claim on a touch holds a further reference.
struct EventDispatcher::Impl {
    // One finger that is down. The record owns a reference to the touch and one for each claim;
    // releaseTouch must give them back, as no destructor does.
    struct ActiveTouch {
        Touch* touch = nullptr;
        std::vector<TouchListener*> claims; // retained
        bool swallowed = false;
    };

    std::vector<EventListener*> listeners; // registration order, retained
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode;
    std::vector<std::unique_ptr<ActiveTouch>> touches;
    // One list per nesting level of delivery; a deque keeps the outer ones in place.
    std::deque<std::vector<EventListener*>> scratch;
    std::size_t depth = 0;
    // The walk in drawing order appends each node's drawn children here and trims them
    // again; no handler runs during a walk, so one list serves every nesting level.
    std::vector<Node*> drawn;

    // The listeners one event goes to, retained for as long as the event is delivered so
    // that handlers may remove any of them.
    class Recipients {
    public:
        explicit Recipients(Impl& impl) : _impl(impl) {
            // A level gets its list the first time it is reached and reuses it afterwards. The
            // outermost delivery takes list 0 and raises the depth to 1; an event sent from one of
            // its handlers takes list 1 and leaves list 0 alone.
            if (impl.depth == impl.scratch.size()) {
                impl.scratch.emplace_back();
            }
            _list = &impl.scratch[impl.depth++];
        }
        ~Recipients() {
            for (EventListener* listener : *_list) {
                listener->release();
            }
            _list->clear();
            --_impl.depth;
        }
        Recipients(const Recipients&) = delete;
        Recipients& operator=(const Recipients&) = delete;

        void add(EventListener* listener) {
            listener->retain();
            _list->push_back(listener);
        }
        std::vector<EventListener*>& list() { return *_list; }

    private:
        Impl& _impl;
        std::vector<EventListener*>* _list;
    };

    // Removed, paused, or bound to a node outside the running tree: such a listener holds
    // no touches.
    static bool hasStopped(const EventListener* listener) {
        return !listener->_registered || listener->_paused ||
               (listener->_node != nullptr && !listener->_node->isRunning());
    }

    // Asked right before each call, because an earlier handler may have changed the answer.
    // Disabling is weaker than stopping: a disabled listener keeps its claims, misses what is sent
    // meanwhile and hears the rest once enabled again.
    static bool isActive(const EventListener* listener) {
        return listener->_enabled && !hasStopped(listener);
    }

    // Gathers the listeners of one kind in delivery order. Fixed priorities 3, -1, -5 and 10 come
    // out as -5, -1, then the node-bound listeners, then 3, 10.
    void collect(EventListener::Kind kind, Recipients& out) {
        std::vector<EventListener*>& list = out.list();
        auto addFixed = [&](bool negative) {
            // Each call sorts only what it appended, so the second leaves the entries before it in
            // place. Equal priorities stay in registration order.
            std::size_t first = list.size();
            for (EventListener* listener : listeners) {
                if (listener->_kind == kind && listener->_node == nullptr &&
                    (listener->_fixedPriority < 0) == negative) {
                    out.add(listener);
                }
            }
            std::stable_sort(list.begin() + std::ptrdiff_t(first), list.end(), byPriority);
        };
        addFixed(true);
        if (!byNode.empty()) {
            if (Scene* scene = Director::getInstance()->getRunningScene()) {
                collectTopmostFirst(scene, kind, out);
            }
        }
        addFixed(false);
    }

    // The reverse of the drawing order: what is drawn above the node from last to first,
    // the node itself, then what is drawn below it from last to first.
    void collectTopmostFirst(Node* node, EventListener::Kind kind, Recipients& out) {
        // The children drawn below the node are appended first, and their number is returned. With
        // first at 3 and five children, two of them below, firstAbove is 5: the walk takes entries
        // 7, 6, 5, the node, then 4 and 3.
        const std::size_t first = drawn.size();
        const std::size_t firstAbove = first + node->appendDrawnChildren(drawn);
        // Read by index, because the nested call appends to the same vector and may move its
        // storage. It trims back to the size it found, so these indices stay valid.
        for (std::size_t i = drawn.size(); i > firstAbove; --i) {
            collectTopmostFirst(drawn[i - 1], kind, out);
        }
        auto it = byNode.find(node);
        if (it != byNode.end()) {
            for (EventListener* listener : it->second) {
                if (listener->_kind == kind) {
                    out.add(listener);
                }
            }
        }
        for (std::size_t i = firstAbove; i > first; --i) {
            collectTopmostFirst(drawn[i - 1], kind, out);
        }
        drawn.resize(first);
    }

    // A null node means a fixed priority. The retain is the registration's own reference, held
    // until one of the remove methods releases it.
    void add(EventListener* listener, Node* node, int priority) {
        SW_ASSERT(listener != nullptr);
        SW_ASSERT(!listener->_registered);
        listener->retain();
        listener->_registered = true;
        listener->_node = node;
        listener->_fixedPriority = priority;
        // A listener added to a node that is already paused must start paused too, or it would
        // receive input until the next pause.
        listener->_paused = node && Director::getInstance()->getScheduler()->isTargetPaused(node);
        listeners.push_back(listener);
        if (node) {
            byNode[node].push_back(listener);
        }
    }

    // Leaves byNode and the reference to the caller: the byNode entry has to be dealt with using
    // the node forgotten here, and the release comes last.
    void unlink(EventListener* listener) {
        listener->_registered = false;
        listener->_node = nullptr;
        std::erase(listeners, listener);
    }

    ActiveTouch* findTouch(int id) {
        for (auto& active : touches) {
            if (active->touch->getId() == id) {
                return active.get();
            }
        }
        return nullptr;
    }

    std::unique_ptr<ActiveTouch> takeTouch(int id) {
        for (auto it = touches.begin(); it != touches.end(); ++it) {
            if ((*it)->touch->getId() == id) {
                std::unique_ptr<ActiveTouch> active = std::move(*it);
                touches.erase(it);
                return active;
            }
        }
        return nullptr;
    }

    static void releaseTouch(ActiveTouch& active) {
        for (TouchListener* listener : active.claims) {
            listener->release();
        }
        active.touch->release();
    }

    // A listener that stops listening while it holds touches would otherwise wait for ends
    // it never gets: it hears each of them cancelled now and lets go of it.
    void revokeClaims(TouchListener* listener) {
        // All claims are taken away before the first handler runs, since a handler may begin or
        // end touches and so change the list of records. The retain keeps a touch usable even if
        // its record is gone by then.
        std::vector<Touch*> lost;
        for (auto& active : touches) {
            auto it = std::find(active->claims.begin(), active->claims.end(), listener);
            if (it != active->claims.end()) {
                active->claims.erase(it);
                active->touch->retain();
                lost.push_back(active->touch);
            }
        }
        // Each claim held a reference, which keeps the listener alive through its handler.
        for (Touch* touch : lost) {
            // Called without asking isActive: the listener is already paused or removed and would
            // fail that test.
            if (listener->onTouchCancelled) {
                listener->onTouchCancelled(touch);
            }
            touch->release();
            listener->release();
        }
    }

    void revokeClaims(EventListener* listener) {
        if (listener->_kind == EventListener::Kind::Touch) {
            revokeClaims(static_cast<TouchListener*>(listener));
        }
    }

    void deliverToMulti(TouchesHandler handler, Touch* touch) {
        Recipients recipients(*this);
        collect(EventListener::Kind::MultiTouch, recipients);
        const MultiTouchListener::Touches touchList{touch};
        for (EventListener* listener : recipients.list()) {
            auto* multi = static_cast<MultiTouchListener*>(listener);
            if (isActive(multi) && multi->*handler) {
                (multi->*handler)(touchList);
            }
        }
    }

    // The claims are copied and swallowed is read up front, because a handler may end this touch
    // and destroy its record. Do not read active once handlers have started.
    void deliverToClaims(const ActiveTouch& active, TouchHandler handler, TouchesHandler multiHandler) {
        Touch* touch = active.touch;
        bool swallowed = active.swallowed;
        touch->retain();
        {
            Recipients recipients(*this);
            for (TouchListener* listener : active.claims) {
                recipients.add(listener);
            }
            for (EventListener* listener : recipients.list()) {
                auto* single = static_cast<TouchListener*>(listener);
                if (isActive(single) && single->*handler) {
                    (single->*handler)(touch);
                }
            }
        }
        if (!swallowed) {
            deliverToMulti(multiHandler, touch);
        }
        touch->release();
    }

    // Shared by end and cancel. The record leaves the list before delivery, so a handler that
    // sends another end for this id finds nothing, and one that removes a claimer causes no extra
    // cancel for this touch.
    void finish(int id, const Point& location, TouchHandler handler, TouchesHandler multiHandler) {
        std::unique_ptr<ActiveTouch> active = takeTouch(id);
        if (!active) {
            return;
        }
        active->touch->moveTo(location);
        deliverToClaims(*active, handler, multiHandler);
        releaseTouch(*active);
    }

    void deliverKey(KeyCode code, bool pressed) {
        Recipients recipients(*this);
        collect(EventListener::Kind::Keyboard, recipients);
        for (EventListener* listener : recipients.list()) {
            auto* keyboard = static_cast<KeyboardListener*>(listener);
            auto& handler = pressed ? keyboard->onKeyPressed : keyboard->onKeyReleased;
            if (isActive(keyboard) && handler) {
                handler(code);
            }
        }
    }
};

EventDispatcher::EventDispatcher() : _impl(new Impl) {}

// Impl holds raw retained pointers, so their references must be given back before it is deleted.
EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    delete _impl;
}

void EventDispatcher::addListenerForNode(EventListener* listener, Node* node) {
    SW_ASSERT(node != nullptr);
    _impl->add(listener, node, 0);
}

void EventDispatcher::addListenerWithPriority(EventListener* listener, int priority) {
    SW_ASSERT(priority != 0);
    _impl->add(listener, nullptr, priority);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) {
        return;
    }
    // Has to come before unlink, which clears the node used for this lookup.
    if (Node* node = listener->_node) {
        auto it = _impl->byNode.find(node);
        std::erase(it->second, listener);
        if (it->second.empty()) {
            _impl->byNode.erase(it);
        }
    }
    _impl->unlink(listener);
    // The registration's reference is still held here, so the listener outlives its cancel
    // handlers.
    _impl->revokeClaims(listener);
    listener->release();
}

// Unlike the other remove methods, this sends no cancel for touches still held. The containers are
// swapped out first, so anything the releases set off meets a dispatcher that is already empty.
void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> listeners;
    listeners.swap(_impl->listeners);
    _impl->byNode.clear();
    std::vector<std::unique_ptr<Impl::ActiveTouch>> touches;
    touches.swap(_impl->touches);
    for (EventListener* listener : listeners) {
        listener->_registered = false;
        listener->_node = nullptr;
    }
    for (auto& active : touches) {
        Impl::releaseTouch(*active);
    }
    for (EventListener* listener : listeners) {
        listener->release();
    }
}

std::size_t EventDispatcher::getListenerCount() const {
    return _impl->listeners.size();
}

void EventDispatcher::pauseEventListenersForTarget(Node* target) {
    auto it = _impl->byNode.find(target);
    if (it == _impl->byNode.end()) {
        return;
    }
    // Copied and retained: a cancel handler may add or remove listeners of this node.
    Impl::Recipients paused(*_impl);
    // The whole group is marked before any cancel handler runs, so an event sent by such a handler
    // reaches none of them. The iterator is not used after this loop, as handlers may invalidate
    // it.
    for (EventListener* listener : it->second) {
        listener->_paused = true;
        paused.add(listener);
    }
    for (EventListener* listener : paused.list()) {
        _impl->revokeClaims(listener);
    }
}

// Touches cancelled by the pause are not given back; a resumed listener has to claim a new began.
void EventDispatcher::resumeEventListenersForTarget(Node* target) {
    auto it = _impl->byNode.find(target);
    if (it != _impl->byNode.end()) {
        for (EventListener* listener : it->second) {
            listener->_paused = false;
        }
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target) {
    auto it = _impl->byNode.find(target);
    if (it == _impl->byNode.end()) {
        return;
    }
    // The group is moved out and unlinked as a whole first, so cancel handlers find the node
    // without these listeners and may bind new ones to it.
    std::vector<EventListener*> bound;
    bound.swap(it->second);
    _impl->byNode.erase(it);
    for (EventListener* listener : bound) {
        _impl->unlink(listener);
    }
    for (EventListener* listener : bound) {
        _impl->revokeClaims(listener);
        listener->release();
    }
}

// Offers the touch to the listeners and puts it on record only afterwards, so a move or end sent
// for this id from one of its began handlers is ignored.
void EventDispatcher::touchBegan(int id, const Point& location) {
    if (Impl::ActiveTouch* old = _impl->findTouch(id)) {
        touchCancelled(id, old->touch->getLocation());
    }
    auto active = std::make_unique<Impl::ActiveTouch>();
    active->touch = new Touch(id, location);
    {
        Impl::Recipients recipients(*_impl);
        _impl->collect(EventListener::Kind::Touch, recipients);
        for (EventListener* listener : recipients.list()) {
            auto* single = static_cast<TouchListener*>(listener);
            if (!Impl::isActive(single) || !single->onTouchBegan || !single->onTouchBegan(active->touch)) {
                continue;
            }
            single->retain();
            active->claims.push_back(single);
            if (single->isSwallowing()) {
                active->swallowed = true;
                break;
            }
        }
    }
    if (!active->swallowed) {
        _impl->deliverToMulti(&MultiTouchListener::onTouchesBegan, active->touch);
    }
    // A claimer paused or removed by a later handler of this began has stopped listening
    // before the touch was on record.
    Impl::Recipients stopped(*_impl);
    // Collected before the record is moved away but cancelled after it is stored, because
    // revokeClaims searches only stored touches.
    for (TouchListener* listener : active->claims) {
        if (Impl::hasStopped(listener)) {
            stopped.add(listener);
        }
    }
    _impl->touches.push_back(std::move(active));
    for (EventListener* listener : stopped.list()) {
        _impl->revokeClaims(listener);
    }
}

void EventDispatcher::touchMoved(int id, const Point& location) {
    Impl::ActiveTouch* active = _impl->findTouch(id);
    if (!active) {
        return;
    }
    active->touch->moveTo(location);
    _impl->deliverToClaims(*active, &TouchListener::onTouchMoved, &MultiTouchListener::onTouchesMoved);
}

void EventDispatcher::touchEnded(int id, const Point& location) {
    _impl->finish(id, location, &TouchListener::onTouchEnded, &MultiTouchListener::onTouchesEnded);
}

void EventDispatcher::touchCancelled(int id, const Point& location) {
    _impl->finish(id, location, &TouchListener::onTouchCancelled, &MultiTouchListener::onTouchesCancelled);
}

// A touch is not yet counted during its began handlers and no longer counted during those of its
// end or cancel.
std::size_t EventDispatcher::getActiveTouchCount() const {
    return _impl->touches.size();
}

void EventDispatcher::keyPressed(KeyCode code) {
    _impl->deliverKey(code, true);
}

void EventDispatcher::keyReleased(KeyCode code) {
    _impl->deliverKey(code, false);
}

// No hit test is made: each active wheel listener gets the location and can judge it for itself.
void EventDispatcher::wheel(const Point& location, float steps) {
    Impl::Recipients recipients(*_impl);
    _impl->collect(EventListener::Kind::Wheel, recipients);
    for (EventListener* listener : recipients.list()) {
        auto* wheel = static_cast<WheelListener*>(listener);
        if (Impl::isActive(wheel) && wheel->onWheel) {
            wheel->onWheel(location, steps);
        }
    }
}

void EventDispatcher::dispatchInput(const InputEvent& event) {
    using Type = InputEvent::Type;
    switch (event.type) {
    case Type::TouchBegan:
        touchBegan(event.touchId, event.location);
        break;
    case Type::TouchMoved:
        touchMoved(event.touchId, event.location);
        break;
    case Type::TouchEnded:
        touchEnded(event.touchId, event.location);
        break;
    case Type::TouchCancelled:
        touchCancelled(event.touchId, event.location);
        break;
    case Type::KeyPressed:
        keyPressed(event.key);
        break;
    case Type::KeyReleased:
        keyReleased(event.key);
        break;
    case Type::Wheel:
        wheel(event.location, event.wheelSteps);
        break;
    case Type::Quit:
        Director::getInstance()->end();
        break;
    case Type::Background:
    case Type::Foreground:
        break;
    }
}

} // namespace sw
