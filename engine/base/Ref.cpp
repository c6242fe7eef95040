/*
 * Implements the reference count, which is a plain integer, so one object must not be retained and
 * released on two threads at once; the id and live counters are atomic.
 */
#include "base/Ref.h"

#include "base/AutoreleasePool.h"
#include "base/Macros.h"

#include <atomic>

namespace sw {

namespace {
std::atomic<int> nextObjectId{1};
std::atomic<long> liveRefs{0};
} // namespace

Ref::Ref() : _objectId(nextObjectId.fetch_add(1)) {
    ++liveRefs;
}

Ref::~Ref() {
    --liveRefs;
}

void Ref::retain() {
    SW_ASSERT(_referenceCount > 0);
    ++_referenceCount;
}

void Ref::release() {
    SW_ASSERT(_referenceCount > 0);
    if (--_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    // Leaves the count alone: the pool's later release() uses up a reference the caller holds.
    AutoreleasePool::instance().add(this);
    return this;
}

long liveRefCount() {
    return liveRefs.load();
}

} // namespace sw
