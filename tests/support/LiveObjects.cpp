/*
 * Compares the count of live engine objects with a baseline, draining the autorelease pool before
 * each reading so that objects only awaiting release are not counted.
 */
#include "support/LiveObjects.h"

#include "base/AutoreleasePool.h"
#include "base/Ref.h"

#include <gtest/gtest.h>

namespace sw::test {

void LiveObjects::start() {
    AutoreleasePool::instance().drain();
    _atStart = liveRefCount();
}

void LiveObjects::expectNoneLeaked() const {
    AutoreleasePool::instance().drain();
    EXPECT_EQ(liveRefCount(), _atStart) << "objects leaked";
}

} // namespace sw::test
