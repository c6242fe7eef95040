#include "base/AutoreleasePool.h"

#include "base/Ref.h"

#include <algorithm>

namespace sw {

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) {
    _objects.push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease again; keep draining
    // until the pool stays empty.
    while (!_objects.empty()) {
        std::vector<Ref*> batch = std::move(_spare);
        _spare.clear();
        batch.swap(_objects);
        for (Ref* object : batch) {
            object->release();
        }
        batch.clear();
        _spare = std::move(batch);
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

} // namespace sw
