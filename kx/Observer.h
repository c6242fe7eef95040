#pragma once

#include "base/Macros.h"

#include <functional>
#include <list>
#include <map>
#include <set>

namespace sw {

// A multicast list of callbacks keyed by the subscriber's object id, delivered in
// ascending id order. Handler only tells instantiations apart.
template <class Handler, class Function> class Observer {
public:
    using Callback = std::function<Function>;

    void add(int id, const Callback& function) {
        SW_ASSERT(function);
        if (_iterating)
            _pendingAdditions[id] = function;
        else
            _functions[id] = function;
    }

    void remove(int id) {
        if (_functions.count(id) == 0)
            return;
        if (_iterating)
            _pendingRemovals.insert(id);
        else
            _functions.erase(id);
    }

    template <class... Args> void pushevent(Args&&... args) {
        deliver([&](const Callback& callback) { callback(args...); });
    }

    template <class R, class... Args> std::list<R> pushevent_result(Args&&... args) {
        std::list<R> results;
        deliver([&](const Callback& callback) { results.push_back(callback(args...)); });
        return results;
    }

    void prepare() {
        for (auto& [id, function] : _pendingAdditions)
            add(id, function);
        for (int id : _pendingRemovals)
            remove(id);
        _pendingAdditions.clear();
        _pendingRemovals.clear();
    }

    void lockEvents() {
        ++_lockEventsCounter;
        SW_ASSERT(_lockEventsCounter >= 0);
    }

    void unlockEvents() {
        --_lockEventsCounter;
        SW_ASSERT(_lockEventsCounter >= 0);
    }

private:
    template <class Call> void deliver(const Call& call) {
        // A nested delivery leaves the pending changes to the outermost one, which is still
        // walking the active map.
        const bool outer = !_iterating;
        _iterating = true;
        if (_lockEventsCounter == 0) {
            for (auto& [id, function] : _functions) {
                if (_pendingRemovals.count(id) == 0)
                    call(function);
            }
        }
        if (outer) {
            _iterating = false;
            prepare();
        }
    }

    bool _iterating = false;
    int _lockEventsCounter = 0;
    std::map<int, Callback> _functions;
    std::map<int, Callback> _pendingAdditions;
    std::set<int> _pendingRemovals;
};

} // namespace sw
