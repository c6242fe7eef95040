#pragma once

#include "base/Macros.h"

#include <functional>
#include <list>
#include <map>
#include <set>

namespace sw {

// A list of callbacks of one signature, owned by the object that raises the event. Subscribers
// key their callback by their own object id, so delivery runs in the order they were created.
// Handler only tells instantiations apart.
template <class Handler, class Function> class Observer {
public:
    using Callback = std::function<Function>;

    void add(int id, const Callback& function) {
        SW_ASSERT(function);
        if (_iterating) {
            _pendingAdd[id] = function;
        } else {
            _functions[id] = function;
        }
    }

    void remove(int id) {
        if (_functions.find(id) == _functions.end()) {
            return;
        }
        if (_iterating) {
            _pendingRemove.insert(id);
        } else {
            _functions.erase(id);
        }
    }

    // Whether a callback is registered under `id` once the delivery under way, if any, ends.
    bool contains(int id) const {
        return (_functions.count(id) != 0 || _pendingAdd.count(id) != 0) && _pendingRemove.count(id) == 0;
    }

    template <class... Args> void pushevent(Args&&... args) {
        deliver([&](const Callback& function) { function(args...); });
    }

    template <class R, class... Args> std::list<R> pushevent_result(Args&&... args) {
        std::list<R> results;
        deliver([&](const Callback& function) { results.push_back(function(args...)); });
        return results;
    }

    // While locked, events are dropped, not queued.
    void lockEvents() {
        ++_lockEventsCounter;
        SW_ASSERT(_lockEventsCounter >= 0);
    }
    void unlockEvents() {
        --_lockEventsCounter;
        SW_ASSERT(_lockEventsCounter >= 0);
    }

private:
    // Callbacks may add and remove during delivery, and may raise this event again; the
    // active map is left untouched until the outermost delivery has finished walking it.
    template <class Call> void deliver(const Call& call) {
        const bool outer = !_iterating;
        _iterating = true;
        if (_lockEventsCounter == 0) {
            for (const auto& [id, function] : _functions) {
                if (_pendingRemove.count(id) == 0) {
                    call(function);
                }
            }
        }
        if (outer) {
            _iterating = false;
            prepare();
        }
    }

    void prepare() {
        auto additions = std::move(_pendingAdd);
        auto removals = std::move(_pendingRemove);
        _pendingAdd.clear();
        _pendingRemove.clear();
        for (const auto& [id, function] : additions) {
            add(id, function);
        }
        for (int id : removals) {
            remove(id);
        }
    }

    bool _iterating = false;
    int _lockEventsCounter = 0;
    std::map<int, Callback> _functions;
    std::map<int, Callback> _pendingAdd;
    std::set<int> _pendingRemove;
};

} // namespace sw
